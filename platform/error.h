#pragma once

#include <stdexcept>
#include <string>

namespace terravel {

// The one failure type of the program. Its message is French, in UTF-8, and is what the user
// sees when the failure reaches the general error report.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace terravel

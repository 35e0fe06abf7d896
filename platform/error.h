// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <new>
#include <stdexcept>
#include <string>

#include "platform/translation.h"

namespace terravel {

// The one failure type of the program. Its message is French, in UTF-8, and is what the user
// sees when the failure reaches the general error report.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// What a reader of outside data says when the memory left cannot hold what it reads.
constexpr const char* kReadOutOfMemory =
    Translatable("La mémoire est insuffisante pour lire ce fichier.");

// Runs `read`, a reader of outside data, turning a lack of memory into the reader's own failure:
// a file too large for the memory left is one more file that cannot be read, and its callers
// have one failure to catch.
template <typename Read>
auto ReadWithinMemory(Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    throw Error(Tr(kReadOutOfMemory));
  }
}

}  // namespace terravel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/translation.h"

namespace terravel::testing {

// The program's texts in `language` while it lives, then back in the language before.
class InLanguage {
 public:
  explicit InLanguage(Language language) : before_(CurrentLanguage()) { SetLanguage(language); }
  ~InLanguage() { SetLanguage(before_); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;

 private:
  Language before_;
};

}  // namespace terravel::testing

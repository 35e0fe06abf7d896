// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace terravel {

// The version of the program and of its package.
extern const char kProgramVersion[];

// What `program --version` prints: the name and version, then the licence, in French.
std::string VersionText(std::string_view program);

}  // namespace terravel

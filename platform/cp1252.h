// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace terravel {

// Texts are held as code page 1252 bytes in the model and its files, as UTF-8 in the shell.
std::string Cp1252ToUtf8(std::string_view bytes);
// Characters that code page 1252 lacks become '?'.
std::string Utf8ToCp1252(std::string_view text);
// The byte of one character; '?' for a character that code page 1252 lacks.
char CodePointToCp1252(char32_t c);

}  // namespace terravel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "files/event_list.h"

namespace terravel {

// A principle of relative dating, as a lycée pupil learns it: how an event is placed in time
// against the rocks it touches. Texts are UTF-8.
struct Principle {
  const char* name;       // "Principe de superposition"
  const char* statement;  // one or two sentences
};

// The principle that dates an event of this kind.
const Principle& PrincipleOf(EventKind kind);

// The principle that dates the event a history entry names; none for an entry that names no
// event.
const Principle* PrincipleOf(std::string_view entry);

}  // namespace terravel

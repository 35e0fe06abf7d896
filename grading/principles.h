// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/event_list.h"

namespace terravel {

// A principle of relative dating, as a lycée pupil learns it: how an event is placed in time
// against the rocks it touches. Texts are UTF-8, in French: Tr gives them in the language of the
// run.
struct Principle {
  const char* name;       // "Principe de superposition"
  const char* statement;  // one or two sentences
};

// The principle that dates an event of this kind.
const Principle& PrincipleOf(EventKind kind);

// The principle that dates the event a history entry names; none for an entry that names no
// event.
const Principle* PrincipleOf(std::string_view entry);

// Where each event of an answer key stands among its layers, as a class dating relatively says
// it: younger than the last layer deposited before it, older than the first layer deposited
// after it ("postérieure à la couche 3, antérieure à la couche 6"). The layers are the base
// layers of the first row and each sedimentation, named by their row counted from 1; the words
// agree with the event's name. Labels are code page 1252, the texts UTF-8, one per row; a row
// after the first that names no event gets an empty text.
std::vector<std::string> DatingBounds(const std::vector<std::string>& key);

}  // namespace terravel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "section/compression.h"
#include "section/distension.h"
#include "section/granite.h"
#include "section/outside.h"
#include "section/section.h"
#include "section/sedimentation.h"

namespace terravel::testing {

// The five event buttons, for tests that run each of them the same way.
struct EventCommand {
  const char* name;
  void (*click)(Section&, Outside&);
};

inline constexpr EventCommand kEventCommands[] = {
    {"Sedimentation", SedimClick}, {"Erosion", NiveleClick},  {"Compression", PlissaClick},
    {"Distension", CasseClick},    {"Granite", GraniteClick},
};

}  // namespace terravel::testing

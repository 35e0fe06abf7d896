// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include "section/compression.h"
#include "section/distension.h"
#include "section/dyke.h"
#include "section/granite.h"
#include "section/outside.h"
#include "section/reverse_fault.h"
#include "section/section.h"
#include "section/sedimentation.h"
#include "section/tilt.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::testing {

// The event commands, the five buttons' and the menu's, for tests that run each of them the
// same way.
struct EventCommand {
  const char* name;
  void (*click)(Section&, Outside&);
};

inline constexpr EventCommand kEventCommands[] = {
    {"Sedimentation", SedimClick},     {"Erosion", NiveleClick},
    {"Compression", PlissaClick},      {"Distension", CasseClick},
    {"Granite", GraniteClick},         {"FailleInverse", FailleInverseClick},
    {"Basculement", BasculementClick}, {"Filon", FilonClick},
};

// A section of 400 x 120 textures just reset, and the outside world's calls of the reset
// forgotten: where a command's test starts.
struct SectionCommandTest : ::testing::Test {
  TempFolder dir;
  RecordingOutside outside;
  Section section{dir.Path()};

  void SetUp() override {
    WriteTextures(dir.Path(), 400, 120);
    section.Debut(outside);
    outside.calls.clear();
  }
};

}  // namespace terravel::testing

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/canvas.h"
#include "section/outside.h"
#include "section/section.h"

namespace terravel {

// The tangent of 30 degrees, sin(pi / 6) / cos(pi / 6) in extended precision.
long double Tan30();
// Trunc(n * tan30): how far sideways a fault lies n rows above the bottom row.
int FaultOffset(long double tan30, int n);

// A fault line as drawn: from `from` toward `to`, `to` itself not drawn.
struct FaultLine {
  Point from;
  Point to;
};
struct FaultLines {
  FaultLine left;
  FaultLine right;
};

// Breaks the picture along two normal faults and drops the block between them by `throw_rows`
// (AmplitudeCassure, 0 or more), then draws the two fault lines, which it returns.
FaultLines Cassure(Canvas& observe, int throw_rows);

// The "Distension" command.
void CasseClick(Section& section, Outside& outside);

}  // namespace terravel

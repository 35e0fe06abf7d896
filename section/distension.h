// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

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

// Whether Cassure with `throw_rows` changes `picture`, told without breaking it: true when a
// column of the middle, which drops by the throw and meets neither fault line, has its top rock
// row at the throw or below, where it takes the water above it; nothing otherwise, when only the
// distension tells. The columns are read from the middle's first until one tells.
std::optional<bool> CassureChanges(const Bitmap& picture, int throw_rows);

// The "Distension" command.
void CasseClick(Section& section, Outside& outside);

}  // namespace terravel

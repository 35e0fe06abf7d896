#pragma once

#include "platform/canvas.h"
#include "section/outside.h"
#include "section/section.h"

namespace terravel {

// Breaks the picture along two normal faults and drops the block between them by `throw_rows`
// (AmplitudeCassure), then draws the two fault lines.
void Cassure(Canvas& observe, int throw_rows);

// The "Distension" command.
void CasseClick(Section& section, Outside& outside);

}  // namespace terravel

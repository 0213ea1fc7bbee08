#pragma once
// After each program frame, and each tick that drew a preview in its window, with the renderer
// free again: what the drawing found out about its sources replaces the published record whole,
// and the front end's live-size callback hears of every source whose picture size appeared,
// changed or went away.

#include <vector>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "clock/sources/source_info_tables.h"

namespace tandra::clock {

// The sources whose size is new or different in `fresh`, then those gone from it, in ascending
// id order.
std::vector<Uuid> changed_picture_sizes(const SourceInfoTables& published,
                                        const SourceInfoTables& fresh);

void publish_source_info(ClockShared& shared, SourceInfoTables fresh);

}  // namespace tandra::clock

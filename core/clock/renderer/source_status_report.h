#pragma once
// Everything the clock recorded of a source for the user, in one report: the text shown in place
// of its picture, the window a capture follows, the note under a capture's size and the size of
// the picture it shows now.

#include <optional>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "json/value.h"

namespace tandra {

// {"following", "height", "message", "note", "width"}, each null when not recorded; none when
// nothing at all is recorded for the source. Without an id, an object of every source's report
// by id (empty when none).
std::optional<json::Value> source_status_report(clock::ClockShared& shared,
                                                const std::optional<Uuid>& source);

}  // namespace tandra

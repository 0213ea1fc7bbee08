#pragma once
// An output takes its pictures from the frame clock, which draws only the collection of the core
// it was linked to. An output started on a clock that draws no collection links the clock to the
// output's core, as a preview window's want does (the output's own size then makes it draw); one
// started on a clock that draws another core's collection is refused, never left to record
// nothing.

#include "base/error.h"
#include "live/program_services.h"

namespace tandra::live {

inline constexpr std::string_view other_collection_text =
    "this renderer draws another collection; start the output on the renderer that shows this "
    "one";

// Ok when the clock draws (now) the services' collection; "no canvas" without the core's link.
Result<void> draw_for_output(const ProgramServices& services);

}  // namespace tandra::live

#pragma once
// Ending an output on the caller's thread when its encode does not answer: whichever of the
// encode thread and the caller takes the output out of the table first finishes it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "output/engine/outputs/output_entry.h"

namespace tandra::output {

inline constexpr std::string_view unanswered_note =
    "the encoder wasn't answering, so it was ended without it";

// Takes the id's entry out of the table (under "outputs") and, with the lock let go, finishes the
// output with the note above, which is also its error unless its sink failed on its own. None when
// the id was not in the table.
std::optional<OutputSnapshot> end_output_unanswered(NamedLock<OutputTable>& outputs, uint64_t id);

}  // namespace tandra::output

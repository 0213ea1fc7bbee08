#include "live/program_drawing.h"

#include <string>

#include "clock/program_source.h"

namespace tandra::live {

Result<void> draw_for_output(const ProgramServices& services) {
    if (!services.clock || !services.feed) {
        return fail("no canvas");
    }
    const std::shared_ptr<clock::ClockFeed> drawn = clock::frame_feed_snapshot(*services.clock);
    if (drawn) {
        if (drawn->generation() != services.feed->generation()) {
            return fail(std::string(other_collection_text));
        }
        return {};
    }
    // The outputs' own sizes make the clock draw; no preview picture is wanted until a window
    // asks for one.
    clock::feed_and_want_main(*services.clock, services.feed, 0, 0);
    return {};
}

}  // namespace tandra::live

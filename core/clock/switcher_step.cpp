#include "clock/switcher_step.h"

#include <memory>

#include "clock/media_link.h"

namespace tandra::clock {

void switcher_step(ClockShared& shared, ClockFeed& feed, const TickSnapshot& snapshot,
                   int64_t unix_ms) {
    // A copy of the handle: the players write their status under their own lock, and the move
    // may wait on the model thread, which must never wait behind "media".
    const std::shared_ptr<MediaRegistry> media = *shared.media.strict();
    if (media) {
        feed.move_switchers_on(snapshot, unix_ms, *media);
    }
}

}  // namespace tandra::clock

#include "clock/renderer/still_freezer.h"

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "clock/renderer_jobs.h"
#include "clock/renderer/screenshot_service.h"
#include "clock/renderer/pictures_wait.h"

namespace tandra {

namespace {

using namespace std::chrono_literals;

// One render plus the time a busy clock thread may take to reach the job.
constexpr auto freeze_render_patience = 10s;

}  // namespace

Result<clock::FrozenStillKey> freeze_shot(clock::ClockShared& shared, const Shot& shot,
                                          int64_t unix_ms) {
    const clock::TickSnapshot snapshot = TRY(shot_snapshot(shared, unix_ms));
    const std::optional<clock::ShotAsk> ask = shot_ask(shot);
    if (!ask) {
        return fail("a still is taken of one source, a scene or what's on air");
    }
    wait_for_shot_pictures(shared);
    // The job may still run after a wait that gave up: it writes into an answer it shares.
    auto frozen =
        std::make_shared<Result<clock::FrozenStillKey>>(fail("the renderer did not answer"));
    TRY(clock::draw_on_clock_thread(
        shared,
        [frozen, model = snapshot.model, ask = *ask,
         unix_ms](clock::ProgramRenderer& renderer) -> Result<clock::DrawnFrame> {
            *frozen = renderer.freeze_still(model, ask, unix_ms);
            return clock::DrawnFrame{};
        },
        freeze_render_patience));
    return std::move(*frozen);
}

}  // namespace tandra

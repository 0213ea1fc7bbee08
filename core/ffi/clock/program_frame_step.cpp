#include "ffi/clock/program_frame_step.h"

#include "ffi/clock/transition_publication.h"

namespace tandra::clock {

Result<DrawnFrame> draw_program_frame(ClockShared& shared, TickClock& clock,
                                      const TickSnapshot& snapshot, int64_t unix_ms,
                                      uint32_t width, uint32_t height) {
    if (!snapshot.canvas) {
        return fail("no canvas");
    }
    if (!snapshot.has_on_air_scene) {
        return fail("nothing on air");
    }
    const GridInstant t0 = clock.now();
    Result<DrawnFrame> drawn = fail("the GPU is still starting");
    {
        auto renderer = shared.renderer_slot.lenient();
        const double wait_ms = to_ms(saturating_between(t0, clock.now()));
        if (!*renderer) {
            return drawn;
        }
        drawn = (*renderer)->draw_program(snapshot, unix_ms, width, height);
        // What the renderer itself made of the frame: a run of failures makes it again.
        note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                          [](const Error& error) { return error.message; });
        if (drawn) {
            const double frame_ms = to_ms(saturating_between(t0, clock.now()));
            auto s = shared.stats.strict();
            s->timed += 1;
            s->wait_ms += wait_ms;
            raise_max(s->wait_max_ms, wait_ms);
            if (drawn->encode_ms) {
                s->encode_ms += *drawn->encode_ms;
            }
            if (drawn->gpu_ms) {
                s->gpu_ms += *drawn->gpu_ms;
            }
            s->frame_ms += frame_ms;
            raise_max(s->frame_max_ms, frame_ms);
        }
        if (drawn) {
            note_transitions(shared, **renderer);
        }
    }
    if (!drawn) {
        *shared.error_text.strict() = drawn.error().message;
    }
    return drawn;
}

}  // namespace tandra::clock

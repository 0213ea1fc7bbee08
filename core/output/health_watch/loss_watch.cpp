#include "output/health_watch/loss_watch.h"

#include <fmt/format.h>

#include <utility>

namespace tandra::output {

std::string encoder_loss_words(float percent) {
    return fmt::format("the encoder skipped {:.1f}% of frames", percent);
}

std::optional<LossReading> loss_step(LossWatch& watch, std::chrono::nanoseconds now,
                                     uint64_t frames, uint64_t lost,
                                     std::chrono::nanoseconds interval) {
    if (watch.next_check && now < *watch.next_check) {
        return std::nullopt;
    }
    watch.next_check = now + interval;
    if (watch.span > std::chrono::nanoseconds::zero()) {
        watch.samples.push_back(LossSample{now, frames, lost});
        while (watch.samples.size() > 1 && watch.samples[1].at <= now - watch.span) {
            watch.samples.pop_front();
        }
        // The share is measured from the oldest check kept, not from the one before.
        const LossSample& from = watch.samples.front();
        watch.monitor.has_previous = true;
        watch.monitor.previous_encoded = from.frames;
        watch.monitor.previous_skipped = from.lost;
    }
    const whip::SkipReading reading = watch.monitor.observe(frames, lost);
    LossReading out;
    if (reading.known) {
        out.percent = reading.percent;
    }
    std::optional<std::string> note = watch.note;
    if (reading.trigger) {
        watch.calm_seconds = 0;
        note = watch.words(reading.percent);
    } else if (reading.known && watch.monitor.consecutive == 0) {
        // A measured second at or below the threshold.
        if (++watch.calm_seconds >= loss_calm_seconds) {
            note.reset();
        }
    } else if (reading.known) {
        watch.calm_seconds = 0;  // over the threshold, not yet three seconds in a row
    }
    out.note_changed = note != watch.note;
    watch.note = std::move(note);
    out.note = watch.note;
    return out;
}

}  // namespace tandra::output

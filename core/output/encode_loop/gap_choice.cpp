#include "output/encode_loop/gap_choice.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace tandra::output {
namespace {

using std::chrono::nanoseconds;

// Whether lateness plus the gap's frames stays within a second; an overflowing product is too long.
bool repeats_fit_a_second(nanoseconds lateness, uint64_t gap, nanoseconds frame_interval) {
    const uint64_t frames = std::min<uint64_t>(gap, 4294967295u);
    const int64_t interval = std::max<int64_t>(frame_interval.count(), 0);
    const int64_t room = std::chrono::nanoseconds(std::chrono::seconds(1)).count() - lateness.count();
    if (room < 0) return false;
    if (interval != 0 && frames > static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / interval))
        return false;
    return static_cast<int64_t>(frames) * interval <= room;
}

}  // namespace

GapChoice choose_gap(const GapContext& c) {
    if (c.gap == 0) return {};
    bool repeat = false;
    if (!c.lateness) {
        repeat = c.gap <= c.gap_limit && !c.backlog;
    } else if (c.strict) {
        repeat = !c.backlog && repeats_fit_a_second(*c.lateness, c.gap, c.frame_interval);
    } else {
        // A stream alone: repeats that would put it more than a second behind live are skipped,
        // or a starved encoder falls ever further behind encoding them and the stop waits for it.
        repeat = repeats_fit_a_second(*c.lateness, c.gap, c.frame_interval);
    }
    return repeat ? GapChoice{c.gap, 0} : GapChoice{0, c.gap};
}

std::optional<std::string> skip_reason(const GapContext& c, const GapChoice& choice) {
    if (choice.skips == 0 || !c.lateness) return std::nullopt;
    if (c.strict)
        return c.backlog ? "a stream shares the encode and the encoder can't keep up"
                         : "a stream shares the encode and repeating them would delay it";
    return fmt::format("the encoder is {:.1f} s behind real time",
                       std::chrono::duration<double>(*c.lateness).count());
}

}  // namespace tandra::output

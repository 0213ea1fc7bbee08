#include "live/live_outputs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "live/live_control.h"

namespace tandra::live {

namespace {

struct ClockStreams {
    std::shared_ptr<clock::ClockShared> clock;
    std::optional<std::string> main;
    std::optional<std::string> vertical;
};

ClockStreams& streams_of(std::vector<ClockStreams>& all,
                         const std::shared_ptr<clock::ClockShared>& clock) {
    auto found = std::ranges::find_if(all, [&](const ClockStreams& one) { return one.clock == clock; });
    if (found != all.end()) {
        return *found;
    }
    return all.emplace_back(ClockStreams{clock, std::nullopt, std::nullopt});
}

}  // namespace

void set_live_outputs(LiveControl& live) {
    // Held throughout, so two changes of the list write the clocks in the order they happened.
    // Every slot written here is replaced whole, so a broken one is taken over as it was left.
    auto written = live.output_clocks.lenient();
    std::vector<ClockStreams> streams;
    {
        auto list = live.more.strict();
        for (const LiveDestination& destination : *list) {
            std::shared_ptr<clock::ClockShared> clock =
                destination.group ? destination.group->clock.lock() : nullptr;
            if (!clock) {
                continue;
            }
            ClockStreams& of_clock = streams_of(streams, clock);
            std::optional<std::string>& slot =
                destination.record.vertical ? of_clock.vertical : of_clock.main;
            if (!slot) {
                slot = destination.record.name;
            }
        }
    }
    for (const std::weak_ptr<clock::ClockShared>& earlier : *written) {
        if (std::shared_ptr<clock::ClockShared> clock = earlier.lock()) {
            (void)streams_of(streams, clock);  // nothing goes out from it now unless listed
        }
    }
    written->clear();
    for (ClockStreams& one : streams) {
        if (one.main || one.vertical) {
            written->push_back(one.clock);
        }
        *one.clock->main_stream.lenient() = std::move(one.main);
        *one.clock->vertical_stream.lenient() = std::move(one.vertical);
    }
}

}  // namespace tandra::live

#include "output/stream/card/card_watch.h"

#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "base/thread.h"

namespace tandra::output::stream {

void watch_bound_card(const CardWatchJob& job, const CancelFlag& cancel) {
    for (;;) {
        if (cancel_flag_is_set(cancel)) {
            return;
        }
        std::this_thread::sleep_for(job.interval);
        if (cancel_flag_is_set(cancel)) {
            return;
        }
        const std::optional<std::string> lost =
            check_bound_card(job.binding, list_network_cards(job.lister));
        if (!lost) {
            continue;
        }
        std::fputs(fmt::format("[network] {}: reconnecting\n", *lost).c_str(), stderr);
        if (job.status) {
            lock_sink_status(*job.status)->note = *lost;
        }
        cancel_flag_set(job.reconnect_request);
        return;
    }
}

CancelFlag start_card_watch(CardWatchJob job) {
    CancelFlag cancel = cancel_flag_new();
    const std::string card = job.binding.name;
    try {
        std::thread([job = std::move(job), cancel] {
            set_current_thread_name("tandra-net-watch");
            watch_bound_card(job, cancel);
        }).detach();
    } catch (const std::system_error& failure) {
        std::fputs(fmt::format("[network] couldn't watch {}: {}\n", card, failure.code().message())
                       .c_str(),
                   stderr);
    }
    return cancel;
}

}  // namespace tandra::output::stream

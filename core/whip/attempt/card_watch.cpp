#include "whip/attempt/card_watch.h"

#include <fmt/format.h>

#include <cstdio>
#include <system_error>
#include <thread>

#include "base/listed_threads.h"
#include "base/thread.h"

namespace tandra::whip {

namespace {

void watch(const WhipCardWatchJob& job, const std::atomic<bool>& stop) {
    while (!stop.load()) {
        std::this_thread::sleep_for(job.interval);
        if (stop.load()) {
            return;
        }
        const output::stream::NetworkCards cards = output::stream::list_network_cards(job.lister);
        if (auto reason = output::stream::check_bound_card(job.binding, cards)) {
            std::fputs(fmt::format("[network] {}: reconnecting\n", *reason).c_str(), stderr);
            *job.slot->strict() = *reason;
            return;
        }
    }
}

}  // namespace

std::shared_ptr<std::atomic<bool>> start_whip_card_watch(WhipCardWatchJob job) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const std::string name = job.binding.name;
    // It ends by itself within an interval of its stop; the core's close waits for it.
    auto started = start_listed_thread("tandra-net-watch",
                                       [job = std::move(job), stop] { watch(job, *stop); });
    if (!started) {
        std::fputs(fmt::format("[network] couldn't watch {}: {}\n", name, started.error()).c_str(),
                   stderr);
    }
    return stop;
}

}  // namespace tandra::whip

#include "output/stream/card/card_watch.h"

#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "base/listed_threads.h"
#include "base/thread.h"

namespace tandra::output::stream {

namespace {

// Starts the thread; false (with the line said) when the system can't make one.
bool start_net_watch(NetWatchState state, const std::string& card) {
    // It ends within an interval of its stop; the core's close waits for it.
    auto started = start_listed_thread("tandra-net-watch",
                                       [state = std::move(state)] { net_watch_loop(state); });
    if (!started) {
        std::fputs(fmt::format("[network] couldn't watch {}: {}\n", card, started.error()).c_str(),
                   stderr);
        return false;
    }
    return true;
}

NetWatchState bound_card_state(const CardWatchJob& job, CancelFlag stop) {
    NetWatchState state;
    state.check = [binding = job.binding](const NetworkCards& cards) {
        return check_bound_card(binding, cards);
    };
    state.interval = job.interval;
    state.stop = std::move(stop);
    state.lister = job.lister;
    state.on_lost = [status = job.status, request = job.reconnect_request](const std::string& why) {
        if (status) {
            lock_sink_status(*status)->note = why;
        }
        cancel_flag_set(request);
    };
    return state;
}

}  // namespace

CardLost new_card_lost() {
    return std::make_shared<NamedLock<std::optional<std::string>>>("card lost");
}

std::optional<std::string> take_card_lost(const CardLost& slot) {
    if (!slot) {
        return std::nullopt;
    }
    auto held = slot->strict();
    return std::exchange(*held, std::nullopt);
}

CardWatch& CardWatch::operator=(CardWatch&& other) noexcept {
    if (this != &other) {
        cancel_flag_set(stop_);
        stop_ = std::move(other.stop_);
    }
    return *this;
}

CardWatch::~CardWatch() {
    cancel_flag_set(stop_);
}

void net_watch_loop(const NetWatchState& state) {
    for (;;) {
        if (cancel_flag_is_set(state.stop)) {
            return;
        }
        std::this_thread::sleep_for(state.interval);
        if (cancel_flag_is_set(state.stop)) {
            return;
        }
        // A list that can't be read is empty: the card reads as disconnected.
        const std::optional<std::string> lost = state.check(list_network_cards(state.lister));
        if (!lost) {
            continue;
        }
        std::fputs(fmt::format("[network] {}: reconnecting\n", *lost).c_str(), stderr);
        if (state.card_lost) {
            *state.card_lost->strict() = *lost;
        }
        if (state.on_lost) {
            state.on_lost(*lost);
        }
        return;
    }
}

CardWatch watch_card(const Via& via, const IpAddress& local_address,
                     std::chrono::milliseconds interval, CardLost card_lost, CardLister lister) {
    CancelFlag stop = cancel_flag_new();
    NetWatchState state;
    state.check = [via, local_address](const NetworkCards& cards) {
        return card_change(via, local_address, cards);
    };
    state.interval = interval;
    state.card_lost = std::move(card_lost);
    state.stop = stop;
    state.lister = std::move(lister);
    start_net_watch(std::move(state), via.name);
    return CardWatch(std::move(stop));
}

void watch_bound_card(const CardWatchJob& job, const CancelFlag& cancel) {
    net_watch_loop(bound_card_state(job, cancel));
}

CancelFlag start_card_watch(CardWatchJob job) {
    CancelFlag cancel = cancel_flag_new();
    start_net_watch(bound_card_state(job, cancel), job.binding.name);
    return cancel;
}

}  // namespace tandra::output::stream

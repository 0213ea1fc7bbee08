#include "services/follower/service_follower.h"

#include <algorithm>
#include <thread>

#include "net/service_calls/service_calls.h"
#include "services/orbisk/follow_stream_info.h"
#include "workers/service_workers.h"

namespace tandra {
namespace {

using std::chrono::seconds;

constexpr std::chrono::milliseconds pass_pause{500};
constexpr int64_t events_fresh_ms = 45000;

}  // namespace

void follower_pass(FollowerLoop& loop, const std::shared_ptr<FollowerState>& state,
                   const FollowerRoads& roads) {
    // Held only for this pass.
    const std::shared_ptr<orbisk::StreamingService> client =
        roads.service ? roads.service() : nullptr;
    const bool signed_in = client && client->current_session().has_value();
    if (!signed_in) {
        if (loop.was_signed_in) {
            state->flags->signed_out = true;
            loop.last_poll.reset();
            loop.was_signed_in = false;
        }
        return;
    }
    const auto now = roads.now();
    if (!loop.was_signed_in) {
        state->flags->signed_out = false;
        loop.retry_at = now;
        loop.backoff = 1;
    }
    if (!state->following.load() && now >= loop.retry_at) {
        state->following = true;
        if (!roads.start_events_worker || !roads.start_events_worker(state, client)) {
            state->following = false;
        }
        loop.retry_at = now + seconds(loop.backoff);
        loop.backoff = std::min<int64_t>(loop.backoff, 15) * 2;
    }
    int64_t interval = loop.interval;
    const int64_t last_event = state->last_event_ms.load();
    if (last_event != 0 && state->following.load() &&
        std::max<int64_t>(roads.wall_ms() - last_event, 0) < events_fresh_ms) {
        interval = 300;
        loop.backoff = 1;
    }
    if (!loop.last_poll || now - *loop.last_poll >= seconds(interval)) {
        loop.last_poll = now;
        orbisk::ServiceResult<orbisk::StreamInfo> info = orbisk::read_stream_info(*client);
        if (info) {
            if (roads.apply) {
                roads.apply(*info);
            }
            if (roads.settle) {
                roads.settle();
            }
            loop.interval = 15;
        } else {
            loop.interval = std::min<int64_t>(loop.interval, 60) * 2;  // not reported
        }
    }
    loop.was_signed_in = true;
}

void run_service_follower(std::shared_ptr<FollowerState> state, FollowerRoads roads) {
    if (!roads.now) {
        roads.now = [] { return std::chrono::steady_clock::now(); };
    }
    if (!roads.wall_ms) {
        roads.wall_ms = wall_clock_ms;
    }
    if (!roads.sleep) {
        roads.sleep = [](std::chrono::milliseconds pause) {
            std::this_thread::sleep_for(pause);
            return true;
        };
    }
    FollowerLoop loop;
    loop.retry_at = roads.now();
    while (roads.sleep(pass_pause)) {
        follower_pass(loop, state, roads);
    }
}

void run_events_worker(std::shared_ptr<FollowerState> state,
                       std::shared_ptr<orbisk::StreamingService> client,
                       const FollowerRoads& roads) {
    // The flags stay alive while the worker reads them, whatever the follower does.
    const std::shared_ptr<FollowerFlags> flags = state->flags;
    // The worker's own body; the account's sign-out is its stop flag.
    const FollowStreamInfo follow = [&](std::stop_token, std::function<void()> on_event)
        -> std::optional<std::string> {
        std::expected<void, std::string> followed = orbisk::follow_stream_info(
            *client, [&](const orbisk::ServiceEvent&) { on_event(); },
            [&](const orbisk::StreamInfo& info) {
                if (roads.apply) {
                    roads.apply(info);
                }
                if (roads.settle) {
                    roads.settle();
                }
            },
            flags->signed_out, orbisk::EventStreamLimits{seconds(10), seconds(20), seconds(60)});
        if (!followed) {
            return std::move(followed.error());
        }
        return std::nullopt;
    };
    run_stream_info_events(
        {}, follow,
        [&](int64_t ms) { state->last_event_ms = roads.wall_ms ? roads.wall_ms() : ms; },
        [&] { state->following = false; });
}

}  // namespace tandra

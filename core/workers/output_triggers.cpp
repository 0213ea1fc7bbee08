#include "workers/output_triggers.h"

#include <chrono>
#include <utility>

namespace tandra {

OutputEvent output_event_of(output::SinkState state) {
    switch (state) {
        case output::SinkState::Starting: return OutputEvent::connecting;
        case output::SinkState::Live: return OutputEvent::live;
        case output::SinkState::Reconnecting: return OutputEvent::reconnecting;
        case output::SinkState::Stopped: return OutputEvent::stopped;
        case output::SinkState::Failed: return OutputEvent::failed;
    }
    return OutputEvent::stopped;
}

namespace {

void send(OutputEventSink& engine, const std::string& destination, OutputEvent event) {
    if (!engine.offer(destination, event)) {
        engine.count_dropped(1);
    }
}

}  // namespace

void run_output_triggers(std::stop_token stop, std::string destination,
                         output::SinkSubscription feed, std::weak_ptr<OutputEventSink> engine) {
    struct GiveUp {
        output::SinkSubscription& feed;
        ~GiveUp() {
            if (feed.gave_up) *feed.gave_up = true;
        }
    } give_up{feed};
    uint64_t passed_on = 0;
    while (!stop.stop_requested()) {
        {
            std::shared_ptr<OutputEventSink> held = engine.lock();
            if (!held) return;
            const uint64_t missed = feed.missed ? feed.missed->load() : 0;
            if (missed > passed_on) held->count_dropped(missed - passed_on);
            passed_on = missed;
        }
        auto change = feed.changes.recv_timeout(std::chrono::milliseconds(100));
        if (change) {
            std::shared_ptr<OutputEventSink> held = engine.lock();
            if (!held) return;
            send(*held, destination, output_event_of(*change));
        } else if (change.error() == RecvError::Disconnected) {
            if (std::shared_ptr<OutputEventSink> held = engine.lock()) {
                send(*held, destination, OutputEvent::stopped);
            }
            return;
        }
    }
}

}  // namespace tandra

#pragma once
// The body of "tandra-output-triggers": one destination's connection states, as its sink status
// feed tells them, become the automation engine's output events for that destination, until the
// feed closes (one last "stopped"), the engine is gone or the worker is asked to stop.

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "model/records/values/persisted_enums.h"
#include "output/engine/outputs/sink_status.h"

namespace tandra {

// The automation engine's side: its event channel, written without waiting, and its count of
// events that never reached it.
class OutputEventSink {
  public:
    virtual ~OutputEventSink() = default;
    // Whether the channel took the event (false: full or closed).
    virtual bool offer(const std::string& destination, OutputEvent event) = 0;
    virtual void count_dropped(uint64_t events) = 0;
};

// connecting, live, reconnecting, stopped, failed; never recovered.
OutputEvent output_event_of(output::SinkState state);

// Wakes at least every 100 ms, so the feed's count of changes it could not hold reaches the
// engine's dropped count even while no state changes. An event the engine does not take is
// counted there as dropped. On leaving it gives the feed up.
void run_output_triggers(std::stop_token stop, std::string destination,
                         output::SinkSubscription feed, std::weak_ptr<OutputEventSink> engine);

}  // namespace tandra

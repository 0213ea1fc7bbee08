#pragma once
// The outputs' side of the trigger-event queue: a destination's connection states, as its
// "tandra-output-triggers" worker reads them, and the recording's starts and stops reach the
// running engine's output and recording triggers.

#include <memory>

#include "workers/output_triggers.h"

namespace tandra {

class TriggerFeeds;

// A full queue counts the event among the engine's dropped ones; while no engine runs the event
// is lost. Holds the feeds weakly.
std::shared_ptr<OutputEventSink> trigger_output_events(std::weak_ptr<TriggerFeeds> feeds);

// The recording started (true) or stopped (false); nothing while no engine runs.
void send_recording_event(TriggerFeeds& feeds, bool started);

}  // namespace tandra

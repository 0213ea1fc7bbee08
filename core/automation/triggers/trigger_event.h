#pragma once
// The messages of the trigger-event queue: chat events, readings of the studio (outputs, audio
// levels, recording), destination state changes and recording starts and stops.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

inline constexpr size_t trigger_event_capacity = 4096;

// One chat message or platform event as chat triggers see it.
struct ChatTriggerEvent {
    std::optional<double> amount;  // a raid's viewers, a support's amount
    std::string platform;
    std::string channel;
    std::string user_id;  // may be empty
    std::string user;     // login name
    std::string display;
    std::vector<ChatRole> roles;
    std::string message;
    std::string unit;
    std::string reward;
    std::optional<std::string> id;  // the platform's id of the message or event
    std::map<std::string, std::string> extra;
    bool own = false;        // sent by the studio's own account
    bool synthetic = false;  // made up for a test or a sample, never a real event
    ChatKind kind = ChatKind::message;
};

// A reported output's state changes arrive as events; a sampled one's only in readings.
enum class OutputReadingKind : uint8_t { sampled, reported };

struct OutputReading {
    std::optional<double> bitrate;  // bits per second, as the output measures it
    std::string name;               // the destination
    uint64_t dropped = 0;           // frames dropped since the output started
    uint64_t bytes = 0;             // bytes sent since the output started
    OutputReadingKind kind = OutputReadingKind::sampled;
    OutputEvent state = OutputEvent::stopped;
    friend bool operator==(const OutputReading&, const OutputReading&) = default;
};

struct AudioReading {
    Uuid source;
    float level = 0;  // dB, the louder channel; minus infinity for silence
    bool is_default = false;  // the collection's first audio input
    friend bool operator==(const AudioReading&, const AudioReading&) = default;
};

// One reading of the studio; a part that was not read is absent.
struct Sample {
    std::optional<std::vector<OutputReading>> outputs;
    std::optional<std::vector<AudioReading>> audio;
    std::optional<bool> recording;
};

namespace trigger_events {
struct Chat {
    ChatTriggerEvent event;
};
struct Sampled {
    Sample sample;
};
// A destination changed state; may fire rules.
struct OutputState {
    std::string destination;
    OutputEvent state = OutputEvent::stopped;
};
// A destination's state when watching it began; fires nothing.
struct OutputStateSeen {
    std::string destination;
    OutputEvent state = OutputEvent::stopped;
};
struct Recording {
    bool started = false;
};
}  // namespace trigger_events

using TriggerEvent =
    std::variant<trigger_events::Chat, trigger_events::Sampled, trigger_events::OutputState,
                 trigger_events::OutputStateSeen, trigger_events::Recording>;

}  // namespace tandra

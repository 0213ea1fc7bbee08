#pragma once
// What the encode watchdog reads and changes of its output engine: the running encode's beat,
// the status's stall and fallback fields, the outputs of the current encode, and the steps of a
// move to x264. The engine's own host works on its shared state; tests give a fake engine.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/engine/beat/encode_beat.h"

namespace tandra::output {

// One output of the running encode, as the watchdog copies it before a move.
struct WatchedOutput {
    uint64_t id = 0;
    bool file = false;  // a recording or the replay buffer: what it holds can't move
    friend bool operator==(const WatchedOutput&, const WatchedOutput&) = default;
};

// How the new encode answered an output sent to it again.
struct ReattachAnswer {
    enum class Kind { Added, Refused, NoAnswer, NoCommandChannel };
    Kind kind = Kind::NoAnswer;
    std::string error{};  // for Refused: the error's text
};

// What the studio's hardware-encoder memory is told about the encoder that stalled.
struct StallReport {
    std::string encoder;
    std::string reason;
    std::optional<std::string> card{};  // as the status named it
    friend bool operator==(const StallReport&, const StallReport&) = default;
};

class WatchdogHost {
  public:
    virtual ~WatchdogHost() = default;

    // The running encode's heartbeat (under "engine"); none before the encode has one.
    virtual std::shared_ptr<EncodeBeat> beat() = 0;
    // The status's `stalled` (under "status").
    virtual void set_stalled(std::optional<std::string> stalled) = 0;
    // The outputs of the current generation (under "outputs").
    virtual std::vector<WatchedOutput> current_outputs() = 0;
    // The status's `encoder_card` (under "status").
    virtual std::optional<std::string> encoder_card() = 0;

    // Starts a new encode with the engine's settings on "x264", the generation after the current
    // one and the engine's caption queue; it is not in place yet. The start error's text on failure.
    virtual std::expected<void, std::string> start_x264() = 0;
    // Ends the output's old sink with this closing reason.
    virtual void kill_sink(const WatchedOutput& output, const std::string& reason) = 0;
    // Puts the started encode in place of the old one (under "engine"), sends the sound to it
    // (under "audio"), raises the generation and stops the old encode.
    virtual void take_over() = 0;
    // Sends the output to the new encode as an add-output command: at most 5 s for the send,
    // then at most 10 s for the answer.
    virtual ReattachAnswer reattach(const WatchedOutput& output) = 0;
    // The status after a move (under "status"): `stalled` none, `fell_back_from` and
    // `fell_back_note` set.
    virtual void set_fell_back(const std::string& from, const std::string& note) = 0;
    // Hands the report to the hardware-encoder memory when the studio installed its hook.
    virtual void report_stall(const StallReport& report) = 0;

    // One line for the standard error stream, its "[tandra-record] " tag included.
    virtual void log(std::string_view line) = 0;
};

}  // namespace tandra::output

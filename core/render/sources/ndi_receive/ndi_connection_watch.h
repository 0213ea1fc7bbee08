#pragma once
// The receiver's watch over its connection, run every half second by its capturing thread: it
// asks the runtime whether the sender is connected, says on standard error when the connection
// comes or goes, asks discovery (at most every 2 s, and only while not connected) whether the
// same source is on another machine, keeps the words the user sees, and has the receive instance
// made again after 3 s without the sender. Times come from the caller, so the tests drive it on
// a clock of their own.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/sources/ndi_send/ndi_discovery.h"

namespace tandra::render {

using NdiWatchClock = std::chrono::steady_clock;

// What the watch keeps for the user.
struct NdiConnectionStatus {
    bool connected = false;
    std::optional<std::string> error;
    std::optional<std::string> suggest;  // the full name of the wanted source on another machine
};

// Facts of this turn the watch reads.
struct NdiWatchFacts {
    int32_t connections = 0;
    uint64_t video_frames = 0;
    uint64_t audio_frames = 0;
    bool audio_only = false;
};

using NdiFinder = std::function<std::vector<NdiSource>()>;
using NdiSay = std::function<void(const std::string&)>;

// "Looking for "<source>"…": a receiver's words before its first watch.
std::string ndi_looking_for_text(std::string_view wanted_name);

class NdiConnectionWatch {
  public:
    NdiConnectionWatch(std::string wanted_name, NdiWatchClock::time_point now);

    // Whether half a second has passed since the last watch (the first is due at once).
    bool due(NdiWatchClock::time_point now) const;
    // One watch: updates `status` and says what changed; true when the receive instance is to
    // be made again.
    bool watch(NdiWatchClock::time_point now, const NdiWatchFacts& facts, const NdiFinder& finder,
               NdiConnectionStatus& status, const NdiSay& say);
    // Said as the receiver ends while connected.
    void ending(const NdiSay& say) const;
    // The source's part of the wanted name ("Camera" of "MY-PC (Camera)"): what is looked for.
    const std::string& source() const { return source_; }

  private:
    std::string name_;
    std::string source_;
    NdiWatchClock::time_point started_;
    NdiWatchClock::time_point last_watch_;
    NdiWatchClock::time_point last_finder_;
    NdiWatchClock::time_point last_line_;
    std::optional<NdiWatchClock::time_point> lost_since_;
    bool was_connected_ = false;
};

}  // namespace tandra::render

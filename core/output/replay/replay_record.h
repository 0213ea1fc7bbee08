#pragma once
// A replay buffer as its sink and live control share it: one record behind the lock "replay",
// kept alive by whoever holds a reference (the buffer and every packet in it go with the last).
// The engine hands it to the caller that added the replay as its replay handle.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "base/named_lock.h"
#include "output/engine/outputs/running_output.h"
#include "output/replay/replay_buffer.h"

namespace tandra::output {

class ReplayRecord final : public ReplayBufferHandle {
  public:
    explicit ReplayRecord(ReplayBuffer held) : buffer("replay", std::move(held)) {}
    NamedLock<ReplayBuffer> buffer;
};
using SharedReplay = std::shared_ptr<ReplayRecord>;

SharedReplay share_replay(ReplayBuffer buffer);

// The record behind a replay handle the engine gave; none for any other handle.
SharedReplay replay_record_of(const std::shared_ptr<ReplayBufferHandle>& handle);

struct ReplayStatus {
    double held_seconds = 0;  // from the oldest held keyframe to the end of the newest video
    uint64_t bytes_held = 0;
    uint32_t seconds = 0;    // the wanted length
    uint32_t keyframes = 0;  // 0: nothing to save yet
    friend bool operator==(const ReplayStatus&, const ReplayStatus&) = default;
};

ReplayStatus replay_status(const ReplayBuffer& buffer);
// Under the lock.
ReplayStatus replay_status(ReplayRecord& record);

// A new record holding a copy of the whole buffer, each payload copied: the live buffer's lock is
// held only while it is made, and the copy takes no packets. FFmpeg's text when memory runs out.
std::expected<SharedReplay, std::string> snapshot_replay(ReplayRecord& record);

}  // namespace tandra::output

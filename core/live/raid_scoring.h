#pragma once
// Whether a channel found on another platform is the raid target's streamer: their avatars are
// compared first (the pictures through the chat's picture cache, as 64-bit picture hashes: fewer
// than 11 differing bits is the same picture), then their names, categories and titles through
// the chat's raid matcher.

#include <chrono>
#include <optional>

#include "answers/live_records/raid_target_reader.h"
#include "answers/replies/raid_records.h"

namespace tandra::chat {
class ChatImages;
}

namespace tandra::live {

// How long a score waits for an avatar that is still loading.
inline constexpr std::chrono::milliseconds avatar_wait{3000};

// The picture hash of the picture at an address in `pictures`, loading it when it is not there
// yet and waiting for it at most `wait`; none when it can't be had or is too small to hash.
PictureHashLookup cached_picture_hashes(chat::ChatImages& pictures, std::chrono::milliseconds wait);

// The candidate (on `platform`) as a match for the target (on `origin`), or none when they don't
// match; its level: linked (sure), likely, possible (weak).
std::optional<RaidMatch> score_raid_candidate(ChatPlatform origin, const RaidTarget& target,
                                              ChatPlatform platform, const RaidTarget& candidate,
                                              const PictureHashLookup& picture_hashes);
// The same through the process's chat picture cache.
std::optional<RaidMatch> score_raid_candidate(ChatPlatform origin, const RaidTarget& target,
                                              ChatPlatform platform, const RaidTarget& candidate);

}  // namespace tandra::live

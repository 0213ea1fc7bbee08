#pragma once
// How the raid control reaches one platform: the provider interface and the records it works in
// (a platform's raid is the raid state record, its options the raid capabilities record).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "answers/replies/chat_platform.h"
#include "answers/replies/raid_records.h"
#include "chat/lists/chat_errors.h"

namespace tandra::chat {

using PlatformRaid = ::tandra::RaidState;
using RaidOptions = ::tandra::RaidCapabilities;

template <typename T>
using RaidResult = std::expected<T, RaidError>;

// One platform's part of a start.
struct RaidRequest {
    std::string platform;  // the key as asked
    RaidTarget target;
    std::optional<std::string> message;
    bool countdown_given = false;
    uint32_t countdown = 0;  // seconds, when given
};

// A raid that went out, as the studio or a platform remembers it.
struct RecentRaid {
    RaidTarget target;
    ChatPlatform platform = ChatPlatform::orbisk;
    std::optional<int64_t> at_ms;  // milliseconds since 1970, when known
};

class RaidProvider {
  public:
    virtual ~RaidProvider() = default;
    virtual ChatPlatform platform() const = 0;
    virtual RaidResult<RaidOptions> options() = 0;
    // Channels to offer, in the order to show.
    virtual RaidResult<std::vector<RaidTarget>> search(const std::string& query) = 0;
    virtual RaidResult<PlatformRaid> start(const RaidRequest& request,
                                           const std::optional<std::string>& message,
                                           bool countdown_given, uint32_t countdown) = 0;
    virtual RaidResult<PlatformRaid> send_now(const PlatformRaid& raid) = 0;
    virtual RaidResult<void> cancel() = 0;
    virtual RaidResult<PlatformRaid> poll(const PlatformRaid& raid) = 0;
    // A linked account's channel on this platform.
    virtual std::expected<std::optional<RaidTarget>, std::string> lookup(const std::string& id,
                                                                         const std::string& login) = 0;
    // Channels here that may be the same person as `target` of the platform `origin`.
    virtual RaidResult<std::vector<RaidTarget>> find_same(ChatPlatform origin,
                                                          const RaidTarget& target) = 0;
    // Live channels here to compare with the target.
    virtual RaidResult<std::vector<RaidTarget>> live_candidates(const RaidTarget& target) = 0;
    virtual std::expected<std::optional<RecentRaid>, std::string> recent() = 0;
};

}  // namespace tandra::chat

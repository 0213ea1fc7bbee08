#include "live/raid_scoring.h"

#include <thread>

#include "chat/chat_images.h"
#include "chat/chat_services.h"
#include "chat/raid/raid_signals.h"
#include "chat/raid/stream_likeness.h"

namespace tandra::live {

namespace {

chat::PictureVerdict verdict_of(AvatarLikeness likeness) {
    switch (likeness) {
        case AvatarLikeness::same:
            return chat::PictureVerdict::same;
        case AvatarLikeness::different:
            return chat::PictureVerdict::different;
        case AvatarLikeness::unknown:
            break;
    }
    return chat::PictureVerdict::unknown;
}

}  // namespace

PictureHashLookup cached_picture_hashes(chat::ChatImages& pictures, std::chrono::milliseconds wait) {
    return [&pictures, wait](std::string_view address) -> std::optional<uint64_t> {
        const auto give_up = std::chrono::steady_clock::now() + wait;
        std::shared_ptr<const chat::ChatImage> picture = pictures.get(address);
        while (!picture && !pictures.failed(address) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            picture = pictures.get(address);
        }
        if (!picture || picture->frames.empty()) {
            return std::nullopt;
        }
        return chat::picture_hash(picture->frames.front().pixels, picture->width, picture->height);
    };
}

std::optional<RaidMatch> score_raid_candidate(ChatPlatform origin, const RaidTarget& target,
                                              ChatPlatform platform, const RaidTarget& candidate,
                                              const PictureHashLookup& picture_hashes) {
    const AvatarLikeness pictures = avatar_likeness(target.avatar, candidate.avatar, picture_hashes);
    std::optional<chat::RaidCandidateMatch> match =
        chat::match_raid_candidate(origin, target, platform, candidate, verdict_of(pictures));
    if (!match) {
        return std::nullopt;
    }
    return RaidMatch{platform, candidate, match->kind, match->score, std::move(match->points),
                     std::move(match->explanation)};
}

std::optional<RaidMatch> score_raid_candidate(ChatPlatform origin, const RaidTarget& target,
                                              ChatPlatform platform, const RaidTarget& candidate) {
    return score_raid_candidate(
        origin, target, platform, candidate,
        cached_picture_hashes(chat::process_chat_services().images, avatar_wait));
}

}  // namespace tandra::live

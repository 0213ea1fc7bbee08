#pragma once
// Readers of the Kick answers' single objects: a chat author's badge (subscriber pictures by
// months subscribed, from a process-wide table of each channel's badge art), badge art steps,
// emotes and emote groups, refused event subscriptions; and the texts of failed Kick sign-ins.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

struct KickBadgeArt {
    uint64_t months = 0;  // from this subscription length on
    std::string src;
    friend bool operator==(const KickBadgeArt&, const KickBadgeArt&) = default;
};

// Each channel's subscriber badge art (keyed by the owner's Kick user id), months ascending.
class KickBadgeArtTable {
  public:
    // Replaces the channel's steps, sorted by months (equal months keep their order); an empty
    // key is not stored.
    void put(const std::string& channel, std::vector<KickBadgeArt> steps);
    // The step with the largest months not above `count` (the later of equal ones), else the
    // first; none without steps.
    std::optional<std::string> picture_for(std::string_view channel, uint64_t count) const;

  private:
    mutable std::mutex lock_;
    std::map<std::string, std::vector<KickBadgeArt>, std::less<>> channels_;
};
KickBadgeArtTable& kick_badge_art();

std::optional<ChatBadge> read_kick_badge(const json::Value& badge, std::string_view channel,
                                         const KickBadgeArtTable& art);
std::optional<KickBadgeArt> read_kick_badge_art(const json::Value& element);

struct KickEmote {
    std::string id;
    std::string name;
    bool subscribers_only = false;
    friend bool operator==(const KickEmote&, const KickEmote&) = default;
};
struct KickEmoteGroup {
    std::string name;  // "slug", else "name"
    bool from_slug = false;
    std::string profile_pic;
    std::vector<KickEmote> emotes;  // never empty
    friend bool operator==(const KickEmoteGroup&, const KickEmoteGroup&) = default;
};
std::optional<KickEmote> read_kick_emote(const json::Value& element);
std::optional<KickEmoteGroup> read_kick_emote_group(const json::Value& group);

// "name: error" of a refused subscription.
std::optional<std::string> kick_subscription_error_line(const json::Value& entry);
bool kick_subscription_needed(std::string_view event, uint32_t version,
                              const std::set<std::pair<std::string, int64_t>>& existing);

namespace kick_sign_in_errors {
struct NotSetUp {};
struct Rejected {
    std::string reason;
};
struct Unreachable {
    std::string reason;
};
}  // namespace kick_sign_in_errors
using KickSignInError = std::variant<kick_sign_in_errors::NotSetUp, kick_sign_in_errors::Rejected,
                                     kick_sign_in_errors::Unreachable>;
std::string kick_sign_in_error_text(const KickSignInError& error);

}  // namespace tandra::chat

#pragma once
// The emote sets of the emote services (7TV, BTTV, FFZ) for the whole process: each service's
// global set and the sets of every followed Twitch, Kick and YouTube channel, and how the words
// of chat texts become emote parts with them. Sets are put in by whoever loaded them; every
// change raises the shared picture generation so that drawings with missing emotes are redone.

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/chat_images.h"
#include "answers/emote_answers.h"
#include "chat/records/chat_part.h"
#include "answers/replies/chat_platform.h"

namespace tandra::chat {

struct ServiceEmote {
    std::string id;
    std::string name;               // the code a chatter types; exact, case included
    std::vector<std::string> urls;  // smallest picture first
    bool animated = false;
    bool zero_width = false;  // drawn over the emote before it
    EmoteService service = EmoteService::seventv;
};

// One service's emotes in one scope; a name found by name is its first emote.
struct ServiceEmoteSet {
    std::vector<ServiceEmote> emotes;
    std::map<std::string, size_t, std::less<>> by_name;
};
ServiceEmoteSet make_emote_set(std::vector<ServiceEmote> emotes);
const ServiceEmote* find_service_emote(const ServiceEmoteSet& set, std::string_view word);

// The services whose emotes a platform's chat shows, in the order a word is looked up.
std::vector<EmoteService> platform_emote_services(ChatPlatform platform);

struct FoundEmote {
    ServiceEmote emote;
    bool is_global = false;
};

struct ListedEmoteSet {
    std::vector<ServiceEmote> emotes;
    EmoteService service = EmoteService::seventv;
    bool is_global = false;
};

// Appends a part: adjacent texts become one; a zero-width emote leans on the emote just before
// it (a lone space between them is dropped), else it is drawn as an ordinary emote.
void push_part(std::vector<ChatPart>& parts, ChatPart part);
ChatPart make_emote_part(std::string_view word, const ServiceEmote& emote, bool is_global);

// What one load of a scope's sets brought: the services that answered, and the 7TV set's id when
// the answer named one. A service missing here failed and keeps what it had.
struct FetchedEmoteSets {
    std::map<EmoteService, std::vector<ServiceEmote>> sets;
    std::optional<std::string> seventv_set_id;
};

// A followed channel as the loads ask about it.
struct FollowedEmoteChannel {
    ChatPlatform platform = ChatPlatform::twitch;
    std::string channel;
    std::string user_id;
    friend bool operator==(const FollowedEmoteChannel&, const FollowedEmoteChannel&) = default;
};

struct SeventvSetUpdate;

class ServiceEmoteStore final : public ChatEmotes {
  public:
    // `generation` is the picture generation the chat's drawings compare; it outlives the store.
    explicit ServiceEmoteStore(std::atomic<uint64_t>& generation) : generation_(generation) {}

    // Follows the channel with its owner's id, dropping sets it had under another owner.
    void follow_channel(ChatPlatform platform, std::string channel, std::string user_id);
    // A loaded set of a followed channel (ignored for a channel not followed) or of the
    // service's global scope.
    void put_channel_set(ChatPlatform platform, std::string_view channel, EmoteService service,
                         std::vector<ServiceEmote> emotes);
    void put_global_set(EmoteService service, std::vector<ServiceEmote> emotes);
    // Follows the channel unless it is followed with this owner already; whether it did.
    bool follow_channel_once(ChatPlatform platform, const std::string& channel,
                             const std::string& user_id);
    // The global sets that answered replace theirs; a 7TV answer also replaces the global set's
    // id, even with none. The globals count as loaded at `at`, also when nothing answered.
    void store_global_sets(FetchedEmoteSets fetched, std::chrono::steady_clock::time_point at);
    // Whether the globals were loaded less than `period` before `now`, or at a time the clock
    // now reads as still to come.
    bool globals_fresh(std::chrono::steady_clock::time_point now,
                       std::chrono::seconds period) const;
    // The sets of a channel still followed with `user_id`: those that answered replace theirs and
    // a 7TV set id replaces the kept one. A channel gone or followed with another owner since
    // keeps nothing of it.
    void store_channel_sets(const FollowedEmoteChannel& channel, FetchedEmoteSets fetched);
    std::vector<FollowedEmoteChannel> followed_channels() const;
    std::optional<std::string> global_seventv_set_id() const;
    std::optional<std::string> channel_seventv_set_id(ChatPlatform platform,
                                                      std::string_view channel) const;
    void set_service_enabled(ChatPlatform platform, EmoteService service, bool enabled);
    // The 7TV set ids the live feed follows: the global set's and every followed channel's.
    std::set<std::string> seventv_set_ids() const;
    // One live update of a 7TV set, applied to every scope that holds that set (its 7TV entry made
    // when it had none); whether any of them changed. A change raises the picture generation.
    bool apply_seventv_set_update(const SeventvSetUpdate& update);

    // The channel's emote, else a global one, service by service; none for a channel not
    // followed. `respect_disabled`: a service switched off for the platform is skipped.
    std::optional<FoundEmote> lookup_channel_emote(ChatPlatform platform, std::string_view channel,
                                                   std::string_view word,
                                                   bool respect_disabled) const;
    // The emote of the platform's followed channels (in channel-name order), services switched
    // off included.
    std::optional<FoundEmote> find_emote_in_platform(ChatPlatform platform,
                                                     std::string_view word) const;
    // For the emote picker: the first followed channel's non-empty sets, then the non-empty
    // global sets, of the services switched on for the platform.
    std::vector<ListedEmoteSet> emote_sets_for_platform(ChatPlatform platform) const;
    // The text parts' words that name an emote of a followed channel become emote parts.
    std::vector<ChatPart> resolve_emotes_in_parts(ChatPlatform platform, std::string_view channel,
                                                  std::vector<ChatPart> parts) const;

    // How the texts of a platform without emote services are split: the Orbisk service's chat
    // gives its emote catalogue's reading when it starts. Without one they stay plain.
    using TextParts = std::function<std::vector<ChatPart>(std::string_view text)>;
    void use_text_parts(ChatPlatform platform, TextParts parts);

    uint64_t generation() const override;
    // Twitch, Kick and YouTube texts with the channel's emotes resolved; other platforms' texts
    // as one text part (none for an empty text).
    std::vector<ChatPart> parts_from_text(ChatPlatform platform, std::string_view channel,
                                          std::string_view text) const override;

  private:
    struct Channel {
        std::string user_id;
        std::map<EmoteService, ServiceEmoteSet> sets;
        std::optional<std::string> seventv_set_id;
    };
    std::optional<FoundEmote> lookup_locked(ChatPlatform platform, std::string_view channel,
                                            std::string_view word, bool respect_disabled) const;

    std::atomic<uint64_t>& generation_;
    mutable std::shared_mutex lock_;  // "emotes"
    std::map<EmoteService, ServiceEmoteSet> global_sets_;
    std::optional<std::string> global_seventv_set_id_;
    std::optional<std::chrono::steady_clock::time_point> globals_loaded_at_;
    std::map<std::pair<ChatPlatform, std::string>, Channel> channels_;
    std::set<std::pair<ChatPlatform, EmoteService>> disabled_;
    std::map<ChatPlatform, TextParts> text_parts_;
};

}  // namespace tandra::chat

#include "control/controller/event_table.h"

#include <string>

namespace tandra::control {

const std::array<EventEntry, event_count> EVENT_TABLE{{
    {"scene.changed", "Scene changed", "A scene went on air.", "scenes", "scene.changed"},
    {"chat.message", "Chat message",
     "A chat message arrived on any platform, including messages sent from Studio, /me actions, "
     "channel notices, bot replies and announcements (kind says which).",
     "chat", "chat.message"},
    {"chat.deleted", "Chat messages deleted",
     "A moderator (or a ban or timeout) removed chat messages.", "chat", "chat.deleted"},
    {"chat.edited", "Chat message edited", "A chat message was edited.", "chat", "chat.edited"},
    {"chat.cleared", "Chat cleared", "A platform's chat was cleared for everyone.", "chat",
     "chat.cleared"},
    {"activity.follow", "Follow", "Someone followed.", "activity", "activity"},
    {"activity.sub", "Subscription", "Someone subscribed.", "activity", "activity"},
    {"activity.resub", "Resubscription", "Someone renewed their subscription and said so.",
     "activity", "activity"},
    {"activity.gift_sub", "Gifted subscriptions",
     "Someone gifted subscriptions (amount.value is how many, with unit subs).", "activity",
     "activity"},
    {"activity.support", "Support",
     "Someone supported the channel with an amount in the paying platform's own unit (the "
     "streaming service's tokens, Twitch bits, Kick KICKs, YouTube Super Chats). amount says how "
     "much and in what unit.",
     "activity", "activity"},
    {"activity.redemption", "Redemption",
     "A channel-points (or Kick rewards) redemption. title is the reward's.", "activity",
     "activity"},
    {"activity.raid", "Raid",
     "Another channel raided this one. amount.value is how many viewers came, when the platform "
     "says.",
     "activity", "activity"},
    {"activity.card", "Card",
     "A poll, prediction, giveaway, goal or clip, shown as a card. It may change in place later "
     "(activity.updated).",
     "activity", "activity"},
    {"activity.updated", "Activity updated",
     "An activity row changed in place, such as a poll's votes; same eid as before.", "activity",
     "activity.updated"},
    {"record.paused", "Recording paused",
     "The recording was paused: nothing more goes in until it resumes.", "record", "record.paused"},
    {"record.resumed", "Recording resumed",
     "The recording carries on in the same file, with no gap in its timeline.", "record",
     "record.resumed"},
    {"replay.started", "Replay buffer started",
     "The replay buffer started keeping the last seconds of what's on air.", "replay",
     "replay.started"},
    {"replay.stopped", "Replay buffer stopped",
     "The replay buffer stopped; what it held was let go.", "replay", "replay.stopped"},
    {"replay.saved", "Replay saved", "A replay was saved to a file.", "replay", "replay.saved"},
    {"media.changed", "Media changed",
     "A media source started, paused, stopped, ended, went on or off air, or moved to another "
     "playlist item.",
     "media", "media.changed"},
    {"obs.custom_event", "Custom event", "An identified v5 client broadcast a custom event.",
     "activity", "obs.customEvent"},
    {"web.changed", "Web page changed",
     "A web source's page failed to load (it's see-through on air and tried again by itself), "
     "failed for another reason, or loaded.",
     "web", "web.changed"},
    {"captions.sent", "Captions sent",
     "Closed caption text went into the stream or recording (captions.send, obs-websocket's "
     "SendStreamCaption, or a plugin).",
     "stream", "captions.sent"},
}};

const EventEntry* find_event(std::string_view id) {
    for (const EventEntry& entry : EVENT_TABLE) {
        if (entry.id.size() == id.size() && entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

json::Value event_entry_to_json(const EventEntry& entry) {
    json::Object object;
    object.emplace("id", std::string(entry.id));
    object.emplace("name", std::string(entry.name));
    object.emplace("description", std::string(entry.description));
    object.emplace("topic", std::string(entry.topic));
    return object;
}

std::optional<std::string_view> activity_event_name(std::string_view kind) {
    const std::string name = "activity." + std::string(kind);
    if (const EventEntry* entry = find_event(name)) {
        return entry->id;
    }
    return std::nullopt;
}

}  // namespace tandra::control

#include "control/schema/event_schemas.h"

#include <string>
#include <vector>

#include "control/schema/record_schemas.h"
#include "control/schema/schema_builders.h"
#include "control/schema/state_schema.h"

namespace tandra::control {

namespace {

json::Value event_described(std::string_view description, json::Value schema) {
    return schema_with_description(description, std::move(schema));
}

json::Value titled_record(std::string_view title, json::Object fields,
                          const std::vector<std::string>& required) {
    return schema_with_title(title, object_schema(std::move(fields), required));
}

json::Value web_page_state() {
    return titled_enum_schema("WebPageState", {"idle", "loading", "ok", "failed"});
}

json::Value media_play_state() {
    return titled_enum_schema("MediaPlayState",
                              {"idle", "opening", "playing", "paused", "stopped", "ended"});
}

json::Value scene_changed() {
    json::Object fields;
    fields.emplace("scene", event_described("The id of the scene now on air.", uuid_schema()));
    fields.emplace("name", event_described("Its name.", nullable_schema(string_schema())));
    return titled_record("SceneChanged", std::move(fields), {"scene", "name"});
}

json::Value chat_edited() {
    json::Object fields;
    fields.emplace("eid", event_described("The row edited.", integer_schema()));
    fields.emplace("text", event_described("Its new text.", string_schema()));
    fields.emplace(
        "parts",
        event_described("Its new text in pieces (emotes, links, Orbisk's bold and italic), as "
                        "a row's parts. Absent from Studio before 0.1.1-beta.44.",
                        array_schema(chat_part_schema())));
    return titled_record("ChatEdited", std::move(fields), {"eid", "text"});
}

json::Value chat_deleted() {
    json::Object fields;
    fields.emplace("eids", event_described("The rows removed, by eid (as chat.message gave them).",
                                           array_schema(integer_schema())));
    fields.emplace("by", event_described("Who removed them, when the platform says.",
                                         nullable_schema(string_schema())));
    return titled_record("ChatDeleted", std::move(fields), {"eids", "by"});
}

json::Value chat_cleared() {
    json::Object fields;
    fields.emplace("platform",
                   titled_enum_schema("ChatPlatform", {"orbisk", "twitch", "kick", "youtube",
                                                       "owncast", "rumble"}));
    fields.emplace("channel",
                   event_described("The channel's id on its platform.", string_schema()));
    return titled_record("ChatCleared", std::move(fields), {"platform", "channel"});
}

json::Value replay_saved() {
    json::Object fields;
    fields.emplace("path", event_described("Where the replay went.", string_schema()));
    fields.emplace("at_ms", event_described("When (Unix ms).", integer_schema()));
    return titled_record("ReplaySaved", std::move(fields), {"path", "at_ms"});
}

json::Value record_pause_change(std::string_view title) {
    json::Object fields;
    fields.emplace(
        "seconds",
        event_described("The file's length so far (paused time isn't counted).", integer_schema()));
    return titled_record(title, std::move(fields), {"seconds"});
}

json::Value media_changed() {
    json::Object fields;
    fields.emplace("source", event_described("The media source's id.", uuid_schema()));
    fields.emplace("name", string_schema());
    fields.emplace("state", media_play_state());
    fields.emplace("was", event_described("Its state before.", media_play_state()));
    fields.emplace("on_air", boolean_schema());
    fields.emplace("item",
                   event_described("The playing item's place in the playlist (0 is the first).",
                                   integer_schema()));
    fields.emplace("item_name", nullable_schema(string_schema()));
    fields.emplace("position_ms",
                   event_described("Milliseconds into the item at at_ms.", integer_schema()));
    fields.emplace("at_ms", nullable_schema(integer_schema()));
    return titled_record(
        "MediaChanged", std::move(fields),
        {"source", "name", "state", "was", "on_air", "item", "item_name", "position_ms", "at_ms"});
}

json::Value captions_sent() {
    json::Object fields;
    fields.emplace("text",
                   event_described("The text as sent (empty for a clear).", string_schema()));
    fields.emplace("rows", event_described("Caption lines it made.", integer_schema()));
    fields.emplace("cleared", event_described("The captions were cleared.", boolean_schema()));
    fields.emplace("by",
                   event_described("Who sent it: the control client's, obs-websocket client's or "
                                   "plugin's name.",
                                   string_schema()));
    return titled_record("CaptionsSent", std::move(fields), {"text", "rows", "cleared", "by"});
}

json::Value replay_stopped() {
    json::Object fields;
    fields.emplace(
        "buffered_seconds",
        event_described("How many seconds it held when it stopped (let go now).", number_schema()));
    fields.emplace("last_saved", event_described("Where its newest replay went, if it saved one.",
                                                 nullable_schema(string_schema())));
    return titled_record("ReplayStopped", std::move(fields), {"buffered_seconds", "last_saved"});
}

json::Value replay_started() {
    json::Object fields;
    fields.emplace("seconds", event_described("How many seconds it keeps.", integer_schema()));
    fields.emplace("rides", event_described(
                                "The encode it shares: the recording's, the stream's, or its own.",
                                titled_enum_schema("ReplayRides", {"recording", "stream", "own"})));
    return titled_record("ReplayStarted", std::move(fields), {"seconds", "rides"});
}

json::Value web_changed() {
    json::Object fields;
    fields.emplace("source", event_described("The web source's id.", uuid_schema()));
    fields.emplace("name", string_schema());
    fields.emplace("state", web_page_state());
    fields.emplace("was", event_described("Its state before.", web_page_state()));
    fields.emplace("code", event_described("Why it failed (see the web topic); null unless failed.",
                                           nullable_schema(string_schema())));
    fields.emplace("message", event_described("Why it failed, in plain words; null unless failed.",
                                              nullable_schema(string_schema())));
    fields.emplace("url", nullable_schema(string_schema()));
    return titled_record("WebChanged", std::move(fields),
                         {"source", "name", "state", "was", "code", "message", "url"});
}

json::Value custom_event() {
    return json::Object{
        {"type", "object"}, {"additionalProperties", true}, {"title", "ObsCustomEvent"}};
}

}  // namespace

json::Value titled_enum_schema(std::string_view title, const std::vector<std::string>& words) {
    return schema_with_title(title, string_enum_schema(words));
}

std::optional<json::Value> event_data_schema(std::string_view event_id) {
    if (event_id == "chat.message" || event_id == "activity.updated" ||
        event_id.starts_with("activity.")) {
        return chat_row_schema();
    }
    using Maker = json::Value (*)();
    static constexpr std::pair<std::string_view, Maker> makers[] = {
        {"scene.changed", scene_changed},   {"chat.edited", chat_edited},
        {"chat.deleted", chat_deleted},     {"chat.cleared", chat_cleared},
        {"replay.saved", replay_saved},     {"media.changed", media_changed},
        {"captions.sent", captions_sent},   {"replay.stopped", replay_stopped},
        {"replay.started", replay_started}, {"web.changed", web_changed},
        {"obs.custom_event", custom_event},
    };
    if (event_id == "record.paused") {
        return record_pause_change("RecordPaused");
    }
    if (event_id == "record.resumed") {
        return record_pause_change("RecordResumed");
    }
    for (const auto& [id, make] : makers) {
        if (id == event_id) {
            return make();
        }
    }
    return std::nullopt;
}

}  // namespace tandra::control

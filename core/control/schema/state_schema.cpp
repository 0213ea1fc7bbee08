#include "control/schema/state_schema.h"

#include <optional>
#include <string_view>
#include <utility>

#include "control/schema/host_topic_schemas.h"
#include "control/schema/record_schemas.h"
#include "control/schema/schema_builders.h"

namespace tandra::control {

namespace {

json::Value describe_field(std::string_view description, json::Value schema) {
    return schema_with_description(description, std::move(schema));
}

// "minimum" and, when given, "maximum", written as integers.
json::Value bounded(json::Value schema, int64_t minimum, std::optional<int64_t> maximum) {
    json::Object& object = *schema.if_object();
    object.insert_or_assign("minimum", minimum);
    if (maximum) {
        object.insert_or_assign("maximum", *maximum);
    }
    return schema;
}

json::Value sized(json::Value schema, uint64_t min_items, uint64_t max_items) {
    json::Object& object = *schema.if_object();
    object.insert_or_assign("minItems", min_items);
    object.insert_or_assign("maxItems", max_items);
    return schema;
}

json::Value activity_state_record();
json::Value app_volume_record();
json::Value app_volume_state_record();
json::Value audio_group_record();
json::Value audio_input_record();
json::Value automation_record();
json::Value avatar_pairing_record();
json::Value avatars_state_record();
json::Value capture_notice_record();
json::Value capture_stats_record();
json::Value chat_state_record();
json::Value clip_wall_record();
json::Value destination_record();
json::Value destinations_state_record();
json::Value dynamic_state_record();
json::Value effect_record();
json::Value framing_ref_record();
json::Value gpus_state_record();
json::Value graphics_card_record();
json::Value layer_record();
json::Value live_stats_record();
json::Value media_playback_record();
json::Value meter_levels_record();
json::Value ndi_state_record();
json::Value network_card_record();
json::Value network_state_record();
json::Value output_stats_record();
json::Value pack_transition_record();
json::Value preview_stats_record();
json::Value quillet_state_record();
json::Value quillet_track_record();
json::Value record_state_record();
json::Value record_stats_record();
json::Value render_stats_record();
json::Value replay_state_record();
json::Value scene_record();
json::Value scenes_state_record();
json::Value source_record();
json::Value stats_state_record();
json::Value stream_state_record();
json::Value transitions_state_record();
json::Value variable_record();
json::Value variables_state_record();
json::Value vcam_state_record();
json::Value viewer_mixer_group_record();
json::Value viewer_mixer_record();
json::Value viewer_mixer_row_record();
json::Value web_page_record();
json::Value transition_summary_record() {
    return transition_summary_schema();
}

json::Value timer_record() {
    return timer_schema();
}

json::Value chat_modes_record() {
    return chat_modes_schema();
}

json::Value transition_playing_record() {
    json::Object fields;
    fields.emplace("canvas", describe_field("The canvas it plays on.", uuid_schema()));
    fields.emplace("from", describe_field("The scene it leaves.", uuid_schema()));
    fields.emplace("to", describe_field("The scene it brings on air.", uuid_schema()));
    fields.emplace("type", string_schema());
    fields.emplace("name", string_schema());
    fields.emplace("progress", describe_field("How far it has got, 0 to 1.", number_schema()));
    fields.emplace("duration_ms", number_schema());
    return schema_with_title("TransitionPlaying",
                             object_schema(std::move(fields), {"canvas", "from", "to", "type",
                                                               "name", "progress", "duration_ms"}));
}

json::Value destination_health_record() {
    return destination_health_schema();
}

json::Value chat_connection_record() {
    json::Array forms;
    for (const char* word : {"connecting", "live", "retrying", "stopped"}) {
        const bool has_why =
            std::string_view(word) == "retrying" || std::string_view(word) == "stopped";
        json::Object fields{{"t", json::Object{{"const", word}}}};
        std::vector<std::string> required{"t"};
        if (has_why) {
            fields.emplace("why", string_schema());
            required.emplace_back("why");
        }
        forms.push_back(object_schema(std::move(fields), required));
    }
    return schema_with_title(
        "ChatConnection",
        describe_field("connecting, live, retrying (with why) or stopped (with why).",
                       json::Object{{"oneOf", std::move(forms)}}));
}


json::Value scenes_state_record() {
    json::Object fields;
    fields.emplace("program",
                   describe_field("The id of the scene on air.", nullable_schema(uuid_schema())));
    fields.emplace("program_name", nullable_schema(string_schema()));
    fields.emplace("preview", describe_field("The id of the scene in preview, when Studio has one.",
                                             nullable_schema(uuid_schema())));
    fields.emplace(
        "vertical_program",
        describe_field("The id of the scene the vertical canvas shows (its pinned scene, else the "
                       "one on air); null while the vertical canvas is off.",
                       nullable_schema(uuid_schema())));
    fields.emplace(
        "vertical_pinned",
        describe_field("The id of the scene the vertical canvas is pinned to; null while it "
                       "follows the scene on air (or there's no vertical canvas).",
                       nullable_schema(uuid_schema())));
    fields.emplace("vertical_pinned_name", nullable_schema(string_schema()));
    fields.emplace("order",
                   describe_field("The Scenes list's order, by id.", array_schema(uuid_schema())));
    fields.emplace("items", map_schema(scene_record()));
    json::Value record = schema_with_title(
        "ScenesState",
        object_schema(std::move(fields),
                      {"program", "program_name", "preview", "vertical_program", "vertical_pinned",
                       "vertical_pinned_name", "order", "items"}));
    return record;
}

json::Value scene_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    fields.emplace("index",
                   describe_field("Its place in the Scenes list, from 0.", integer_schema()));
    fields.emplace("transition", describe_field("The scene's own transition (plays whenever it "
                                                "comes on air); null while the default plays.",
                                                nullable_schema(transition_summary_record())));
    fields.emplace(
        "transition_from",
        describe_field("\"When coming from…\": by the outgoing scene's id (or a divider's, for "
                       "every scene in its section of the list), the transition a switch from "
                       "there plays, ahead of the scene's own (a scene's beats its section's).",
                       map_schema(transition_summary_record())));
    json::Value record = schema_with_title(
        "Scene",
        object_schema(std::move(fields), {"id", "name", "index", "transition", "transition_from"}));
    return record;
}

json::Value layer_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("scene", describe_field("The scene it's in.", uuid_schema()));
    fields.emplace("scene_name", string_schema());
    fields.emplace("scene_item_id", describe_field("Its per-scene number.", integer_schema()));
    fields.emplace(
        "index", describe_field("Its place in the scene's layer list, from 0.", integer_schema()));
    fields.emplace("framings", describe_field("Its saved framings, in the Framings list's order.",
                                              array_schema(framing_ref_record())));
    fields.emplace("framing",
                   describe_field("The framing it sits in now; null when it's somewhere else.",
                                  nullable_schema(uuid_schema())));
    fields.emplace(
        "kind",
        describe_field("What it places: a source or a scene.",
                       schema_with_title("LayerKind", string_enum_schema({"source", "scene"}))));
    fields.emplace("target",
                   describe_field("The id of the source or scene it places.", uuid_schema()));
    fields.emplace("name", string_schema());
    fields.emplace("visible", boolean_schema());
    fields.emplace("locked", boolean_schema());
    fields.emplace(
        "freeze_on_air",
        describe_field("Shows the picture it had when its scene came on air.", boolean_schema()));
    fields.emplace(
        "clipped",
        describe_field("Shows only where the layer under it has a picture (clip to layer below).",
                       boolean_schema()));
    fields.emplace("opacity", describe_field("How see-through it is, 0 (gone) to 100 (solid).",
                                             bounded(number_schema(), 0, 100)));
    fields.emplace("glide",
                   describe_field("Glides from where it was to where it goes in a Move transition.",
                                  boolean_schema()));
    fields.emplace(
        "glide_path",
        describe_field("The way it travels on that glide.",
                       schema_with_title("GlidePath", string_enum_schema({"straight", "arc"}))));
    fields.emplace("glide_bend", describe_field("How far its arc bows off the straight line and to "
                                                "which side, -1 to 1 (0 when straight).",
                                                bounded(number_schema(), -1, 1)));
    fields.emplace(
        "glide_settle",
        describe_field("How it comes to rest at the end of its glide.",
                       schema_with_title("GlideSettle", string_enum_schema({"none", "soft"}))));
    json::Value record = schema_with_title(
        "Layer",
        object_schema(std::move(fields),
                      {"id", "scene", "scene_name", "scene_item_id", "index", "framings", "framing",
                       "kind", "target", "name", "visible", "locked", "freeze_on_air", "clipped",
                       "opacity", "glide", "glide_path", "glide_bend", "glide_settle"}));
    return record;
}

json::Value framing_ref_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    json::Value record =
        schema_with_title("FramingRef", object_schema(std::move(fields), {"id", "name"}));
    return record;
}

json::Value effect_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    fields.emplace("type",
                   describe_field("The effect's type, such as tandra.filter.chroma_key; "
                                  "filter_settings in catalog.list describes each type's settings.",
                                  string_schema()));
    fields.emplace("owner", describe_field("The source or scene it's on.", uuid_schema()));
    fields.emplace("owner_name", string_schema());
    fields.emplace("index", integer_schema());
    fields.emplace("enabled", boolean_schema());
    fields.emplace("settings", describe_field("The effect's settings now, by key.",
                                              map_schema(scalar_schema())));
    json::Value record = schema_with_title(
        "Effect", object_schema(std::move(fields), {"id", "name", "type", "owner", "owner_name",
                                                    "index", "enabled", "settings"}));
    return record;
}

json::Value source_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    fields.emplace("type",
                   describe_field("The source's type, such as tandra.text.", string_schema()));
    fields.emplace("has_audio", boolean_schema());
    fields.emplace("text",
                   describe_field("What a text source says (text sources only).", string_schema()));
    fields.emplace("timer", describe_field("A Timer's time and whether it's running (Timers only).",
                                           timer_record()));
    fields.emplace(
        "clip_wall",
        describe_field("A Clip Wall's folder and what its controls did (Clip Walls only).",
                       clip_wall_record()));
    fields.emplace("shows",
                   describe_field("The id of the source a Mirror shows, or null (Mirrors only).",
                                  nullable_schema(uuid_schema())));
    fields.emplace(
        "settings",
        describe_field(
            "Its settings now, by key: a source Studio makes itself (an Aurora, a blur box; "
            "source_settings in catalog.list describes each type's) or a plugin's source (the "
            "values of the settings its plugin made automatable, once the plugin has loaded; "
            "plugin_settings in catalog.list). The source_settings topic names and describes them.",
            json::Value(json::Object{{"type", "object"}})));
    json::Value record = schema_with_title(
        "Source", object_schema(std::move(fields), {"id", "name", "type", "has_audio"}));
    return record;
}

json::Value clip_wall_record() {
    json::Object fields;
    fields.emplace("folder", describe_field("The folder whose videos it shows.", string_schema()));
    fields.emplace("paused",
                   describe_field("Its drift (and push-in) is paused.", boolean_schema()));
    fields.emplace("moving", describe_field("It's moving now (drifting, or easing to a stop).",
                                            boolean_schema()));
    fields.emplace("highlight", describe_field("The highlighted tile (from 1), or null.",
                                               nullable_schema(integer_schema())));
    fields.emplace("dim_others",
                   describe_field("Every tile but the highlighted (or focused) one is dimmed.",
                                  boolean_schema()));
    fields.emplace(
        "swaps",
        describe_field(
            "Tiles showing a source instead of their clip: tile number to the source's id.",
            map_schema(uuid_schema())));
    fields.emplace(
        "focus",
        describe_field("The tile the view is moved onto (from 1), or null for the whole wall.",
                       nullable_schema(integer_schema())));
    json::Value record = schema_with_title(
        "ClipWall", object_schema(std::move(fields), {"folder", "paused", "moving", "highlight",
                                                      "dim_others", "swaps", "focus"}));
    return record;
}

json::Value automation_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    fields.emplace("enabled", boolean_schema());
    json::Value record = schema_with_title(
        "Automation", object_schema(std::move(fields), {"id", "name", "enabled"}));
    return record;
}

json::Value transitions_state_record() {
    json::Object fields;
    fields.emplace(
        "default_type",
        describe_field("The type a scene switch plays unless the incoming scene has its own.",
                       nullable_schema(string_schema())));
    fields.emplace("default_name", nullable_schema(string_schema()));
    fields.emplace("default_duration_ms", nullable_schema(integer_schema()));
    fields.emplace(
        "default_reverse",
        describe_field("Whether it plays backward with its pictures swapped.", boolean_schema()));
    fields.emplace("types", describe_field("The types a transition can be picked by (each pack "
                                           "transition is picked by its own word, from pack).",
                                           array_schema(string_schema())));
    fields.emplace(
        "pack",
        describe_field("The transition pack (gl-transitions): each one's word for transition.set, "
                       "its name, and whether it can be a layer's show or hide.",
                       array_schema(pack_transition_record())));
    fields.emplace("saved", describe_field("The transitions saved by name.",
                                           array_schema(transition_summary_record())));
    fields.emplace(
        "studio_mode",
        describe_field("On while studio mode is on (there's a preview scene).", boolean_schema()));
    fields.emplace("preview", describe_field("The id of the scene in preview, in studio mode.",
                                             nullable_schema(uuid_schema())));
    fields.emplace("preview_name", nullable_schema(string_schema()));
    fields.emplace("in_progress", describe_field("On while a transition plays.", boolean_schema()));
    fields.emplace("playing", describe_field("The transitions playing, one per canvas.",
                                             array_schema(transition_playing_record())));
    fields.emplace("error", describe_field("Why the last stinger or custom shader couldn't play.",
                                           nullable_schema(string_schema())));
    json::Value record = schema_with_title(
        "TransitionsState",
        object_schema(std::move(fields),
                      {"default_type", "default_name", "default_duration_ms", "default_reverse",
                       "types", "pack", "saved", "studio_mode", "preview", "preview_name",
                       "in_progress", "playing", "error"}));
    return record;
}

json::Value pack_transition_record() {
    json::Object fields;
    fields.emplace(
        "word",
        describe_field("Its word for transition.set and scene.transition_override (pack:cube).",
                       string_schema()));
    fields.emplace("name", string_schema());
    fields.emplace("layers",
                   describe_field("Whether it can be a layer's show or hide (some paint a color of "
                                  "their own, which would fill a layer's box).",
                                  boolean_schema()));
    json::Value record = schema_with_title(
        "PackTransition", object_schema(std::move(fields), {"word", "name", "layers"}));
    return record;
}

json::Value audio_input_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    fields.emplace("muted", boolean_schema());
    fields.emplace("volume_db", describe_field("The gain in dB; null is silent.",
                                               nullable_schema(number_schema())));
    fields.emplace("volume_percent", describe_field("The mixer fader's position, 0 to 100.",
                                                    bounded(number_schema(), 0, 100)));
    fields.emplace("monitor",
                   schema_with_title("MonitorMode", string_enum_schema({"off", "monitor_only",
                                                                        "monitor_and_output"})));
    fields.emplace("monitor_sends", sized(array_schema(bounded(number_schema(), 0, 1)), 4, 4));
    fields.emplace(
        "monitor_when",
        describe_field(
            "When the headphones hear it: setting (as Studio's Settings › Audio › Headphones play "
            "only what's on air says), always, or on_air (only while a scene on the program has "
            "it, fading with the transition).",
            schema_with_title("MonitorWhen", string_enum_schema({"setting", "always", "on_air"}))));
    fields.emplace("tracks", describe_field("Tracks \"1\" to \"6\": on or off.",
                                            map_schema(boolean_schema())));
    fields.emplace(
        "visibility",
        describe_field(
            "Where its sound goes for Orbisk viewers over Quillet: public (viewers can adjust it), "
            "public_drop_vod (viewers can adjust it; not in the VOD), hidden_keep_vod and "
            "hidden_drop_vod (heard with no slider of its own, in the VOD or not), not_sent (never "
            "leaves Studio).",
            schema_with_title("QuilletVisibility",
                              string_enum_schema({"public", "public_drop_vod", "hidden_keep_vod",
                                                  "hidden_drop_vod", "not_sent"}))));
    fields.emplace(
        "group",
        describe_field("The audio folder or send it's in (the audio_groups topic), or null.",
                       nullable_schema(uuid_schema())));
    fields.emplace("stem",
                   describe_field("Recorded as its own Cutter+ stem when it's mixed with others.",
                                  boolean_schema()));
    fields.emplace("viewer_volume",
                   describe_field("Where a viewer's slider for it starts (1 = full).",
                                  bounded(number_schema(), 0, 1)));
    fields.emplace("viewer_muted",
                   describe_field("A viewer's slider for it starts muted.", boolean_schema()));
    fields.emplace(
        "slider_order",
        describe_field("Its place in who gets the 8 viewer sliders first (0 = automatic).",
                       integer_schema()));
    json::Value record = schema_with_title(
        "AudioInput", object_schema(std::move(fields),
                                    {"id", "name", "muted", "volume_db", "volume_percent",
                                     "monitor", "monitor_when", "tracks", "visibility", "group",
                                     "stem", "viewer_volume", "viewer_muted", "slider_order"}));
    return record;
}

json::Value audio_group_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace(
        "name",
        describe_field("What viewers see over its sliders (a folder) or on its slider (a send).",
                       string_schema()));
    fields.emplace(
        "kind", describe_field(
                    "folder (each source keeps its own slider, shown together) or send (one slider "
                    "for all of them).",
                    schema_with_title("AudioGroupKind", string_enum_schema({"folder", "send"}))));
    fields.emplace(
        "send_visibility",
        describe_field(
            "A send's slider: public or public_drop_vod (a folder's is unused).",
            schema_with_title("QuilletVisibility",
                              string_enum_schema({"public", "public_drop_vod", "hidden_keep_vod",
                                                  "hidden_drop_vod", "not_sent"}))));
    fields.emplace("members", describe_field("The sources in it.", array_schema(uuid_schema())));
    json::Value record = schema_with_title(
        "AudioGroup",
        object_schema(std::move(fields), {"id", "name", "kind", "send_visibility", "members"}));
    return record;
}

json::Value quillet_state_record() {
    json::Object fields;
    fields.emplace(
        "tracks",
        describe_field("The audio tracks a Quillet Go Live sends, in order (the stream mix first).",
                       array_schema(quillet_track_record())));
    fields.emplace(
        "mixer",
        describe_field("The viewer's mixer as Orbisk's player builds it from those tracks.",
                       viewer_mixer_record()));
    fields.emplace("sliders_used",
                   describe_field("Viewer sliders taken by sources and sends.", integer_schema()));
    fields.emplace("slider_limit", describe_field("How many there are (8).", integer_schema()));
    fields.emplace("not_sent",
                   describe_field("Sources that never leave Studio.", array_schema(uuid_schema())));
    fields.emplace(
        "has_stinger",
        describe_field(
            "The collection has a stinger (its sound plays through the Transitions channel).",
            boolean_schema()));
    fields.emplace(
        "transitions",
        describe_field(
            "Where stinger sounds go for viewers.",
            schema_with_title("QuilletVisibility",
                              string_enum_schema({"public", "public_drop_vod", "hidden_keep_vod",
                                                  "hidden_drop_vod", "not_sent"}))));
    json::Value record = schema_with_title(
        "QuilletState",
        object_schema(std::move(fields), {"tracks", "mixer", "sliders_used", "slider_limit",
                                          "not_sent", "has_stinger", "transitions"}));
    return record;
}

json::Value quillet_track_record() {
    json::Object fields;
    fields.emplace("name", describe_field("Its name on the wire.", string_schema()));
    fields.emplace("kind", schema_with_title("QuilletTrackKind",
                                             string_enum_schema({"program", "source", "send",
                                                                 "hidden", "other", "stem"})));
    fields.emplace("label", describe_field("What viewers read.", nullable_schema(string_schema())));
    fields.emplace("in_vod", boolean_schema());
    fields.emplace(
        "sources",
        describe_field("The sources it carries; null for the stream mix (Studio's track 1).",
                       nullable_schema(array_schema(uuid_schema()))));
    json::Value record = schema_with_title(
        "QuilletTrack",
        object_schema(std::move(fields), {"name", "kind", "label", "in_vod", "sources"}));
    return record;
}

json::Value viewer_mixer_record() {
    json::Object fields;
    fields.emplace(
        "shown", describe_field("Orbisk shows the mixer (two or more sliders).", boolean_schema()));
    fields.emplace("loose", describe_field("Sliders with no group, first.",
                                           array_schema(viewer_mixer_row_record())));
    fields.emplace("groups",
                   describe_field("Then a header per group, in the order groups first appear.",
                                  array_schema(viewer_mixer_group_record())));
    fields.emplace("sliders", integer_schema());
    fields.emplace("silent_sliders",
                   describe_field("Sliders that move nothing (Cutter+ stems).", integer_schema()));
    fields.emplace("vod", describe_field("The tracks Orbisk's VOD keeps, by label.",
                                         array_schema(string_schema())));
    json::Value record = schema_with_title(
        "ViewerMixer", object_schema(std::move(fields), {"shown", "loose", "groups", "sliders",
                                                         "silent_sliders", "vod"}));
    return record;
}

json::Value viewer_mixer_group_record() {
    json::Object fields;
    fields.emplace("id", string_schema());
    fields.emplace("name", string_schema());
    fields.emplace("rows", array_schema(viewer_mixer_row_record()));
    json::Value record = schema_with_title(
        "ViewerMixerGroup", object_schema(std::move(fields), {"id", "name", "rows"}));
    return record;
}

json::Value viewer_mixer_row_record() {
    json::Object fields;
    fields.emplace("track", describe_field("The track's name on the wire.", string_schema()));
    fields.emplace("label", describe_field("What viewers read.", string_schema()));
    fields.emplace("kind", schema_with_title("QuilletTrackKind",
                                             string_enum_schema({"program", "source", "send",
                                                                 "hidden", "other", "stem"})));
    fields.emplace("in_vod", describe_field("Orbisk's VOD keeps it.", boolean_schema()));
    fields.emplace("volume",
                   describe_field("Where the viewer's slider starts (0 to 1).", number_schema()));
    fields.emplace("muted", describe_field("It starts muted.", boolean_schema()));
    fields.emplace("sources",
                   describe_field("The sources it carries.", array_schema(uuid_schema())));
    json::Value record = schema_with_title(
        "ViewerMixerRow", object_schema(std::move(fields), {"track", "label", "kind", "in_vod",
                                                            "volume", "muted", "sources"}));
    return record;
}

json::Value meter_levels_record() {
    json::Object fields;
    fields.emplace("peak_db", nullable_schema(array_schema(nullable_schema(number_schema()))));
    fields.emplace("rms_db", nullable_schema(array_schema(nullable_schema(number_schema()))));
    json::Value record =
        schema_with_title("MeterLevels", object_schema(std::move(fields), {"peak_db", "rms_db"}));
    return record;
}

json::Value app_volume_state_record() {
    json::Object fields;
    fields.emplace(
        "items",
        describe_field("Each application-audio source by id: its app's own volume in Windows (the "
                       "Volume Mixer's slider, what you hear), read about once a second. Not the "
                       "source's fader (audio.volume, what viewers hear).",
                       map_schema(app_volume_record())));
    json::Value record =
        schema_with_title("AppVolumeState", object_schema(std::move(fields), {"items"}));
    return record;
}

json::Value app_volume_record() {
    json::Object fields;
    fields.emplace("name", describe_field("The source's name.", string_schema()));
    fields.emplace(
        "executable",
        describe_field("The app's executable file name, such as Discord.exe.", string_schema()));
    fields.emplace("volume_percent",
                   describe_field("Windows' volume for the app, 0 to 100 as its Volume Mixer shows "
                                  "it; null when there's none to read (see error).",
                                  nullable_schema(bounded(number_schema(), 0, 100))));
    fields.emplace("muted",
                   describe_field("Windows' mute for the app; null when there's none to read.",
                                  nullable_schema(boolean_schema())));
    fields.emplace(
        "sessions",
        describe_field("The app's audio sessions on this computer's outputs.", integer_schema()));
    fields.emplace(
        "keeps_stream_level",
        describe_field("The source captures the app at its full level whatever this volume (its "
                       "\"ignore the app's Windows volume\" setting); otherwise what Tandra "
                       "captures follows it, as Windows applies it before the capture.",
                       boolean_schema()));
    fields.emplace("error", describe_field("Why there's no volume to read: the app isn't running, "
                                           "has no audio session yet, or this isn't Windows.",
                                           nullable_schema(string_schema())));
    json::Value record = schema_with_title(
        "AppVolume",
        object_schema(std::move(fields), {"name", "executable", "volume_percent", "muted",
                                          "sessions", "keeps_stream_level", "error"}));
    return record;
}

json::Value stream_state_record() {
    json::Object fields;
    fields.emplace("live", describe_field("On while live; connecting and reconnecting count.",
                                          boolean_schema()));
    fields.emplace(
        "state",
        schema_with_title("StreamStatus",
                          string_enum_schema({"offline", "delayed", "connecting", "live",
                                              "reconnecting", "stopping", "refused", "error"})));
    fields.emplace("destination", describe_field("The id of the destination it's going to.",
                                                 nullable_schema(string_schema())));
    fields.emplace("destination_name", nullable_schema(string_schema()));
    fields.emplace("seconds", describe_field("How long it's been live.", integer_schema()));
    fields.emplace("viewers", describe_field("Viewers by platform, while live.",
                                             map_schema(integer_schema())));
    json::Value record = schema_with_title(
        "StreamState",
        object_schema(std::move(fields),
                      {"live", "state", "destination", "destination_name", "seconds", "viewers"}));
    return record;
}

json::Value record_state_record() {
    json::Object fields;
    fields.emplace("recording", boolean_schema());
    fields.emplace("paused", describe_field("On while the recording is paused.", boolean_schema()));
    fields.emplace("seconds", describe_field("The file's length so far: paused time isn't counted.",
                                             integer_schema()));
    fields.emplace("dropped",
                   describe_field("Frames the encoder couldn't keep up with.", integer_schema()));
    fields.emplace("encoder", nullable_schema(string_schema()));
    json::Value record = schema_with_title(
        "RecordState",
        object_schema(std::move(fields), {"recording", "paused", "seconds", "dropped", "encoder"}));
    return record;
}

json::Value replay_state_record() {
    json::Object fields;
    fields.emplace("active", describe_field("On while the replay buffer runs.", boolean_schema()));
    fields.emplace("seconds", describe_field("How many seconds it keeps (null while off).",
                                             nullable_schema(integer_schema())));
    fields.emplace("buffered_seconds",
                   describe_field("How many seconds a save would hold now.", number_schema()));
    fields.emplace("bytes", describe_field("Memory it takes now.", integer_schema()));
    fields.emplace("memory_estimate_bytes",
                   describe_field("Memory it takes at its full length (null while off).",
                                  nullable_schema(integer_schema())));
    fields.emplace(
        "rides",
        describe_field(
            "The encode it shares: the recording's, the stream's, or its own (null while off).",
            nullable_schema(schema_with_title(
                "ReplayRides", string_enum_schema({"recording", "stream", "own"})))));
    fields.emplace("last_saved", describe_field("Where the newest replay went.",
                                                nullable_schema(string_schema())));
    fields.emplace("last_saved_at_ms", describe_field("When it was saved (Unix ms).",
                                                      nullable_schema(integer_schema())));
    json::Value record = schema_with_title(
        "ReplayState", object_schema(std::move(fields), {"active", "seconds", "buffered_seconds",
                                                         "bytes", "memory_estimate_bytes", "rides",
                                                         "last_saved", "last_saved_at_ms"}));
    return record;
}

json::Value destinations_state_record() {
    json::Object fields;
    fields.emplace("selected", describe_field("The id of the selected destination.",
                                              nullable_schema(string_schema())));
    fields.emplace("items", map_schema(destination_record()));
    json::Value record = schema_with_title("DestinationsState",
                                           object_schema(std::move(fields), {"selected", "items"}));
    return record;
}

json::Value destination_record() {
    json::Object fields;
    fields.emplace(
        "id", describe_field("orbisk, platform:<id> or whip:<12 hex digits>.", string_schema()));
    fields.emplace("name", string_schema());
    fields.emplace("kind", schema_with_title("DestinationKind",
                                             string_enum_schema({"orbisk", "platform", "whip"})));
    fields.emplace("platform", describe_field("The platform, such as twitch, for kind platform.",
                                              string_schema()));
    fields.emplace(
        "protocol",
        describe_field("How it's sent: quillet or whip for Orbisk (quillet wherever this copy can "
                       "send it); rtmps, rtmp or srt for platforms and servers.",
                       nullable_schema(schema_with_title(
                           "StreamProtocol",
                           string_enum_schema({"whip", "quillet", "rtmps", "rtmp", "srt"})))));
    fields.emplace(
        "layers",
        describe_field(
            "Orbisk over Quillet: how many qualities are sent (1 to 4; null = the default, 2).",
            nullable_schema(integer_schema())));
    fields.emplace(
        "audio_mix",
        describe_field("Its Audio sent: full (the stream's full mix) or vod_safe (without the "
                       "sources marked Live only, so they stay out of that platform's VOD; its "
                       "live viewers don't hear them either). Null for Orbisk, which takes none: "
                       "it leaves Live-only sources out of its VOD itself.",
                       nullable_schema(schema_with_title(
                           "AudioMix", string_enum_schema({"full", "vod_safe"})))));
    fields.emplace("selected", describe_field("Where Go live sends when no destination is named.",
                                              boolean_schema()));
    fields.emplace("live", describe_field("The stream is going here now.", boolean_schema()));
    fields.emplace("health", destination_health_record());
    json::Value record = schema_with_title(
        "Destination",
        object_schema(std::move(fields), {"id", "name", "kind", "selected", "live", "health"}));
    return record;
}

json::Value vcam_state_record() {
    json::Object fields;
    fields.emplace("on", boolean_schema());
    fields.emplace("device", describe_field("The virtual camera device, while on.",
                                            nullable_schema(string_schema())));
    fields.emplace(
        "source",
        describe_field("What it sends: on_air (what's on air, the default) or scene (one scene, "
                       "drawn off air whatever is live). Kept with the collection, on or off.",
                       schema_with_title("VcamSource", string_enum_schema({"on_air", "scene"}))));
    fields.emplace(
        "scene", describe_field("The id of the scene it sends; null while it sends what's on air.",
                                nullable_schema(uuid_schema())));
    fields.emplace("scene_name",
                   describe_field("That scene's name.", nullable_schema(string_schema())));
    json::Value record = schema_with_title(
        "VcamState",
        object_schema(std::move(fields), {"on", "device", "source", "scene", "scene_name"}));
    return record;
}

json::Value ndi_state_record() {
    json::Object fields;
    fields.emplace("on", boolean_schema());
    fields.emplace("name", describe_field("The program's NDI® sender name, while on.",
                                          nullable_schema(string_schema())));
    fields.emplace("connections", describe_field("Receivers connected to it now.",
                                                 bounded(integer_schema(), 0, std::nullopt)));
    json::Value record = schema_with_title(
        "NdiState", object_schema(std::move(fields), {"on", "name", "connections"}));
    return record;
}

json::Value stats_state_record() {
    json::Object fields;
    fields.emplace("fps",
                   describe_field("The canvas's frame rate.", nullable_schema(number_schema())));
    fields.emplace("preview", preview_stats_record());
    fields.emplace("output", output_stats_record());
    fields.emplace(
        "render",
        describe_field(
            "Deprecated: use preview and output. The preview's paints (rendered, idle) and every "
            "tick the clock missed (lagged); kept for older clients for one release.",
            nullable_schema(render_stats_record())));
    fields.emplace("live", nullable_schema(live_stats_record()));
    fields.emplace("record", nullable_schema(record_stats_record()));
    fields.emplace(
        "captures",
        describe_field(
            "Each open display and window capture (empty while nothing draws the program).",
            array_schema(capture_stats_record())));
    fields.emplace("capture_notice",
                   describe_field("The starved-capture notice Studio shows now (one capture at a "
                                  "time; a capture's notice comes again only after 5 minutes).",
                                  nullable_schema(capture_notice_record())));
    json::Value record = schema_with_title(
        "StatsState",
        object_schema(std::move(fields), {"fps", "preview", "output", "render", "live", "record",
                                          "captures", "capture_notice"}));
    return record;
}

json::Value preview_stats_record() {
    json::Object fields;
    fields.emplace(
        "rendered",
        describe_field("Frames drawn for the preview. None while the preview is hidden or nothing "
                       "on it changes, whatever goes out: not a measure of the stream.",
                       nullable_schema(integer_schema())));
    fields.emplace("idle", describe_field("Ticks with nothing new for the preview to draw.",
                                          nullable_schema(integer_schema())));
    json::Value record =
        schema_with_title("PreviewStats", object_schema(std::move(fields), {"rendered", "idle"}));
    return record;
}

json::Value output_stats_record() {
    json::Object fields;
    fields.emplace(
        "rendered",
        describe_field(
            "Program frames handed to the outputs (recording, stream, replay buffer, virtual "
            "camera): one per tick while any runs, at the canvas's frame rate when all is well.",
            nullable_schema(integer_schema())));
    fields.emplace("lagged", describe_field("Ticks the clock missed while an output ran; each was "
                                            "filled by repeating the previous picture or left out.",
                                            nullable_schema(integer_schema())));
    fields.emplace(
        "dropped",
        describe_field(
            "Frames the stream's and the recording's encoders refused because they were behind.",
            integer_schema()));
    json::Value record = schema_with_title(
        "OutputStats", object_schema(std::move(fields), {"rendered", "lagged", "dropped"}));
    return record;
}

json::Value render_stats_record() {
    json::Object fields;
    fields.emplace(
        "rendered",
        describe_field("Frames drawn for the preview (see preview.rendered).", integer_schema()));
    fields.emplace("idle", integer_schema());
    fields.emplace("lagged",
                   describe_field("Ticks the clock missed, whether or not anything was going out.",
                                  integer_schema()));
    json::Value record = schema_with_title("RenderStats", object_schema(std::move(fields), {}));
    return record;
}

json::Value live_stats_record() {
    json::Object fields;
    fields.emplace("kbps", nullable_schema(number_schema()));
    fields.emplace("loss", nullable_schema(number_schema()));
    fields.emplace("rtt_ms", nullable_schema(number_schema()));
    fields.emplace("reconnects", integer_schema());
    fields.emplace("bytes", nullable_schema(integer_schema()));
    json::Value record = schema_with_title(
        "LiveStats",
        object_schema(std::move(fields), {"kbps", "loss", "rtt_ms", "reconnects", "bytes"}));
    return record;
}

json::Value record_stats_record() {
    json::Object fields;
    fields.emplace("frames", nullable_schema(integer_schema()));
    fields.emplace("dropped", nullable_schema(integer_schema()));
    json::Value record =
        schema_with_title("RecordStats", object_schema(std::move(fields), {"frames", "dropped"}));
    return record;
}

json::Value capture_stats_record() {
    json::Object fields;
    fields.emplace("id", describe_field("The source's id.", uuid_schema()));
    fields.emplace("name", string_schema());
    fields.emplace(
        "kind", describe_field(
                    "display, window or game capture (other for anything else).",
                    schema_with_title("CaptureKind",
                                      string_enum_schema({"display", "window", "game", "other"}))));
    fields.emplace("fresh_fps",
                   describe_field("New pictures a second that reached the canvas over the last 2 s "
                                  "(repeats of the last picture never count); null until measured. "
                                  "A still screen sends few, and that's fine: see starved.",
                                  nullable_schema(number_schema())));
    fields.emplace(
        "on_program",
        describe_field("It's drawn on the program (what streams and records).", boolean_schema()));
    fields.emplace(
        "starved",
        describe_field(
            "On the program with under half the canvas's frame rate for 5 s or more, with evidence "
            "the screen changed more than that (the graphics card's drawing nearly full after it "
            "had shown motion, or the system counting more desktop updates): the output keeps its "
            "frame rate by repeating pictures, so it looks choppy.",
            boolean_schema()));
    fields.emplace("starved_ms", describe_field("How long it has been starved; 0 when it isn't.",
                                                integer_schema()));
    fields.emplace(
        "why",
        describe_field(
            "What showed it: gpu_busy or screen_changed_more; null when not starved.",
            nullable_schema(schema_with_title(
                "CaptureStarvedWhy", string_enum_schema({"gpu_busy", "screen_changed_more"})))));
    json::Value record = schema_with_title(
        "CaptureStats",
        object_schema(std::move(fields), {"id", "name", "kind", "fresh_fps", "on_program",
                                          "starved", "starved_ms", "why"}));
    return record;
}

json::Value capture_notice_record() {
    json::Object fields;
    fields.emplace("seq", describe_field("A new number for each notice.", integer_schema()));
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    fields.emplace("kind",
                   schema_with_title("CaptureNoticeKind",
                                     string_enum_schema({"display", "window", "game", "other"})));
    fields.emplace("fresh_fps", number_schema());
    fields.emplace("canvas_fps", number_schema());
    fields.emplace("gpu_percent",
                   describe_field("The whole computer's use of the graphics card's drawing, "
                                  "percent; null where the system can't say.",
                                  nullable_schema(number_schema())));
    fields.emplace("app", describe_field("The app outside Studio using the most of the graphics "
                                         "card, when it uses 25% or more and is known.",
                                         nullable_schema(string_schema())));
    fields.emplace("app_percent", nullable_schema(number_schema()));
    fields.emplace("why",
                   schema_with_title("CaptureNoticeWhy",
                                     string_enum_schema({"gpu_busy", "screen_changed_more"})));
    json::Value record = schema_with_title(
        "CaptureNotice",
        object_schema(std::move(fields), {"seq", "id", "name", "kind", "fresh_fps", "canvas_fps",
                                          "gpu_percent", "app", "app_percent", "why"}));
    return record;
}

json::Value gpus_state_record() {
    json::Object fields;
    fields.emplace("items", describe_field("Every graphics card by its key (pci:05:00.0 where the "
                                           "system names the slot, else luid:… or name:…).",
                                           map_schema(graphics_card_record())));
    fields.emplace("draw_on", describe_field("Draw scenes on: auto, or the chosen card's key.",
                                             string_schema()));
    fields.emplace("encode_on",
                   describe_field("Encode on: auto, software (x264), or the chosen card's key.",
                                  string_schema()));
    fields.emplace(
        "drawing",
        describe_field("The key of the card Studio draws on now (null before it has started).",
                       nullable_schema(string_schema())));
    fields.emplace("draw_fallback",
                   describe_field("Why Studio isn't drawing on the card chosen (it's gone, or "
                                  "wouldn't open): it draws as auto meanwhile.",
                                  nullable_schema(string_schema())));
    fields.emplace(
        "draw_pending",
        describe_field("A new Draw scenes on waits for the stream and recording to stop.",
                       boolean_schema()));
    json::Value record = schema_with_title(
        "GpusState", object_schema(std::move(fields), {"items", "draw_on", "encode_on", "drawing",
                                                       "draw_fallback", "draw_pending"}));
    return record;
}

json::Value graphics_card_record() {
    json::Object fields;
    fields.emplace("name", describe_field("As its driver names it.", string_schema()));
    fields.emplace("label",
                   describe_field("Its name, with #1, #2 in slot order when two cards share it.",
                                  string_schema()));
    fields.emplace("vendor",
                   describe_field("NVIDIA, AMD, Intel, Apple, or empty.", string_schema()));
    fields.emplace("kind", describe_field("discrete, integrated, virtual, software or other.",
                                          string_schema()));
    fields.emplace("pci",
                   describe_field("Its PCI slot (bus:device.function), where the system says.",
                                  nullable_schema(string_schema())));
    fields.emplace("memory_bytes", describe_field("Its video memory, where the system says.",
                                                  nullable_schema(integer_schema())));
    fields.emplace("monitors",
                   describe_field("The monitors it drives, by name (where the system says).",
                                  array_schema(string_schema())));
    fields.emplace("encoder", describe_field("Its hardware encoder (NVENC, AMD AMF, Intel Quick "
                                             "Sync, VA-API, VideoToolbox), null for none.",
                                             nullable_schema(string_schema())));
    fields.emplace("encoder_works",
                   describe_field("Its encoder opened when Studio tried it.", boolean_schema()));
    fields.emplace("drawing",
                   describe_field("Studio draws its scenes on it now.", boolean_schema()));
    fields.emplace("encoding",
                   describe_field("A stream or recording encodes on it now.", boolean_schema()));
    json::Value record = schema_with_title(
        "GraphicsCard", object_schema(std::move(fields), {"name", "label", "vendor", "kind", "pci",
                                                          "memory_bytes", "monitors", "encoder",
                                                          "encoder_works", "drawing", "encoding"}));
    return record;
}

json::Value network_state_record() {
    json::Object fields;
    fields.emplace("items", describe_field("Every network card but the loopback, by its key "
                                           "(Windows' adapter GUID, elsewhere its interface name).",
                                           map_schema(network_card_record())));
    fields.emplace("preferred", describe_field("The card streams go out on: auto (the system's "
                                               "default network), or the chosen card's key.",
                                               string_schema()));
    fields.emplace(
        "preferred_name",
        describe_field("The chosen card's name (kept while it isn't there), null for auto.",
                       nullable_schema(string_schema())));
    fields.emplace("backup",
                   describe_field("The card streams fall back to when the preferred one is "
                                  "unplugged, gone or without an address: none, or its key.",
                                  string_schema()));
    fields.emplace("backup_name", describe_field("The backup's name, null for none.",
                                                 nullable_schema(string_schema())));
    json::Value record = schema_with_title(
        "NetworkState", object_schema(std::move(fields), {"items", "preferred", "preferred_name",
                                                          "backup", "backup_name"}));
    return record;
}

json::Value network_card_record() {
    json::Object fields;
    fields.emplace(
        "name",
        describe_field("As the system names it: Ethernet 2 (Windows), enp6s0 (Linux), en0 (macOS).",
                       string_schema()));
    fields.emplace("up", describe_field("Its link is up.", boolean_schema()));
    fields.emplace("addresses",
                   describe_field("Its addresses, IPv4 first.", array_schema(string_schema())));
    fields.emplace(
        "streams",
        describe_field("A stream could go out on it now: up, with an address.", boolean_schema()));
    json::Value record = schema_with_title(
        "NetworkCard", object_schema(std::move(fields), {"name", "up", "addresses", "streams"}));
    return record;
}

json::Value media_playback_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    fields.emplace("state", schema_with_title("MediaPlayState",
                                              string_enum_schema({"idle", "opening", "playing",
                                                                  "paused", "stopped", "ended"})));
    fields.emplace(
        "on_air",
        describe_field("Shown on air (or about to be): only then does a playing source move on.",
                       boolean_schema()));
    fields.emplace(
        "position_ms",
        describe_field(
            "Milliseconds into the item at at_ms; while playing on air it moves on with the clock.",
            integer_schema()));
    fields.emplace("at_ms",
                   describe_field("When position_ms was true (Unix ms); null before it's opened.",
                                  nullable_schema(integer_schema())));
    fields.emplace("duration_ms", describe_field("The item's length, when its file says.",
                                                 nullable_schema(integer_schema())));
    fields.emplace("item",
                   describe_field("The playing item's place in the playlist (0 is the first).",
                                  integer_schema()));
    fields.emplace(
        "items",
        describe_field("How many items there are (1 for a single file); null before it's opened.",
                       nullable_schema(integer_schema())));
    fields.emplace("item_name", describe_field("The playing item's file name.",
                                               nullable_schema(string_schema())));
    fields.emplace("error", describe_field("Why it can't play, when it can't.",
                                           nullable_schema(string_schema())));
    fields.emplace("speed",
                   describe_field("How fast it plays, 0.25 to 4 (1 is as the file is): while "
                                  "playing on air, position_ms moves on this many ms a ms.",
                                  number_schema()));
    fields.emplace(
        "looping",
        describe_field("The playlist's Loop setting: next past the last item (or previous before "
                       "the first) starts over at the other end instead of stopping.",
                       boolean_schema()));
    json::Value record = schema_with_title(
        "MediaPlayback",
        object_schema(std::move(fields),
                      {"id", "name", "state", "on_air", "position_ms", "at_ms", "duration_ms",
                       "item", "items", "item_name", "error", "speed", "looping"}));
    return record;
}

json::Value web_page_record() {
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    fields.emplace(
        "state",
        describe_field("idle (not in use), loading, ok, or failed: then it's see-through on air "
                       "and tried again by itself (2 s, 5 s, 10 s, then every 30 s).",
                       schema_with_title("WebPageState",
                                         string_enum_schema({"idle", "loading", "ok", "failed"}))));
    fields.emplace(
        "code",
        describe_field("Why it failed: connection_refused, cannot_connect, name_not_resolved, "
                       "timed_out, offline, connection_reset, unreachable, certificate, "
                       "bad_response, file_not_found, http_error, other, or engine (the web engine "
                       "itself couldn't run); null unless failed.",
                       nullable_schema(string_schema())));
    fields.emplace("message",
                   describe_field("Why it failed, in plain words (\"Can't reach localhost:3000 "
                                  "(connection refused)\"); null unless failed.",
                                  nullable_schema(string_schema())));
    fields.emplace("url", describe_field("The address it's loading or that failed.",
                                         nullable_schema(string_schema())));
    fields.emplace("http_status",
                   describe_field("The main document's HTTP status, when that's why it failed.",
                                  nullable_schema(integer_schema())));
    fields.emplace(
        "retry_at_ms",
        describe_field(
            "When the next try starts (Unix ms); null while one is under way or nothing failed.",
            nullable_schema(integer_schema())));
    fields.emplace("attempts", describe_field("Failed tries in a row.", integer_schema()));
    fields.emplace(
        "can_reload",
        describe_field("Whether it can be loaded again now (its page is open).", boolean_schema()));
    json::Value record = schema_with_title(
        "WebPage",
        object_schema(std::move(fields), {"id", "name", "state", "code", "message", "url",
                                          "http_status", "retry_at_ms", "attempts", "can_reload"}));
    return record;
}

json::Value chat_state_record() {
    json::Object fields;
    fields.emplace("connections", describe_field("Each platform's chat connection.",
                                                 map_schema(chat_connection_record())));
    fields.emplace("lit", describe_field("Where a message goes when no platform is named: the "
                                         "chats lit under All in the chat panel.",
                                         array_schema(string_schema())));
    fields.emplace("modes", describe_field("Each platform's chat modes, once read.",
                                           map_schema(chat_modes_record())));
    json::Value record = schema_with_title(
        "ChatState", object_schema(std::move(fields), {"connections", "lit", "modes"}));
    return record;
}

json::Value activity_state_record() {
    json::Object fields;
    fields.emplace("recent",
                   describe_field("The last 50 activity rows.", array_schema(chat_row_schema())));
    json::Value record =
        schema_with_title("ActivityState", object_schema(std::move(fields), {"recent"}));
    return record;
}

json::Value dynamic_state_record() {
    json::Object fields;
    fields.emplace("category", describe_field("The category Dynamic Sources match against.",
                                              nullable_schema(string_schema())));
    fields.emplace("title", describe_field("The title Dynamic Sources match against.",
                                           nullable_schema(string_schema())));
    json::Value record =
        schema_with_title("DynamicState", object_schema(std::move(fields), {"category", "title"}));
    return record;
}

json::Value avatars_state_record() {
    json::Object fields;
    fields.emplace("feature", describe_field("Avatars is turned on (Settings › Advanced › "
                                             "Avatars). Off, no pairing runs and items is empty.",
                                             boolean_schema()));
    fields.emplace("items", describe_field("Each lip-sync pairing by id: a voice in Studio moving "
                                           "an avatar's mouth in an avatar app.",
                                           map_schema(avatar_pairing_record())));
    json::Value record =
        schema_with_title("AvatarsState", object_schema(std::move(fields), {"feature", "items"}));
    return record;
}

json::Value avatar_pairing_record() {
    json::Object fields;
    fields.emplace("name", string_schema());
    fields.emplace("enabled", describe_field("Turned on (avatar.lipsync).", boolean_schema()));
    fields.emplace(
        "state",
        describe_field("What it's doing: off, sending, muted (the source is muted), waiting (the "
                       "source isn't capturing or in a scene), no_source (not in this collection), "
                       "resolving, unknown_host, error, invalid.",
                       string_schema()));
    fields.emplace("source",
                   describe_field("The audio source whose voice it follows (id), once found.",
                                  nullable_schema(string_schema())));
    fields.emplace("source_name", describe_field("That source's name.", string_schema()));
    fields.emplace("target",
                   describe_field("Where it sends: the avatar app's host:port.", string_schema()));
    fields.emplace("protocol", describe_field("How: vmc (VMC, OSC over UDP).", string_schema()));
    json::Value record = schema_with_title(
        "AvatarPairing", object_schema(std::move(fields), {"name", "enabled", "state", "source",
                                                           "source_name", "target", "protocol"}));
    return record;
}

json::Value variables_state_record() {
    json::Object fields;
    fields.emplace(
        "items",
        describe_field("Each automation variable by name (what {var:name} shows in a text layer).",
                       map_schema(variable_record())));
    json::Value record =
        schema_with_title("VariablesState", object_schema(std::move(fields), {"items"}));
    return record;
}

json::Value variable_record() {
    json::Object fields;
    fields.emplace("value", string_schema());
    json::Value record = schema_with_title("Variable", object_schema(std::move(fields), {"value"}));
    return record;
}

}  // namespace

json::Value items_state_schema(json::Value record) {
    return object_schema({{"items", map_schema(std::move(record))}}, {"items"});
}

json::Value clip_wall_schema() {
    return clip_wall_record();
}

json::Value transition_summary_schema() {
    json::Object fields;
    fields.emplace("type",
                   describe_field("cut, fade, fade_to_color, slide, swipe, luma_wipe, move, effect, "
                                  "shader, pack or stinger.",
                                  string_schema()));
    fields.emplace("name", describe_field("Its saved name, else its type's (or effect's, or pack "
                                           "transition's) name.",
                                           string_schema()));
    fields.emplace("duration_ms", describe_field("How long it takes; a stinger lasts as long as its video.",
                                                  integer_schema()));
    fields.emplace("reverse", describe_field("Whether it plays backward with its pictures swapped.",
                                             boolean_schema()));
    return schema_with_title(
        "TransitionSummary",
        object_schema(std::move(fields), {"type", "name", "duration_ms", "reverse"}));
}

json::Value timer_schema() {
    json::Object fields;
    fields.emplace("mode",
                   schema_with_title("TimerMode", string_enum_schema({"countdown", "count_up"})));
    fields.emplace("text", describe_field("What it shows now (\"1:04:59\", or its words for zero "
                                          "once a countdown is done).",
                                          string_schema()));
    fields.emplace("running", describe_field("It's counting.", boolean_schema()));
    fields.emplace("finished", describe_field("A countdown that reached zero.", boolean_schema()));
    fields.emplace("value_ms",
                   describe_field("The time it holds now: what's left (a countdown) or how long "
                                  "it's run (a stopwatch), in ms.",
                                  integer_schema()));
    fields.emplace("duration_ms", describe_field("Its starting time, in ms.", integer_schema()));
    fields.emplace("ends_at_ms",
                   describe_field("A running countdown: when it reaches zero (Unix ms); null "
                                  "otherwise.",
                                  nullable_schema(integer_schema())));
    fields.emplace("started_at_ms",
                   describe_field("A running stopwatch: the moment it counts from (Unix ms); null "
                                  "otherwise.",
                                  nullable_schema(integer_schema())));
    return schema_with_title(
        "Timer",
        object_schema(std::move(fields), {"mode", "text", "running", "finished", "value_ms",
                                          "duration_ms", "ends_at_ms", "started_at_ms"}));
}

json::Value stream_info_schema() {
    json::Object category;
    category.emplace("name", string_schema());
    category.emplace("slug", describe_field("Its Orbisk slug, when it has one.", string_schema()));
    category.emplace("art", describe_field("A link to its box art, when known.", string_schema()));
    category.emplace("game", describe_field("Known to be a game.", boolean_schema()));
    json::Object fields;
    fields.emplace("title", string_schema());
    fields.emplace("category", schema_with_title("StreamCategory",
                                                 object_schema(std::move(category), {"name"})));
    fields.emplace("tags", array_schema(string_schema()));
    return schema_with_title("StreamInfo",
                             object_schema(std::move(fields), {"title", "category", "tags"}));
}

json::Value chat_modes_schema() {
    json::Object fields;
    fields.emplace("slow_seconds",
                   describe_field("Slow mode's wait between messages; null while slow mode is off.",
                                  nullable_schema(integer_schema())));
    fields.emplace("followers_only", boolean_schema());
    fields.emplace("subscribers_only", boolean_schema());
    fields.emplace("emote_only", boolean_schema());
    return schema_with_title("ChatModes",
                             object_schema(std::move(fields), {"slow_seconds", "followers_only",
                                                               "subscribers_only", "emote_only"}));
}

json::Value source_settings_schema() {
    const auto value_schema = [] {
        return json::Value(
            json::Object{{"type", json::Array{"number", "boolean", "string", "array"}},
                         {"items", string_schema()}});
    };
    json::Object option;
    option.emplace("value", describe_field("What source.set takes.", string_schema()));
    option.emplace("label", describe_field("As the Inspector shows it.", string_schema()));
    json::Object setting;
    setting.emplace("key",
                    describe_field("What source.set and source.trigger call it.", string_schema()));
    setting.emplace("name", describe_field("Its name for pickers: its label, or for a slot named "
                                           "by its words, \"<words>: <label>\" (\"happy: Toggle "
                                           "expression\").",
                                           string_schema()));
    setting.emplace("label", describe_field("As the Inspector shows it.", string_schema()));
    setting.emplace("group", describe_field("The Inspector heading it's under.", string_schema()));
    setting.emplace("description", string_schema());
    setting.emplace(
        "kind",
        describe_field(
            "toggle: on or off (source.set true, false or \"toggle\"); trigger: fires an action "
            "(source.trigger), holds no value; number and integer: min to max (step: the "
            "Inspector's step); choice: one of options; color: \"#rrggbb\"; text: words; colors, "
            "sources, path: Studio's own sources' lists and files.",
            schema_with_title(
                "SourceSettingKind",
                string_enum_schema({"toggle", "trigger", "number", "integer", "choice", "color",
                                    "text", "colors", "sources", "path"}))));
    setting.emplace("offered", describe_field("False while it has no name of its own (an "
                                              "expression slot with no expression named): leave "
                                              "it out of pickers.",
                                              boolean_schema()));
    setting.emplace("value", describe_field("Its value now (none for a trigger).", value_schema()));
    setting.emplace("default",
                    describe_field("What it is when nothing is stored.", value_schema()));
    setting.emplace("min", number_schema());
    setting.emplace("max", number_schema());
    setting.emplace("step", number_schema());
    setting.emplace("max_length", describe_field("A text setting's longest value, in characters.",
                                                 number_schema()));
    setting.emplace("unit", describe_field("degrees, seconds, milliseconds, db, hz, percent, "
                                           "fraction…",
                                           string_schema()));
    setting.emplace("options",
                    describe_field("A choice's options.",
                                   array_schema(schema_with_title(
                                       "SourceSettingOption",
                                       object_schema(std::move(option), {"value", "label"})))));
    json::Value setting_record = schema_with_title(
        "SourceSetting",
        object_schema(std::move(setting), {"key", "name", "label", "kind", "offered"}));

    json::Object plugin;
    plugin.emplace("id", string_schema());
    plugin.emplace("name", string_schema());
    plugin.emplace("version", string_schema());
    json::Object fields;
    fields.emplace("id", uuid_schema());
    fields.emplace("name", string_schema());
    fields.emplace("type", describe_field("Its source type (tandra.aurora, "
                                          "plugin.tandra.avatars/avatar).",
                                          string_schema()));
    fields.emplace("from",
                   describe_field("studio: a source Studio makes itself; plugin: a plugin's.",
                                  schema_with_title("SourceSettingsFrom",
                                                    string_enum_schema({"studio", "plugin"}))));
    fields.emplace("plugin",
                   describe_field("The plugin it comes from.",
                                  schema_with_title("SourceSettingsPlugin",
                                                    object_schema(std::move(plugin), {"id"}))));
    fields.emplace(
        "type_name",
        describe_field("The plugin's name for the source type (\"Avatar\").", string_schema()));
    fields.emplace("loaded", describe_field("False until the source's plugin has loaded (its "
                                            "settings are empty until then).",
                                            boolean_schema()));
    fields.emplace("settings",
                   describe_field("In Inspector order.", array_schema(std::move(setting_record))));
    json::Value record = schema_with_title(
        "SourceSettings",
        object_schema(std::move(fields), {"id", "name", "type", "from", "loaded", "settings"}));
    return describe_field(
        "Every source with settings a controller can change: Studio's own (an Aurora, a blur box) "
        "and plugins' sources (the properties each plugin made automatable: an avatar's "
        "expressions, its camera, its outfit). Pick a source, pick a setting, then source.set (a "
        "value) or source.trigger (a trigger).",
        schema_with_title("SourceSettingsState",
                          object_schema({{"items", describe_field("By source id.",
                                                                  map_schema(std::move(record)))}},
                                        {"items"})));
}

json::Value state_schema() {
    const auto items = [](std::string_view title, json::Value record) {
        return schema_with_title(title, items_state_schema(std::move(record)));
    };
    json::Object topics;
    topics.emplace("scenes", scenes_state_record());
    topics.emplace("layers", items("LayersState", layer_record()));
    topics.emplace("filters", items("FiltersState", effect_record()));
    topics.emplace("audio", items("AudioState", audio_input_record()));
    topics.emplace("audio_groups", items("AudioGroupsState", audio_group_record()));
    topics.emplace("quillet", quillet_state_record());
    topics.emplace("sources", items("SourcesState", source_record()));
    topics.emplace("automations", items("AutomationsState", automation_record()));
    topics.emplace("stream", stream_state_record());
    topics.emplace("record", record_state_record());
    topics.emplace("replay", replay_state_record());
    topics.emplace("media", items("MediaState", media_playback_record()));
    topics.emplace("web", items("WebState", web_page_record()));
    topics.emplace("vcam", vcam_state_record());
    topics.emplace("ndi", ndi_state_record());
    topics.emplace("destinations", destinations_state_record());
    topics.emplace("stats", stats_state_record());
    topics.emplace("meters", items("MetersState", meter_levels_record()));
    topics.emplace("chat", chat_state_record());
    topics.emplace("activity", activity_state_record());
    topics.emplace("stream_info", schema_with_title("StreamInfoState", stream_info_schema()));
    topics.emplace("dynamic", dynamic_state_record());
    topics.emplace("avatars", avatars_state_record());
    topics.emplace("source_settings", source_settings_schema());
    topics.emplace("app_volume", app_volume_state_record());
    topics.emplace("variables", variables_state_record());
    topics.emplace("transitions", transitions_state_record());
    topics.emplace("collections", collections_state_schema());
    topics.emplace("gpus", gpus_state_record());
    topics.emplace("network", network_state_record());
    topics.emplace("update", update_state_schema());
    topics.emplace("theme", theme_state_schema());
    return topics;
}

}  // namespace tandra::control

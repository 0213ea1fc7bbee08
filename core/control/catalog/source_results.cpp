// The result schemas of the source methods.

#include "control/catalog/result_records.h"

namespace tandra::control::result_records {

json::Value source_set_result() {
    json::Object fields;
    fields.emplace("source", described("The source's id.", uuid_schema()));
    fields.emplace("setting", string_schema());
    fields.emplace("value", described("The value it was set to; sources as a list of ids, a "
                                      "palette as its colors, a color as \"#rrggbb\".",
                                      setting_value_schema()));
    return object_schema(std::move(fields), {"source", "setting", "value"});
}

json::Value source_trigger_result() {
    json::Object fields;
    fields.emplace("source", described("The source's id.", uuid_schema()));
    fields.emplace("setting", string_schema());
    fields.emplace("name", described("The trigger's name, as pickers show it.", string_schema()));
    return object_schema(std::move(fields), {"source", "setting", "name"});
}

json::Value source_copy_settings_result() {
    json::Object fields;
    fields.emplace("from", described("The source copied from.", uuid_schema()));
    fields.emplace("to", described("The source pasted onto.", uuid_schema()));
    fields.emplace("changed",
                   described("The settings that changed on it.", array_schema(string_schema())));
    fields.emplace("kept",
                   described("The settings each source of its kind keeps its own (never copied).",
                             array_schema(string_schema())));
    return object_schema(std::move(fields), {"from", "to", "changed", "kept"});
}

json::Value source_record_separately_result() {
    json::Object fields;
    fields.emplace("source", uuid_schema());
    fields.emplace("enabled", boolean_schema());
    fields.emplace("audio", string_enum_schema({"none", "source"}));
    fields.emplace("cap_canvas", boolean_schema());
    return object_schema(std::move(fields), {"source", "enabled", "audio", "cap_canvas"});
}

json::Value text_set_result() {
    json::Object fields;
    fields.emplace("source", described("The text source's id.", uuid_schema()));
    fields.emplace("text", string_schema());
    return object_schema(std::move(fields), {"source", "text"});
}

json::Value web_reload_result() {
    json::Object fields;
    fields.emplace("source", described("The web page source's id.", uuid_schema()));
    fields.emplace("reloaded",
                   described("True if it was asked to load again (its page is open); false if it "
                             "isn't (not shown yet, or not a web page source).",
                             boolean_schema()));
    return object_schema(std::move(fields), {"source", "reloaded"});
}

json::Value source_freeze_result() {
    json::Object fields;
    fields.emplace("source", described("The source's or scene's id.", uuid_schema()));
    fields.emplace("frozen", described("Whether it's held on a still now.", boolean_schema()));
    return object_schema(std::move(fields), {"source", "frozen"});
}

json::Value source_freeze_still_result() {
    json::Object fields;
    fields.emplace(
        "source",
        described("The id of the picture source showing the still (new, or the one asked for).",
                  uuid_schema()));
    fields.emplace("path", described("Where the still is kept: a tandra-still: name (in memory), "
                                     "or the PNG saved with save_to.",
                                     string_schema()));
    fields.emplace("width", described("Its width in pixels.", integer_schema()));
    fields.emplace("height", described("Its height in pixels.", integer_schema()));
    return object_schema(std::move(fields), {"source", "path", "width", "height"});
}

json::Value source_remove_from_all_scenes_result() {
    json::Object fields;
    fields.emplace("source", described("The source's id.", uuid_schema()));
    fields.emplace("deleted",
                   described("True when the source itself was deleted too.", boolean_schema()));
    fields.emplace("layers_removed",
                   described("Layers removed, on every scene and canvas.", integer_schema()));
    fields.emplace("automations_turned_off",
                   described("Automations turned off because they used it.", integer_schema()));
    return object_schema(std::move(fields),
                         {"source", "deleted", "layers_removed", "automations_turned_off"});
}

json::Value source_delete_everywhere_result() {
    json::Object fields;
    fields.emplace("source", described("The source's id.", uuid_schema()));
    fields.emplace("deleted",
                   described("True when the source itself was deleted too.", boolean_schema()));
    fields.emplace("layers_removed",
                   described("Layers removed, on every scene and canvas.", integer_schema()));
    fields.emplace("automations_turned_off",
                   described("Automations turned off because they used it.", integer_schema()));
    return object_schema(std::move(fields),
                         {"source", "deleted", "layers_removed", "automations_turned_off"});
}

json::Value source_merge_result() {
    json::Object fields;
    fields.emplace("keep", described("The id of the source kept.", uuid_schema()));
    fields.emplace("merged", described("The ids of the sources merged into it (now deleted).",
                                       array_schema(uuid_schema())));
    fields.emplace("layers_repointed",
                   described("Layers that now show the kept source.", integer_schema()));
    return object_schema(std::move(fields), {"keep", "merged", "layers_repointed"});
}

json::Value mirror_show_result() {
    json::Object fields;
    fields.emplace("mirror", described("The Mirror's id.", uuid_schema()));
    fields.emplace("shows", described("The id of the source it shows now, or null for nothing.",
                                      nullable_schema(uuid_schema())));
    return object_schema(std::move(fields), {"mirror", "shows"});
}

json::Value capture_targets_result() {
    json::Object fields;
    fields.emplace("source", described("The capture's id.", uuid_schema()));
    fields.emplace("kind",
                   described("What it captures.",
                             titled_enum_schema("CaptureKind", {"display", "window", "game"})));
    fields.emplace(
        "chooser",
        described("Who picks: list, from these targets; system, the desktop's own dialog (Linux on "
                  "Wayland), so a display or window capture has only @choose.",
                  titled_enum_schema("CaptureChooser", {"list", "system"})));
    fields.emplace("screens_only",
                   described("The desktop's dialog shares whole screens only.", boolean_schema()));
    fields.emplace("current", described("The id of the target it shows now, or null.",
                                        nullable_schema(string_schema())));
    fields.emplace("targets", array_schema(capture_target_schema()));
    return schema_with_title(
        "CaptureTargets", object_schema(std::move(fields), {"source", "kind", "chooser",
                                                            "screens_only", "current", "targets"}));
}

json::Value capture_target_schema() {
    json::Object fields;
    fields.emplace(
        "id",
        described(
            "What capture.set takes: a display's id, a window's saved form, @front or @choose.",
            string_schema()));
    fields.emplace("name", described("As the Capture menu shows it.", string_schema()));
    fields.emplace("group",
                   described("Where the menu lists it.",
                             titled_enum_schema("CaptureGroup", {"displays", "front", "games",
                                                                 "windows", "choose"})));
    fields.emplace("current", described("The one it shows now.", boolean_schema()));
    fields.emplace("missing",
                   described("Chosen before but not connected or open now.", boolean_schema()));
    fields.emplace("display", described("A display's own name.", string_schema()));
    fields.emplace("width", integer_schema());
    fields.emplace("height", integer_schema());
    fields.emplace("x", integer_schema());
    fields.emplace("y", integer_schema());
    fields.emplace("primary", boolean_schema());
    fields.emplace("position", described("Where a display sits among the others: left, right, "
                                         "middle, top, bottom, top left... (empty with one).",
                                         string_schema()));
    fields.emplace("title", described("A window's title.", string_schema()));
    fields.emplace("exe", described("The program's file name.", string_schema()));
    fields.emplace("class", string_schema());
    fields.emplace("game", described("Why a window counts as a game (installed from a game "
                                     "library, captured before), or null.",
                                     nullable_schema(string_schema())));
    return schema_with_title("CaptureTarget",
                             object_schema(std::move(fields), {"id", "name", "group", "current"}));
}

json::Value capture_set_result() {
    json::Object fields;
    fields.emplace("source", described("The capture's id.", uuid_schema()));
    fields.emplace("target", described("The target it was switched to.", string_schema()));
    fields.emplace("name", described("The target, as the Capture menu shows it.", string_schema()));
    return object_schema(std::move(fields), {"source", "target", "name"});
}

json::Value media_control_result() {
    json::Object fields;
    fields.emplace("source", described("The media source's id.", uuid_schema()));
    fields.emplace("action",
                   described("What was asked; null for a seek or a jump to an item alone.",
                             nullable_schema(titled_enum_schema(
                                 "MediaAction", {"play", "pause", "toggle", "restart", "stop",
                                                 "next", "previous"}))));
    fields.emplace("seek_ms", described("Where it was asked to seek to, if it was.",
                                        nullable_schema(integer_schema())));
    fields.emplace("item",
                   described("The playlist item it was asked to jump straight to, if it was.",
                             nullable_schema(integer_schema())));
    fields.emplace("status", described("Its playback when asked (before the change, which follows "
                                       "in the media topic); null before it's been opened.",
                                       nullable_schema(media_status_schema())));
    return object_schema(std::move(fields), {"source", "action", "seek_ms", "item", "status"});
}

json::Value media_speed_result() {
    json::Object fields;
    fields.emplace("source", described("The media source's id.", uuid_schema()));
    fields.emplace("speed",
                   described("How fast it plays now (1 is as the file is).", number_schema()));
    fields.emplace("changed",
                   described("Whether the speed changed (false when it already played at it).",
                             boolean_schema()));
    return object_schema(std::move(fields), {"source", "speed", "changed"});
}

json::Value ndi_senders_result_item() {
    json::Object fields;
    fields.emplace("name",
                   described("Its full name, \"MACHINE (Name)\": what an NDI source is set to.",
                             string_schema()));
    fields.emplace("url", string_schema());
    fields.emplace("machine", string_schema());
    fields.emplace("label", string_schema());
    return object_schema(std::move(fields), {"name", "url", "machine", "label"});
}

json::Value ndi_senders_result() {
    json::Object fields;
    fields.emplace("senders", described("NDI® senders on the network now.",
                                        array_schema(ndi_senders_result_item())));
    return object_schema(std::move(fields), {"senders"});
}

json::Value source_ndi_send_result() {
    json::Object fields;
    fields.emplace("source", described("The source's id.", uuid_schema()));
    fields.emplace("send", titled_enum_schema("NdiSend", {"off", "video_audio", "video", "audio"}));
    return object_schema(std::move(fields), {"source", "send"});
}

}  // namespace tandra::control::result_records

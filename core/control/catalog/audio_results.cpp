// The result schemas of the audio and Quillet methods.

#include "control/catalog/result_records.h"

namespace tandra::control::result_records {

json::Value audio_mute_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("muted", boolean_schema());
    return object_schema(std::move(fields), {"input", "muted"});
}

json::Value audio_volume_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("volume_db", described("The volume in dB; null is silent.",
                                          nullable_schema(number_schema())));
    fields.emplace("volume_percent", described("The fader position, 0 to 100.", number_schema()));
    return object_schema(std::move(fields), {"input", "volume_db", "volume_percent"});
}

json::Value audio_track_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("track", described("1 to 6.", integer_schema()));
    fields.emplace("on", described("On the track now.", boolean_schema()));
    return object_schema(std::move(fields), {"input", "track", "on"});
}

json::Value audio_monitor_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("monitor", titled_enum_schema("MonitorMode",
                                                 {"off", "monitor_only", "monitor_and_output"}));
    return object_schema(std::move(fields), {"input", "monitor"});
}

json::Value audio_monitor_when_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("when", titled_enum_schema("MonitorWhen", {"setting", "always", "on_air"}));
    return object_schema(std::move(fields), {"input", "when"});
}

json::Value audio_monitor_bus_result() {
    json::Object fields;
    fields.emplace("bus", integer_schema());
    fields.emplace("device", nullable_schema(string_schema()));
    fields.emplace("volume", number_schema());
    fields.emplace("enabled", boolean_schema());
    return object_schema(std::move(fields), {"bus", "device", "volume", "enabled"});
}

json::Value audio_monitor_send_result() {
    json::Object fields;
    fields.emplace("input", uuid_schema());
    fields.emplace("bus", integer_schema());
    fields.emplace("level", number_schema());
    return object_schema(std::move(fields), {"input", "bus", "level"});
}

json::Value audio_app_volume_result() {
    json::Object fields;
    fields.emplace(
        "input",
        described("The application-audio source's id; null when the app was named by executable.",
                  nullable_schema(uuid_schema())));
    fields.emplace("executable", described("The app's executable file name, such as Discord.exe.",
                                           string_schema()));
    fields.emplace(
        "volume_percent",
        described("Windows' volume for the app now, 0 to 100 as its Volume Mixer shows it.",
                  percent_schema()));
    fields.emplace("muted", described("Windows' mute for the app now.", boolean_schema()));
    fields.emplace(
        "sessions",
        described("The app's audio sessions on this computer's outputs (each took the change).",
                  integer_schema()));
    fields.emplace("processes",
                   described("Its running processes with a session.", integer_schema()));
    fields.emplace("outputs", described("The outputs it plays on, the default one first.",
                                        array_schema(string_schema())));
    fields.emplace(
        "stream_keeps_level",
        described("Whether the source keeps capturing the app at its full level whatever this "
                  "volume; false when what viewers hear follows it; null when no source was named.",
                  nullable_schema(boolean_schema())));
    return object_schema(std::move(fields),
                         {"input", "executable", "volume_percent", "muted", "sessions", "processes",
                          "outputs", "stream_keeps_level"});
}

json::Value quillet_visibility_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("visibility", titled_enum_schema("QuilletVisibility",
                                                    {"public", "public_drop_vod", "hidden_keep_vod",
                                                     "hidden_drop_vod", "not_sent"}));
    return object_schema(std::move(fields), {"input", "visibility"});
}

json::Value quillet_viewer_start_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("volume_percent",
                   described("Where viewers' slider starts, 0 to 100.", number_schema()));
    fields.emplace("muted", described("It starts muted.", boolean_schema()));
    return object_schema(std::move(fields), {"input", "volume_percent", "muted"});
}

json::Value quillet_stem_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("stem", boolean_schema());
    return object_schema(std::move(fields), {"input", "stem"});
}

json::Value quillet_group_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("group", described("The folder or send it's in now (null for none).",
                                      nullable_schema(uuid_schema())));
    return object_schema(std::move(fields), {"input", "group"});
}

json::Value quillet_slider_order_result() {
    json::Object fields;
    fields.emplace("input", described("The source's id.", uuid_schema()));
    fields.emplace("order", described("Its place now (0 = automatic).", integer_schema()));
    return object_schema(std::move(fields), {"input", "order"});
}

json::Value quillet_transitions_result() {
    json::Object fields;
    fields.emplace("visibility", titled_enum_schema("QuilletVisibility",
                                                    {"public", "public_drop_vod", "hidden_keep_vod",
                                                     "hidden_drop_vod", "not_sent"}));
    fields.emplace("has_stinger",
                   described("The collection has a stinger now (without one this waits for one).",
                             boolean_schema()));
    return object_schema(std::move(fields), {"visibility", "has_stinger"});
}

json::Value quillet_smart_defaults_result() {
    json::Object fields;
    fields.emplace("changed", described("Choices and folders changed.", integer_schema()));
    fields.emplace("folders_made", described("Folders made.", integer_schema()));
    return object_schema(std::move(fields), {"changed", "folders_made"});
}

json::Value quillet_create_group_result() {
    json::Object fields;
    fields.emplace("group", described("The folder's or send's id.", uuid_schema()));
    fields.emplace("name", string_schema());
    return object_schema(std::move(fields), {"group", "name"});
}

json::Value quillet_update_group_result() {
    json::Object fields;
    fields.emplace("group", described("The folder's or send's id.", uuid_schema()));
    fields.emplace("name", string_schema());
    return object_schema(std::move(fields), {"group", "name"});
}

json::Value quillet_delete_group_result() {
    json::Object fields;
    fields.emplace("group", described("The id it had.", uuid_schema()));
    return object_schema(std::move(fields), {"group"});
}

json::Value quillet_send_with_result() {
    json::Object fields;
    fields.emplace("protocol",
                   described("How Studio sends to Orbisk now.",
                             titled_enum_schema("OrbiskProtocol", {"whip", "quillet"})));
    fields.emplace("layers", described("Qualities over Quillet (null = the default, 2).",
                                       nullable_schema(integer_schema())));
    return object_schema(std::move(fields), {"protocol", "layers"});
}

json::Value quillet_sliders_result() {
    json::Object fields;
    fields.emplace("sliders_used", integer_schema());
    fields.emplace("slider_limit", integer_schema());
    return object_schema(std::move(fields), {"sliders_used", "slider_limit"});
}

}  // namespace tandra::control::result_records

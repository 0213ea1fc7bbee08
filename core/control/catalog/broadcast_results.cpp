// The result schemas of the streaming, destination, raid, caption and stream-info methods.

#include "control/catalog/result_records.h"

namespace tandra::control::result_records {

json::Value stream_golive_result() {
    json::Object fields;
    fields.emplace("live", described("On while live.", boolean_schema()));
    fields.emplace("changed", described("False when it was already so: the press changed nothing.",
                                        boolean_schema()));
    fields.emplace("result",
                   described("What the output reported, when it changed.", output_report_schema()));
    fields.emplace("started",
                   described("Already live: the destinations it started now, beside the others.",
                             array_schema(string_schema())));
    fields.emplace(
        "already_live",
        described("Already live: the destinations asked for that were going out already.",
                  array_schema(string_schema())));
    fields.emplace("failed",
                   described("Already live: the destinations that didn't start, with why.",
                             map_schema(string_schema())));
    return object_schema(std::move(fields), {"live", "changed"});
}

json::Value stream_stop_result() {
    json::Object fields;
    fields.emplace("live", described("On while live.", boolean_schema()));
    fields.emplace("changed", described("False when it was already so: the press changed nothing.",
                                        boolean_schema()));
    fields.emplace("result",
                   described("What the output reported, when it changed.", output_report_schema()));
    return object_schema(std::move(fields), {"live", "changed"});
}

json::Value destination_select_result() {
    json::Object fields;
    fields.emplace("selected", described("The id of the selected destination.", string_schema()));
    return object_schema(std::move(fields), {"selected"});
}

json::Value destination_start_result() {
    json::Object fields;
    fields.emplace("destination", described("The destination's id.", string_schema()));
    fields.emplace("live", described("On: the stream is going out.", boolean_schema()));
    fields.emplace("changed", described("False when it was going to this destination already.",
                                        boolean_schema()));
    fields.emplace("started",
                   described("The destinations it started.", array_schema(string_schema())));
    fields.emplace("already_live", described("The destinations that were going out already.",
                                             array_schema(string_schema())));
    fields.emplace("failed", described("The destinations that didn't start, with why.",
                                       map_schema(string_schema())));
    fields.emplace("result", described("What the output reported.", output_report_schema()));
    return object_schema(std::move(fields), {"destination", "live", "changed"});
}

json::Value destination_stop_result() {
    json::Object fields;
    fields.emplace("destination", described("The destination's id.", string_schema()));
    fields.emplace("live", described("Whether the stream goes to this destination now (false).",
                                     boolean_schema()));
    fields.emplace("changed",
                   described("False when it wasn't going to this destination.", boolean_schema()));
    fields.emplace("result", described("Its final status.", output_report_schema()));
    return object_schema(std::move(fields), {"destination", "live", "changed"});
}

json::Value destination_reconnect_result() {
    json::Object fields;
    fields.emplace("destination", described("The destination's id.", string_schema()));
    fields.emplace(
        "reconnecting",
        described("On: its connection was dropped and it's publishing again.", boolean_schema()));
    fields.emplace("changed", described("False when the stream wasn't going to this destination.",
                                        boolean_schema()));
    fields.emplace("result", described("What the output reported.", output_report_schema()));
    return object_schema(std::move(fields), {"destination", "reconnecting", "changed"});
}

json::Value destination_audio_result() {
    json::Object fields;
    fields.emplace("destination", described("The destination's id.", string_schema()));
    fields.emplace("audio_mix", described("What it sends now, from its next go live: full or "
                                          "vod_safe (without Live-only sources).",
                                          titled_enum_schema("AudioMix", {"full", "vod_safe"})));
    fields.emplace("changed", described("Whether this changed it.", boolean_schema()));
    return object_schema(std::move(fields), {"destination", "audio_mix", "changed"});
}

json::Value raid_targets_result() {
    json::Object fields;
    fields.emplace("platform", described("Where they're live.", string_schema()));
    fields.emplace("targets", described("Who's live, most watched first.",
                                        array_schema(raid_target_schema())));
    return object_schema(std::move(fields), {"platform", "targets"});
}

json::Value captions_send_result() {
    json::Object fields;
    fields.emplace("delivered", described("Something live or recording took it (false: dropped).",
                                          boolean_schema()));
    fields.emplace("encodes", described("How many encodes took it (a vertical canvas is its own).",
                                        integer_schema()));
    fields.emplace("rows", described("Caption lines the text made.", integer_schema()));
    fields.emplace("cleared",
                   described("It was empty: the captions were cleared.", boolean_schema()));
    return object_schema(std::move(fields), {"delivered", "encodes", "rows", "cleared"});
}

json::Value streaminfo_apply_result() {
    json::Object fields;
    fields.emplace("record", described("Studio's stream info now.", stream_info_schema()));
    fields.emplace("results", described("Each platform's result, by platform.",
                                        map_schema(platform_result_schema())));
    return object_schema(std::move(fields), {"record", "results"});
}

}  // namespace tandra::control::result_records

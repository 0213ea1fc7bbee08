// The result schemas of the recording, replay, virtual camera, NDI and screenshot methods.

#include "control/catalog/result_records.h"

namespace tandra::control::result_records {

json::Value record_start_result() {
    json::Object fields;
    fields.emplace("recording", described("On while recording.", boolean_schema()));
    fields.emplace("changed", described("False when it was already so: the press changed nothing.",
                                        boolean_schema()));
    fields.emplace("result",
                   described("What the output reported, when it changed.", output_report_schema()));
    return object_schema(std::move(fields), {"recording", "changed"});
}

json::Value record_pause_result() {
    json::Object fields;
    fields.emplace("paused", described("On while the recording is paused.", boolean_schema()));
    fields.emplace("changed", described("False when it was already so: the press changed nothing.",
                                        boolean_schema()));
    return object_schema(std::move(fields), {"paused", "changed"});
}

json::Value replay_save_result() {
    json::Object fields;
    fields.emplace("path", described("Where the replay was saved.", string_schema()));
    fields.emplace("seconds", described("Its length.", number_schema()));
    fields.emplace("bytes", described("Its size.", integer_schema()));
    fields.emplace("frames", described("Video frames in it.", integer_schema()));
    fields.emplace("vertical_path", described("The portrait file when both canvases were saved.",
                                              nullable_schema(string_schema())));
    return schema_with_title("SavedReplay",
                             object_schema(std::move(fields), {"path", "seconds", "bytes"}));
}

json::Value vcam_source_result() {
    json::Object fields;
    fields.emplace("source", described("What the virtual camera sends now: on_air or scene.",
                                       titled_enum_schema("VcamSource", {"on_air", "scene"})));
    fields.emplace("scene",
                   described("The id of the scene it sends; null while it sends what's on air.",
                             nullable_schema(uuid_schema())));
    fields.emplace("name", described("That scene's name.", nullable_schema(string_schema())));
    return object_schema(std::move(fields), {"source", "scene", "name"});
}

json::Value output_screenshot_result() {
    json::Object fields;
    fields.emplace("path",
                   described("Where the picture was saved (with of captures, the first one).",
                             string_schema()));
    fields.emplace(
        "paths",
        described(
            "Every file saved: one, or one per capture showing (left to right) with of captures.",
            array_schema(string_schema())));
    return object_schema(std::move(fields), {"path", "paths"});
}

}  // namespace tandra::control::result_records

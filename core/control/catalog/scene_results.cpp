// The result schemas of the scene and transition methods.

#include "control/catalog/result_records.h"

namespace tandra::control::result_records {

json::Value scene_switch_result() {
    json::Object fields;
    fields.emplace("scene", described("The id of the scene on air now.", uuid_schema()));
    fields.emplace("name", described("Its name.", nullable_schema(string_schema())));
    fields.emplace("transition",
                   described("The transition this switch played, when it was given one of its own.",
                             transition_summary_schema()));
    return object_schema(std::move(fields), {"scene", "name"});
}

json::Value scene_next_result() {
    json::Object fields;
    fields.emplace("scene", described("The id of the scene on air now.", uuid_schema()));
    fields.emplace("name", described("Its name.", nullable_schema(string_schema())));
    return object_schema(std::move(fields), {"scene", "name"});
}

json::Value scene_previous_result() {
    json::Object fields;
    fields.emplace("scene", described("The id of the scene on air now.", uuid_schema()));
    fields.emplace("name", described("Its name.", nullable_schema(string_schema())));
    return object_schema(std::move(fields), {"scene", "name"});
}

json::Value scene_preview_result() {
    json::Object fields;
    fields.emplace("preview", described("The id of the scene in preview.", uuid_schema()));
    fields.emplace("name", nullable_schema(string_schema()));
    fields.emplace("studio_mode",
                   described("Always true: previewing turns studio mode on.", boolean_schema()));
    return object_schema(std::move(fields), {"preview", "name", "studio_mode"});
}

json::Value studio_take_result() {
    json::Object fields;
    fields.emplace("program", described("The id of the scene now on air.", uuid_schema()));
    fields.emplace("transition",
                   described("The transition it plays.", transition_summary_schema()));
    return object_schema(std::move(fields), {"program", "transition"});
}

json::Value studio_mode_result() {
    json::Object fields;
    fields.emplace("studio_mode", boolean_schema());
    return object_schema(std::move(fields), {"studio_mode"});
}

json::Value scene_refresh_result_item() {
    json::Object fields;
    fields.emplace("source", uuid_schema());
    fields.emplace("error", string_schema());
    return object_schema(std::move(fields), {"source", "error"});
}

json::Value scene_refresh_result() {
    json::Object fields;
    fields.emplace("scene", described("The id of the scene refreshed.", uuid_schema()));
    fields.emplace("reloaded",
                   described("The web page sources reloaded (each once, nested scenes included).",
                             array_schema(uuid_schema())));
    fields.emplace(
        "reconnected",
        described("Device sources (cameras, capture cards, audio devices) that were reconnected.",
                  array_schema(uuid_schema())));
    fields.emplace("still_stalled",
                   described("Device sources that were tried and couldn't reconnect.",
                             array_schema(scene_refresh_result_item())));
    return object_schema(std::move(fields), {"scene", "reloaded", "reconnected", "still_stalled"});
}

json::Value vertical_pin_result() {
    json::Object fields;
    fields.emplace("pinned", described("The id of the scene the vertical canvas is pinned to; null "
                                       "while it follows the scene on air.",
                                       nullable_schema(uuid_schema())));
    fields.emplace("name", described("That scene's name.", nullable_schema(string_schema())));
    return object_schema(std::move(fields), {"pinned", "name"});
}

json::Value vertical_remove_layout_result() {
    json::Object fields;
    fields.emplace("removed", described("The ids of the scenes whose vertical layout was removed.",
                                        array_schema(uuid_schema())));
    fields.emplace("layers_removed",
                   described("Vertical layers removed with them.", integer_schema()));
    fields.emplace("links_cleared",
                   described("Horizontal layers that were linked to one of them (now not linked).",
                             integer_schema()));
    fields.emplace(
        "sources_deleted",
        described("Sources deleted because nothing uses them any more.", integer_schema()));
    return object_schema(std::move(fields),
                         {"removed", "layers_removed", "links_cleared", "sources_deleted"});
}

json::Value transition_set_result() {
    json::Object fields;
    fields.emplace("transition",
                   described("The default transition now.", transition_summary_schema()));
    return object_schema(std::move(fields), {"transition"});
}

json::Value transition_wait_result() {
    json::Object fields;
    fields.emplace("waited_ms", described("How long it waited.", integer_schema()));
    fields.emplace("played",
                   described("Whether a transition played while it waited.", boolean_schema()));
    return object_schema(std::move(fields), {"waited_ms", "played"});
}

json::Value scene_transition_override_result() {
    json::Object fields;
    fields.emplace("scene", described("The scene's id.", uuid_schema()));
    fields.emplace("from", described("The scene or section (divider) id the transition is for, "
                                     "when from was given; null for the scene's own.",
                                     nullable_schema(uuid_schema())));
    fields.emplace("transition", described("Its own transition now (or, with from, that one's); "
                                           "null when the default (or the scene's own) plays.",
                                           nullable_schema(transition_summary_schema())));
    return object_schema(std::move(fields), {"scene", "from", "transition"});
}

}  // namespace tandra::control::result_records

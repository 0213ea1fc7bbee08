// The result schemas of the layer and effect methods.

#include "control/catalog/result_records.h"

namespace tandra::control::result_records {

json::Value layer_visibility_result() {
    json::Object fields;
    fields.emplace("layer", described("The layer's id.", uuid_schema()));
    fields.emplace("visible", boolean_schema());
    return object_schema(std::move(fields), {"layer", "visible"});
}

json::Value layer_restart_result() {
    json::Object fields;
    fields.emplace("layer", described("The layer's id.", uuid_schema()));
    fields.emplace("visible", boolean_schema());
    return object_schema(std::move(fields), {"layer", "visible"});
}

json::Value layer_clip_result() {
    json::Object fields;
    fields.emplace("layer", described("The layer's id.", uuid_schema()));
    fields.emplace("clipped", boolean_schema());
    return object_schema(std::move(fields), {"layer", "clipped"});
}

json::Value layer_freeze_on_air_result() {
    json::Object fields;
    fields.emplace("layer", described("The layer's id.", uuid_schema()));
    fields.emplace("freeze_on_air", boolean_schema());
    return object_schema(std::move(fields), {"layer", "freeze_on_air"});
}

json::Value filter_toggle_result() {
    json::Object fields;
    fields.emplace("filter", described("The effect's id.", uuid_schema()));
    fields.emplace("enabled", boolean_schema());
    return object_schema(std::move(fields), {"filter", "enabled"});
}

json::Value layer_opacity_result() {
    json::Object fields;
    fields.emplace("layer", described("The layer's id.", uuid_schema()));
    fields.emplace("opacity", described("Its opacity now, 0 to 100.", number_schema()));
    return object_schema(std::move(fields), {"layer", "opacity"});
}

json::Value layer_nudge_result() {
    json::Object fields;
    fields.emplace("layer", described("The layer's id.", uuid_schema()));
    fields.emplace("x", described("Where the layer's anchor point ends up, in pixels of the canvas "
                                  "from its frame's left edge.",
                                  number_schema()));
    fields.emplace("y", described("Where the layer's anchor point ends up, in pixels of the canvas "
                                  "from its frame's top edge.",
                                  number_schema()));
    return object_schema(std::move(fields), {"layer", "x", "y"});
}

json::Value layer_glide_result() {
    json::Object fields;
    fields.emplace("layer", described("The layer's id.", uuid_schema()));
    fields.emplace("glide", described("Whether it glides now.", boolean_schema()));
    fields.emplace("path",
                   described("The way it travels now.", string_enum_schema({"straight", "arc"})));
    fields.emplace("bend",
                   described("Its arc's bend now, -1 to 1 (0 when straight).", number_schema()));
    fields.emplace("settle",
                   described("How it comes to rest now.", string_enum_schema({"none", "soft"})));
    return object_schema(std::move(fields), {"layer", "glide", "path", "bend", "settle"});
}

json::Value layer_framing_result() {
    json::Object fields;
    fields.emplace("layer", described("The layer's id.", uuid_schema()));
    fields.emplace("framing", described("The framing's id.", uuid_schema()));
    return object_schema(std::move(fields), {"layer", "framing"});
}

json::Value layer_copy_style_result_item() {
    json::Object fields;
    fields.emplace("part", string_schema());
    fields.emplace("reason", string_schema());
    return object_schema(std::move(fields), {"part", "reason"});
}

json::Value layer_copy_style_result() {
    json::Object fields;
    fields.emplace("from", described("The layer copied from.", uuid_schema()));
    fields.emplace("to", described("The layer pasted onto.", uuid_schema()));
    fields.emplace(
        "pasted",
        described("The parts it took.",
                  array_schema(string_enum_schema({"border", "border_shape", "corners", "effects",
                                                   "crop", "transform", "blend", "transitions"}))));
    fields.emplace("skipped", described("Parts it couldn't take, and why.",
                                        array_schema(layer_copy_style_result_item())));
    return object_schema(std::move(fields), {"from", "to", "pasted", "skipped"});
}

json::Value filter_set_result() {
    json::Object fields;
    fields.emplace("filter", described("The effect's id.", uuid_schema()));
    fields.emplace("setting", string_schema());
    fields.emplace("value",
                   described("The value it was set to (a fade's end); sources as a list of ids.",
                             setting_value_schema()));
    fields.emplace("fade_ms", described("How long the fade takes; null when it was set at once.",
                                        nullable_schema(integer_schema())));
    return object_schema(std::move(fields), {"filter", "setting", "value", "fade_ms"});
}

}  // namespace tandra::control::result_records

// The layer and effect methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry layer_visibility_method() {
    return {
        .id = "layer.visibility",
        .name = "Show or hide a layer",
        .description = "Shows, hides or toggles one layer of a scene.",
        .group = "Layers",
        .params =
            {
                {.name = "layer",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer: its id; or, with scene, its per-scene number "
                                "(scene_item_id) or the name of the source or scene it places.",
                 .choices = "layers"},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description =
                     "The scene the layer is in, when layer is a per-scene number or a name.",
                 .choices = "scenes"},
                {.name = "mode",
                 .kind = kinds::Choice{{"show", "hide", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "Show, hide, or toggle."},
                {.name = "animate",
                 .kind = kinds::Bool{},
                 .required = false,
                 .default_value = ParamDefault{false},
                 .description = "Say it was meant to animate (the layer's own show and hide "
                                "transitions play either way)."},
            },
        .state = StateLink{.topic = "layers",
                           .map = "items",
                           .key_param = "layer",
                           .field = "visible",
                           .shape = "bool",
                           .description = "On while the layer shows."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry layer_restart_method() {
    return {
        .id = "layer.restart",
        .name = "Restart a layer",
        .description =
            "Plays a layer's show again from its start: its show transition, and a video or "
            "animation it shows from its first frame. A hidden layer is shown. (A hide then a "
            "show, however close together, does the same.)",
        .group = "Layers",
        .params =
            {
                {.name = "layer",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer: its id; or, with scene, its per-scene number "
                                "(scene_item_id) or the name of the source or scene it places.",
                 .choices = "layers"},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description =
                     "The scene the layer is in, when layer is a per-scene number or a name.",
                 .choices = "scenes"},
            },
        .state = StateLink{.topic = "layers",
                           .map = "items",
                           .key_param = "layer",
                           .field = "visible",
                           .shape = "bool",
                           .description = "On while the layer shows."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry layer_freeze_on_air_method() {
    return {
        .id = "layer.freeze_on_air",
        .name = "Freeze when its scene comes on air",
        .description =
            "Turns a layer's \"Freeze when this scene comes on air\" setting on, off, or the other "
            "way: while on, the layer shows the picture it had when its scene came on air, and the "
            "same source stays live everywhere else.",
        .group = "Layers",
        .params =
            {
                {.name = "layer",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer: its id; or, with scene, its per-scene number "
                                "(scene_item_id) or the name of the source or scene it places.",
                 .choices = "layers"},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description =
                     "The scene the layer is in, when layer is a per-scene number or a name.",
                 .choices = "scenes"},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On, off, or toggle."},
            },
        .state = StateLink{.topic = "layers",
                           .map = "items",
                           .key_param = "layer",
                           .field = "freeze_on_air",
                           .shape = "bool",
                           .description = "On while the layer's setting is on."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry layer_copy_style_method() {
    return {
        .id = "layer.copy_style",
        .name = "Copy a layer's style to another",
        .description =
            "Gives one layer the look of another, as Copy style and Paste style do: its border "
            "(with or without its colors), corners, effects, crop, size and place, blend or show "
            "and hide transitions. One undo step; parts the other layer can't take are left out.",
        .group = "Layers",
        .params =
            {
                {.name = "from",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer to copy from: its id; or, with scene, its per-scene "
                                "number or the name of what it places.",
                 .choices = "layers"},
                {.name = "to",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer to paste onto, named the same way.",
                 .choices = "layers"},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description =
                     "The scene both layers are in, when they're given by number or name.",
                 .choices = "scenes"},
                {.name = "parts",
                 .kind =
                     kinds::ChoiceList{{"all_style", "border", "border_shape", "corners", "effects",
                                        "crop", "transform", "blend", "transitions"}},
                 .required = false,
                 .description =
                     "What to copy; all_style (everything but size and place) when left out."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry layer_opacity_method() {
    return {
        .id = "layer.opacity",
        .name = "Layer opacity",
        .description =
            "Sets how see-through a layer is, 0 (gone) to 100 (solid), or moves it by a step (for "
            "dials). Its picture, border and glow fade together. Give exactly one of percent or "
            "step.",
        .group = "Layers",
        .params =
            {
                {.name = "layer",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer: its id; or, with scene, its per-scene number "
                                "(scene_item_id) or the name of the source or scene it places.",
                 .choices = "layers"},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description =
                     "The scene the layer is in, when layer is a per-scene number or a name.",
                 .choices = "scenes"},
                {.name = "percent",
                 .kind = kinds::Number{0.0, 100.0, "%"},
                 .required = false,
                 .description = "The opacity, 0 to 100."},
                {.name = "step",
                 .kind = kinds::Number{-100.0, 100.0, "%"},
                 .required = false,
                 .description = "Move the opacity by this much (a dial's turn), within 0 to 100."},
            },
        .state = StateLink{.topic = "layers",
                           .map = "items",
                           .key_param = "layer",
                           .field = "opacity",
                           .shape = "number",
                           .description = "The layer's opacity, 0 to 100."},
        .controllers = {ControllerKind::dial, ControllerKind::key},
    };
}

MethodEntry layer_clip_method() {
    return {
        .id = "layer.clip",
        .name = "Clip to the layer below",
        .description =
            "Turns a layer's \"Clip to layer below\" on, off, or the other way: while on, the "
            "layer shows only where the layer under it has a picture (Photoshop's clipping mask).",
        .group = "Layers",
        .params =
            {
                {.name = "layer",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer: its id; or, with scene, its per-scene number "
                                "(scene_item_id) or the name of the source or scene it places.",
                 .choices = "layers"},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description =
                     "The scene the layer is in, when layer is a per-scene number or a name.",
                 .choices = "scenes"},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On, off, or toggle."},
            },
        .state = StateLink{.topic = "layers",
                           .map = "items",
                           .key_param = "layer",
                           .field = "clipped",
                           .shape = "bool",
                           .description = "On while the layer clips to the one below."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry layer_glide_method() {
    return {
        .id = "layer.glide",
        .name = "A layer's glide in Move transitions",
        .description =
            "Sets how a layer glides in a Move transition, as its Glide in Move transitions, Glide "
            "path, Bend and Settle settings do: whether it glides at all, the way it travels "
            "(straight, or along a gentle arc bowing to one side) and how it comes to rest (soft "
            "rocks it a little as it lands, dying away). Give any of them; the rest stay as they "
            "are.",
        .group = "Layers",
        .params =
            {
                {.name = "layer",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer: its id; or, with scene, its per-scene number "
                                "(scene_item_id) or the name of the source or scene it places.",
                 .choices = "layers"},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description =
                     "The scene the layer is in, when layer is a per-scene number or a name.",
                 .choices = "scenes"},
                {.name = "glide",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "Glide from where it was to where it goes; off, it's at its new "
                                "place from the start."},
                {.name = "path",
                 .kind = kinds::Choice{{"straight", "arc"}},
                 .required = false,
                 .description = "The way it travels: in a straight line, or along an arc."},
                {.name = "bend",
                 .kind = kinds::Number{-1.0, 1.0},
                 .required = false,
                 .description = "How far an arc bows off the straight line and to which side: "
                                "positive to the left of the way it travels (up, as it goes "
                                "right), negative to the right; at 1 its middle is half the "
                                "distance off. Given alone, the path becomes an arc."},
                {.name = "settle",
                 .kind = kinds::Choice{{"none", "soft"}},
                 .required = false,
                 .description = "How it comes to rest: none, or soft (a small rocking and "
                                "breathing that dies away as it lands)."},
            },
        .state = StateLink{.topic = "layers",
                           .map = "items",
                           .key_param = "layer",
                           .field = "glide",
                           .shape = "bool",
                           .description = "On while the layer glides in Move transitions."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry filter_toggle_method() {
    return {
        .id = "filter.toggle",
        .name = "Turn an effect on or off",
        .description = "Turns one effect (filter) on a source or scene on, off, or the other way.",
        .group = "Effects",
        .params =
            {
                {.name = "filter",
                 .kind = kinds::Filter{},
                 .required = true,
                 .description = "The effect: its id, or with owner, its name.",
                 .choices = "filters"},
                {.name = "owner",
                 .kind = kinds::Source{},
                 .required = false,
                 .description = "The source or scene the effect is on, when filter is a name.",
                 .choices = "sources"},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On, off, or toggle."},
            },
        .state = StateLink{.topic = "filters",
                           .map = "items",
                           .key_param = "filter",
                           .field = "enabled",
                           .shape = "bool",
                           .description = "On while the effect is on."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry filter_set_method() {
    return {
        .id = "filter.set",
        .name = "Set an effect's setting",
        .description =
            "Sets one setting of an effect (filter): a number, on or off, a color, a choice or a "
            "file, checked against that effect's own settings (catalog.list has them under "
            "filter_settings). A number can also move by a step (for dials) or fade to its new "
            "value. Give value or step.",
        .group = "Effects",
        .params =
            {
                {.name = "filter",
                 .kind = kinds::Filter{},
                 .required = true,
                 .description = "The effect: its id, or with owner, its name.",
                 .choices = "filters"},
                {.name = "owner",
                 .kind = kinds::Source{},
                 .required = false,
                 .description = "The source or scene the effect is on, when filter is a name.",
                 .choices = "sources"},
                {.name = "setting",
                 .kind = kinds::Text{64},
                 .required = true,
                 .description = "The setting's key, such as opacity or key_color."},
                {.name = "value",
                 .kind = kinds::Json{},
                 .required = false,
                 .description = "The new value: a number, true or false, a color as \"#rrggbb\" or "
                                "\"#rrggbbaa\", a choice's word, a file's full path, or sources (a "
                                "list, by name or id)."},
                {.name = "step",
                 .kind = kinds::Number{-10000.0, 10000.0},
                 .required = false,
                 .description =
                     "Move a number setting by this much (a dial's turn), within its range."},
                {.name = "fade_ms",
                 .kind = kinds::Integer{0, 60000, "ms"},
                 .required = false,
                 .description = "Fade a number setting to its new value over this long; at once "
                                "when left out."},
            },
        .state = StateLink{.topic = "filters",
                           .map = "items",
                           .key_param = "filter",
                           .field = "settings",
                           .index_param = "setting",
                           .shape = "any",
                           .description = "The setting's value now."},
        .controllers = {ControllerKind::key, ControllerKind::dial},
    };
}

MethodEntry layer_framing_method() {
    return {
        .id = "layer.framing",
        .name = "Apply a framing",
        .description =
            "Moves a layer to one of its framings (a saved position, size and crop), animated as "
            "the framing says, from wherever the layer is now.",
        .group = "Layers",
        .params =
            {
                {.name = "layer",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer: its id; or, with scene, its per-scene number "
                                "(scene_item_id) or the name of the source or scene it places.",
                 .choices = "layers"},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description =
                     "The scene the layer is in, when layer is a per-scene number or a name.",
                 .choices = "scenes"},
                {.name = "framing",
                 .kind = kinds::Text{200},
                 .required = true,
                 .description = "The framing: its id or its name (the layers topic lists each "
                                "layer's framings)."},
            },
        .state =
            StateLink{
                .topic = "layers",
                .map = "items",
                .key_param = "layer",
                .field = "framing",
                .shape = "string",
                .description =
                    "The id of the framing the layer sits in now (null when it's somewhere else)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry layer_nudge_method() {
    return {
        .id = "layer.nudge",
        .name = "Nudge a layer",
        .description =
            "Moves a layer a step from where it is (dx pixels right, dy pixels down; negative for "
            "left or up), gliding there from wherever it is on screen. Every press moves it "
            "another step, as far as you like, and a press during a move adds to that move.",
        .group = "Layers",
        .params =
            {
                {.name = "layer",
                 .kind = kinds::Layer{},
                 .required = true,
                 .description = "The layer: its id; or, with scene, its per-scene number "
                                "(scene_item_id) or the name of the source or scene it places.",
                 .choices = "layers"},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description =
                     "The scene the layer is in, when layer is a per-scene number or a name.",
                 .choices = "scenes"},
                {.name = "dx",
                 .kind = kinds::Number{-16384.0, 16384.0, "px"},
                 .required = true,
                 .description =
                     "How far to move it right, in pixels of the canvas (negative moves it left)."},
                {.name = "dy",
                 .kind = kinds::Number{-16384.0, 16384.0, "px"},
                 .required = false,
                 .description = "How far to move it down, in pixels of the canvas (negative moves "
                                "it up); 0 when left out."},
                {.name = "duration_ms",
                 .kind = kinds::Integer{0, 2000, "ms"},
                 .required = false,
                 .description = "How long the glide takes; 150 when left out, 0 for at once."},
            },
        .controllers = {ControllerKind::key},
    };
}

}  // namespace tandra::control::catalog_methods

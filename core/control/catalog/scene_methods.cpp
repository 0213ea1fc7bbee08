// The scene, vertical-canvas, transition and studio-mode methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry scene_switch_method() {
    return {
        .id = "scene.switch",
        .name = "Switch scene",
        .description = "Puts a scene on air.",
        .group = "Scenes",
        .params =
            {
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = true,
                 .description = "The scene to put on air.",
                 .choices = "scenes"},
                {.name = "transition",
                 .kind = kinds::Text{120},
                 .required = false,
                 .description = "This switch only: a type (fade, slide, move, layer_by_layer…), an "
                                "effect, a pack transition or a saved transition's name, as for "
                                "transition.set. Left out, the scene's own or the default plays."},
                {.name = "duration_ms",
                 .kind = kinds::Integer{0, 20000, "ms"},
                 .required = false,
                 .description = "This switch only: how long it takes (Layer by layer takes as long "
                                "as its layers' own shows and hides)."},
                {.name = "reverse",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "This switch only: play it backward with its pictures swapped."},
            },
        .state = StateLink{.topic = "scenes",
                           .field = "program",
                           .equals_param = "scene",
                           .shape = "bool",
                           .description = "On while this scene is on air."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry scene_next_method() {
    return {
        .id = "scene.next",
        .name = "Next scene",
        .description =
            "Puts the scene after the one on air on air, in the Scenes list's order (wrapping "
            "around).",
        .group = "Scenes",
        .state = StateLink{.topic = "scenes",
                           .field = "program_name",
                           .shape = "string",
                           .description = "The name of the scene on air."},
        .controllers = {ControllerKind::key, ControllerKind::dial},
    };
}

MethodEntry scene_previous_method() {
    return {
        .id = "scene.previous",
        .name = "Previous scene",
        .description =
            "Puts the scene before the one on air on air, in the Scenes list's order (wrapping "
            "around).",
        .group = "Scenes",
        .state = StateLink{.topic = "scenes",
                           .field = "program_name",
                           .shape = "string",
                           .description = "The name of the scene on air."},
        .controllers = {ControllerKind::key, ControllerKind::dial},
    };
}

MethodEntry scene_refresh_method() {
    return {
        .id = "scene.refresh",
        .name = "Refresh a scene",
        .description =
            "Reloads every web page in a scene (the same reload Reload page does), including web "
            "pages inside the scenes it nests, each one once, and reconnects any camera, capture "
            "card or audio device in it that's lost its connection. Handy for a custom giveaway or "
            "chaos wheel page, or anything else in the scene that needs a fresh start, all at "
            "once.",
        .group = "Scenes",
        .params =
            {
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description = "The scene to refresh. Left out: the scene on air.",
                 .choices = "scenes"},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry vertical_pin_method() {
    return {
        .id = "vertical.pin",
        .name = "Pin the vertical canvas",
        .description =
            "Keeps the vertical canvas on one scene while the main (landscape) canvas switches "
            "scenes, or lets it follow the scene on air again. pin keeps it on the scene; follow "
            "lets it follow the scene on air (no scene needed); toggle pins it to the scene, or "
            "lets it follow again when it's already pinned there (with no scene, a pinned canvas "
            "follows again). A scene with no vertical layout shows its horizontal layout, fitted. "
            "Needs the vertical canvas (Settings › Video › Vertical canvas); while it's off, the "
            "choice is kept for when it's back on. If the pinned scene is deleted, the vertical "
            "canvas follows the scene on air again.",
        .group = "Scenes",
        .params =
            {
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description = "The scene to keep the vertical canvas on (for pin and toggle).",
                 .choices = "scenes"},
                {.name = "mode",
                 .kind = kinds::Choice{{"pin", "follow", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "Pin, follow the scene on air, or toggle."},
            },
        .state = StateLink{.topic = "scenes",
                           .field = "vertical_pinned",
                           .equals_param = "scene",
                           .shape = "bool",
                           .description = "On while the vertical canvas is pinned to this scene."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry vertical_remove_layout_method() {
    return {
        .id = "vertical.remove_layout",
        .name = "Remove a vertical layout",
        .description =
            "Removes a scene's own vertical layout (or every scene's, with all), as Studio's "
            "\"Remove vertical layout\" does: the scene shows its horizontal layout fitted on the "
            "vertical canvas again, as before it had one. Horizontal layouts are never changed; a "
            "horizontal layer that was linked to a removed vertical layer just stops being linked. "
            "Sources that only the removed layers used, and that nothing else names, are deleted, "
            "as removing a layer in Studio does. The vertical canvas itself and its settings stay. "
            "It all happens in one step. Needs \"confirm\": true.",
        .group = "Scenes",
        .params =
            {
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description = "The scene whose vertical layout goes (not needed with all).",
                 .choices = "scenes"},
                {.name = "all",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "true: remove every scene's vertical layout (no scene needed)."},
                {.name = "confirm",
                 .kind = kinds::Bool{},
                 .required = true,
                 .description = "Must be true."},
            },
        .controllers = {ControllerKind::key},
        .destructive = true,
    };
}

MethodEntry transition_set_method() {
    return {
        .id = "transition.set",
        .name = "Set the transition",
        .description =
            "Sets the transition a scene switch plays (unless the incoming scene has its own), how "
            "long it takes and whether it plays reversed, as the transition picker, duration and "
            "Reverse next to Take do. Give a type, the name of a saved transition, a duration, "
            "reverse, or any of them together.",
        .group = "Transitions",
        .params =
            {
                {.name = "transition",
                 .kind = kinds::Text{120},
                 .required = false,
                 .description =
                     "A type (cut, fade, fade_to_color, slide, swipe, luma_wipe, move) or an "
                     "effect (zoom_in, zoom_out, blur, spin_blur, pixelate, swirl, ripple, glitch, "
                     "dissolve, directional_wipe, clock_wipe, iris, barn_doors, blinds, "
                     "checkerboard, page_curl, cube, flip, luma_burn, sliding_bars, color_shift) "
                     "with its usual settings, a pack transition by its word, pack: and its id "
                     "(pack:cube; the transitions topic's pack lists them), or the name of a saved "
                     "transition (a stinger or a custom shader is used by its saved name). Left "
                     "out, the type stays."},
                {.name = "duration_ms",
                 .kind = kinds::Integer{0, 20000, "ms"},
                 .required = false,
                 .description =
                     "How long it takes. Left out, a type keeps the current duration and a saved "
                     "transition its own. A stinger lasts as long as its video."},
                {.name = "reverse",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "Play it backward with its pictures swapped: it still goes from "
                                "the scene on air to the next, its motion the other way. A cut, a "
                                "stinger and a move ignore it. Left out, it stays as it is."},
            },
        .state = StateLink{.topic = "transitions",
                           .field = "default_name",
                           .shape = "string",
                           .description = "The name of the transition a switch plays."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry transition_wait_method() {
    return {
        .id = "transition.wait",
        .name = "Wait until the transition finishes",
        .description =
            "Answers once the scene transition playing now has finished (after a moment's look "
            "when none is playing, so a switch sent just before is waited for). A controller holds "
            "the presses after it until then: switch, wait, then show a layer.",
        .group = "Transitions",
        .state = StateLink{.topic = "transitions",
                           .field = "in_progress",
                           .shape = "bool",
                           .description = "On while a transition plays."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry scene_transition_override_method() {
    return {
        .id = "scene.transition_override",
        .name = "Set a scene's transition",
        .description =
            "Sets the transition that plays whenever a scene comes on air (its \"transition into "
            "this scene\"), in place of the default; \"default\" clears it. With from, only a "
            "switch from that scene or from any scene in that Scenes list section (\"when coming "
            "from…\"), ahead of the scene's own.",
        .group = "Transitions",
        .params =
            {
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = true,
                 .description = "The scene.",
                 .choices = "scenes"},
                {.name = "transition",
                 .kind = kinds::Text{120},
                 .required = false,
                 .description = "A type (cut, fade, fade_to_color, slide, swipe, luma_wipe, move), "
                                "an effect (as for transition.set), a pack transition (pack:cube, "
                                "as for transition.set), the name of a saved transition, or "
                                "\"default\" to clear the scene's own. Left out with a duration or "
                                "reverse, the scene's own (or the default's) type stays."},
                {.name = "duration_ms",
                 .kind = kinds::Integer{0, 20000, "ms"},
                 .required = false,
                 .description = "How long it takes."},
                {.name = "reverse",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description =
                     "Play it backward with its pictures swapped (as for transition.set)."},
                {.name = "from",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description = "Only when switching from this scene, or from any scene under this "
                                "divider (a section, by its id or name) (\"when coming from…\"); "
                                "\"default\" then clears that one and the scene's own plays again.",
                 .choices = "scenes"},
            },
        .state = StateLink{.topic = "scenes",
                           .map = "items",
                           .key_param = "scene",
                           .field = "transition",
                           .shape = "object",
                           .description = "The scene's own transition ({type, name, duration_ms, "
                                          "reverse}), or null while the default plays."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry studio_mode_method() {
    return {
        .id = "studio.mode",
        .name = "Studio mode",
        .description =
            "Turns studio mode on, off, or the other way: on, a preview scene sits next to what's "
            "on air, edits happen there, and Take puts it on air with the transition. Turning it "
            "on previews the scene on air.",
        .group = "Transitions",
        .params =
            {
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On, off, or toggle."},
            },
        .state = StateLink{.topic = "transitions",
                           .field = "studio_mode",
                           .shape = "bool",
                           .description = "On while studio mode is on."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry scene_preview_method() {
    return {
        .id = "scene.preview",
        .name = "Preview a scene",
        .description =
            "Puts a scene in studio mode's preview, for the next Take (turning studio mode on if "
            "it's off). What's on air doesn't change.",
        .group = "Transitions",
        .params =
            {
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = true,
                 .description = "The scene to preview.",
                 .choices = "scenes"},
            },
        .state = StateLink{.topic = "transitions",
                           .field = "preview",
                           .equals_param = "scene",
                           .shape = "bool",
                           .description = "On while this scene is in preview."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry studio_take_method() {
    return {
        .id = "studio.take",
        .name = "Take",
        .description =
            "In studio mode, puts the preview scene on air with the transition into it; what was "
            "on air becomes the preview, so a second Take goes back.",
        .group = "Transitions",
        .state = StateLink{.topic = "transitions",
                           .field = "in_progress",
                           .shape = "bool",
                           .description = "On while a transition plays."},
        .controllers = {ControllerKind::key},
    };
}

}  // namespace tandra::control::catalog_methods

// The Quillet viewer-mix methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry quillet_visibility_method() {
    return {
        .id = "quillet.visibility",
        .name = "What viewers get",
        .description =
            "Chooses where a source's sound goes for Orbisk viewers over Quillet: public (viewers "
            "get a slider and can adjust it; in the VOD), public_drop_vod (a slider, left out of "
            "the VOD: music), hidden_keep_vod or hidden_drop_vod (heard with no slider of its own, "
            "in the VOD or not), or not_sent (never leaves Studio). toggle_vod keeps it where it "
            "is and flips it in or out of the VOD. Changes that move it to another track apply the "
            "next time you go live; a VOD flip on its own slider applies at once.",
        .group = "Quillet",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "visibility",
                 .kind = kinds::Choice{{"public", "public_drop_vod", "hidden_keep_vod",
                                        "hidden_drop_vod", "not_sent", "toggle_vod"}},
                 .required = true,
                 .description = "Where it goes, or toggle_vod."},
            },
        .state =
            StateLink{.topic = "audio",
                      .map = "items",
                      .key_param = "input",
                      .field = "visibility",
                      .shape = "string",
                      .description =
                          "public, public_drop_vod, hidden_keep_vod, hidden_drop_vod or not_sent."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_viewer_start_method() {
    return {
        .id = "quillet.viewer_start",
        .name = "Where viewers start",
        .description =
            "Sets where Orbisk viewers' slider for a source starts (its own slider over Quillet), "
            "and whether it starts muted. Each viewer can still change it. Give volume_percent, "
            "muted, or both.",
        .group = "Quillet",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "volume_percent",
                 .kind = kinds::Number{0.0, 100.0, "%"},
                 .required = false,
                 .description = "Where the slider starts, 0 to 100 (100 = full)."},
                {.name = "muted",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "Whether it starts muted."},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "viewer_volume",
                           .shape = "number",
                           .description = "Where the viewers' slider starts, 0 to 1."},
        .controllers = {ControllerKind::dial, ControllerKind::key},
    };
}

MethodEntry quillet_stem_method() {
    return {
        .id = "quillet.stem",
        .name = "Cutter+ stem",
        .description =
            "Turns on, off or toggles recording a source as its own Cutter+ stem when it's mixed "
            "with others (a send, the Stingers track, Other). Viewers never hear stems.",
        .group = "Quillet",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On, off, or toggle."},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "stem",
                           .shape = "bool",
                           .description = "On while it's recorded as its own stem."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_group_method() {
    return {
        .id = "quillet.group",
        .name = "Put in a folder or send",
        .description =
            "Puts a source in an audio folder (it keeps its own slider, shown under the folder's "
            "name) or a send (one slider for all its sources), or takes it out when group is left "
            "out.",
        .group = "Quillet",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "group",
                 .kind = kinds::AudioGroup{},
                 .required = false,
                 .description = "The folder or send; none when left out.",
                 .choices = "audio_groups"},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "group",
                           .shape = "string",
                           .description = "The id of the folder or send it's in (null for none)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_slider_order_method() {
    return {
        .id = "quillet.slider_order",
        .name = "Who gets a slider first",
        .description =
            "Sets a source's place in who gets the 8 viewer sliders first (1 first; 0 = automatic: "
            "microphones and devices, then capture and game, then overlays, then media files).",
        .group = "Quillet",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "order",
                 .kind = kinds::Integer{0, 999},
                 .required = true,
                 .description = "1 for first; 0 for automatic."},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "slider_order",
                           .shape = "number",
                           .description = "Its place (0 = automatic)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_transitions_method() {
    return {
        .id = "quillet.transitions",
        .name = "Stinger sounds for viewers",
        .description =
            "Chooses where every stinger's sound goes for Orbisk viewers over Quillet (the "
            "Transitions channel): hidden_keep_vod by default (heard in the Stingers track, in the "
            "VOD).",
        .group = "Quillet",
        .params =
            {
                {.name = "visibility",
                 .kind = kinds::Choice{{"public", "public_drop_vod", "hidden_keep_vod",
                                        "hidden_drop_vod", "not_sent"}},
                 .required = true,
                 .description = "Where stinger sounds go."},
            },
        .state = StateLink{.topic = "quillet",
                           .field = "transitions",
                           .shape = "string",
                           .description = "Where stinger sounds go."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_smart_defaults_method() {
    return {
        .id = "quillet.smart_defaults",
        .name = "Smart defaults",
        .description =
            "Gives sources their smart first choice for Orbisk viewers: microphones, calls, game "
            "and alerts get a slider; music gets a slider but stays out of the VOD; stingers and "
            "media files are heard with no slider. With folders, also sorts them into Voice, Game, "
            "Music and Alerts folders (made when missing). One source, or every source with sound.",
        .group = "Quillet",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = false,
                 .description = "One source; every source with sound when left out.",
                 .choices = "audio"},
                {.name = "folders",
                 .kind = kinds::Bool{},
                 .required = false,
                 .default_value = ParamDefault{false},
                 .description = "Also sort them into folders."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_create_group_method() {
    return {
        .id = "quillet.create_group",
        .name = "New audio folder or send",
        .description =
            "Makes an audio folder (its sources keep their own sliders, shown together under its "
            "name) or a send (one slider for all its sources).",
        .group = "Quillet",
        .params =
            {
                {.name = "name",
                 .kind = kinds::Text{64},
                 .required = true,
                 .description = "Its name, as viewers see it."},
                {.name = "kind",
                 .kind = kinds::Choice{{"folder", "send"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("folder")},
                 .description = "folder or send."},
                {.name = "send_visibility",
                 .kind = kinds::Choice{{"public", "public_drop_vod"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("public")},
                 .description = "A send's slider: in the VOD (public) or not (public_drop_vod)."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_update_group_method() {
    return {
        .id = "quillet.update_group",
        .name = "Change an audio folder or send",
        .description =
            "Renames an audio folder or send, makes a folder a send or a send a folder, or sets "
            "whether a send is in the VOD. Give any of name, kind and send_visibility.",
        .group = "Quillet",
        .params =
            {
                {.name = "group",
                 .kind = kinds::AudioGroup{},
                 .required = true,
                 .description = "The folder or send.",
                 .choices = "audio_groups"},
                {.name = "name",
                 .kind = kinds::Text{64},
                 .required = false,
                 .description = "Its new name."},
                {.name = "kind",
                 .kind = kinds::Choice{{"folder", "send"}},
                 .required = false,
                 .description = "folder or send."},
                {.name = "send_visibility",
                 .kind = kinds::Choice{{"public", "public_drop_vod"}},
                 .required = false,
                 .description = "A send's slider: in the VOD (public) or not (public_drop_vod)."},
            },
        .state = StateLink{.topic = "audio_groups",
                           .map = "items",
                           .key_param = "group",
                           .field = "name",
                           .shape = "string",
                           .description = "Its name."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_delete_group_method() {
    return {
        .id = "quillet.delete_group",
        .name = "Delete an audio folder or send",
        .description = "Deletes an audio folder or send; its sources stay, out of any folder.",
        .group = "Quillet",
        .params =
            {
                {.name = "group",
                 .kind = kinds::AudioGroup{},
                 .required = true,
                 .description = "The folder or send.",
                 .choices = "audio_groups"},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_send_with_method() {
    return {
        .id = "quillet.send_with",
        .name = "Send to Orbisk with",
        .description =
            "Chooses how Studio sends to Orbisk: whip (one mixed track, the default) or quillet "
            "(Orbisk's own protocol: a track per source viewers can mix), and over Quillet how "
            "many qualities (layers, 1 to 4; 0 = the default, 2). Applies the next time you go "
            "live.",
        .group = "Quillet",
        .params =
            {
                {.name = "protocol",
                 .kind = kinds::Choice{{"whip", "quillet"}},
                 .required = false,
                 .description = "whip or quillet; as it is when left out."},
                {.name = "layers",
                 .kind = kinds::Integer{0, 4},
                 .required = false,
                 .description = "Qualities over Quillet, 1 to 4 (0 = the default, 2); as it is "
                                "when left out."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry quillet_sliders_method() {
    return {
        .id = "quillet.sliders",
        .name = "Viewer sliders",
        .description =
            "Shows how many of the 8 viewer sliders a Quillet Go Live gives out now (sources and "
            "sends).",
        .group = "Quillet",
        .state = StateLink{.topic = "quillet",
                           .field = "sliders_used",
                           .shape = "number",
                           .description = "Viewer sliders taken."},
        .controllers = {ControllerKind::display},
    };
}

}  // namespace tandra::control::catalog_methods

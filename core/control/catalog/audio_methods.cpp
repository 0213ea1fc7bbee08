// The audio methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry audio_mute_method() {
    return {
        .id = "audio.mute",
        .name = "Mute",
        .description = "Mutes, unmutes or toggles a source's sound.",
        .group = "Audio",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "mode",
                 .kind = kinds::Choice{{"mute", "unmute", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "Mute, unmute, or toggle."},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "muted",
                           .shape = "bool",
                           .description = "On while muted."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry audio_volume_method() {
    return {
        .id = "audio.volume",
        .name = "Volume",
        .description =
            "Sets a source's volume in dB or on the mixer's 0 to 100 fader scale, or moves it by a "
            "step in dB (for dials). Give exactly one of db, percent or step_db.",
        .group = "Audio",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "db",
                 .kind = kinds::Number{-100.0, 26.0, "dB"},
                 .required = false,
                 .description = "The volume in dB (0 = as it comes in)."},
                {.name = "percent",
                 .kind = kinds::Number{0.0, 100.0, "%"},
                 .required = false,
                 .description =
                     "The fader position, 0 (silent) to 100 (0 dB), on the mixer's own scale."},
                {.name = "step_db",
                 .kind = kinds::Number{-30.0, 30.0, "dB"},
                 .required = false,
                 .description = "Move the volume by this many dB (a dial's turn)."},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "volume_db",
                           .shape = "number",
                           .description = "The volume in dB (null = silent)."},
        .controllers = {ControllerKind::dial, ControllerKind::key},
    };
}

MethodEntry audio_monitor_method() {
    return {
        .id = "audio.monitor",
        .name = "Monitor",
        .description =
            "Chooses whether you hear a source in your headphones: off, headphones only, or "
            "headphones and stream.",
        .group = "Audio",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "mode",
                 .kind = kinds::Choice{{"off", "monitor_only", "monitor_and_output", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "Toggle switches between off and headphones and stream."},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "monitor",
                           .shape = "string",
                           .description = "off, monitor_only or monitor_and_output."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry audio_monitor_when_method() {
    return {
        .id = "audio.monitor_when",
        .name = "Monitor when",
        .description =
            "Chooses when you hear a monitored source in your headphones: as Studio's Settings › "
            "Audio › Headphones play only what's on air says, always, or only while it's on air "
            "(fading with the transition, so the headphones play what viewers hear).",
        .group = "Audio",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "when",
                 .kind = kinds::Choice{{"setting", "always", "on_air"}},
                 .required = true,
                 .description = "setting follows Studio's Audio setting; always is heard on air or "
                                "not; on_air only while a scene on the program has it."},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "monitor_when",
                           .shape = "string",
                           .description = "setting, always or on_air."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry audio_monitor_bus_method() {
    return {
        .id = "audio.monitor_bus",
        .name = "Monitor bus",
        .description =
            "Chooses where a monitor bus plays on this computer and its volume. Omitted settings "
            "keep their values.",
        .group = "Audio",
        .params =
            {
                {.name = "bus",
                 .kind = kinds::Integer{1, 4},
                 .required = false,
                 .description = "Monitor bus 1 to 4; bus 1 when omitted."},
                {.name = "device",
                 .kind = kinds::Text{4096},
                 .required = false,
                 .description = "Output device id; an empty string follows the system default."},
                {.name = "volume",
                 .kind = kinds::Number{0.0, 1.0},
                 .required = false,
                 .description = "Linear volume, 0 to 1."},
                {.name = "enabled",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "Whether this bus can play."},
            },
        .controllers = {ControllerKind::key, ControllerKind::dial},
    };
}

MethodEntry audio_monitor_send_method() {
    return {
        .id = "audio.monitor_send",
        .name = "Monitor send",
        .description =
            "Sets how much of a source is heard on one monitor bus, after its volume and mute.",
        .group = "Audio",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "bus",
                 .kind = kinds::Integer{1, 4},
                 .required = false,
                 .description = "Monitor bus 1 to 4; bus 1 when omitted."},
                {.name = "level",
                 .kind = kinds::Number{0.0, 1.0},
                 .required = false,
                 .description = "Linear send level, 0 to 1; omitted to read it."},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "monitor_sends",
                           .shape = "any",
                           .description = "Linear sends to buses 1 to 4."},
        .controllers = {ControllerKind::key, ControllerKind::dial},
    };
}

MethodEntry audio_app_volume_method() {
    return {
        .id = "audio.app_volume",
        .name = "App volume in Windows",
        .description =
            "Sets how loud an application is for you: Windows' own volume for it (its Volume Mixer "
            "slider), on every process and output of the app. Not what viewers hear (that's the "
            "source's fader, audio.volume). Windows applies this volume before Tandra captures the "
            "app, so the source's sound follows it unless the source ignores the app's Windows "
            "volume (its setting in the Inspector); a muted app, or one at 0, is silent there "
            "either way. Give input or executable, and percent, step or mode (none of them only "
            "reads it). Windows only.",
        .group = "Audio",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = false,
                 .description = "An application-audio source (such as [AUDIO] Discord App): the "
                                "app it captures.",
                 .choices = "audio"},
                {.name = "executable",
                 .kind = kinds::Text{260},
                 .required = false,
                 .description = "Or the app's executable, such as Discord.exe (a full path's file "
                                "name is used)."},
                {.name = "percent",
                 .kind = kinds::Number{0.0, 100.0, "%"},
                 .required = false,
                 .description =
                     "Windows' volume for the app, 0 to 100, as its Volume Mixer shows it."},
                {.name = "step",
                 .kind = kinds::Number{-100.0, 100.0, "%"},
                 .required = false,
                 .description = "Move it by this much (a dial's turn), within 0 to 100."},
                {.name = "mode",
                 .kind = kinds::Choice{{"mute", "unmute", "toggle"}},
                 .required = false,
                 .description = "Windows' mute for the app: mute, unmute or toggle. Muting it "
                                "there silences what Tandra captures too."},
            },
        .state = StateLink{.topic = "app_volume",
                           .map = "items",
                           .key_param = "input",
                           .field = "volume_percent",
                           .shape = "number",
                           .description = "Windows' volume for the source's app, 0 to 100 (null "
                                          "when there's none to read)."},
        .controllers = {ControllerKind::dial, ControllerKind::key},
    };
}

MethodEntry audio_track_method() {
    return {
        .id = "audio.track",
        .name = "Audio track",
        .description =
            "Puts a source's sound on one of Studio's six tracks, takes it off, or toggles it. "
            "Recordings record the tracks chosen in Studio's recording settings.",
        .group = "Audio",
        .params =
            {
                {.name = "input",
                 .kind = kinds::AudioInput{},
                 .required = true,
                 .description = "The source with sound.",
                 .choices = "audio"},
                {.name = "track",
                 .kind = kinds::Integer{1, 6},
                 .required = true,
                 .description = "The track, 1 to 6."},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On, off, or toggle."},
            },
        .state = StateLink{.topic = "audio",
                           .map = "items",
                           .key_param = "input",
                           .field = "tracks",
                           .index_param = "track",
                           .shape = "bool",
                           .description = "On while the source is on this track."},
        .controllers = {ControllerKind::key},
    };
}

}  // namespace tandra::control::catalog_methods

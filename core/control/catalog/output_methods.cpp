// The screenshot, recording, replay, virtual camera, NDI and stats methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry output_screenshot_method() {
    return {
        .id = "output.screenshot",
        .name = "Screenshot",
        .description =
            "Saves a picture (PNG or JPEG) of what's on air, a scene, one source, or the "
            "capture(s) showing, at full resolution, in Studio's screenshot folder or one you "
            "choose.",
        .group = "Output",
        .params =
            {
                {.name = "of",
                 .kind = kinds::Choice{{"program", "scene", "source", "captures"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("program")},
                 .description = "What to take a picture of. captures: each capture card, game, "
                                "window or display capture showing (one a capture above covers "
                                "isn't), one file each at its own full resolution."},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description = "The scene, when of is scene; with of captures, the scene to look "
                                "in (what's on air when left out).",
                 .choices = "scenes"},
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = false,
                 .description = "The source, when of is source.",
                 .choices = "sources"},
                {.name = "folder",
                 .kind = kinds::Text{4096},
                 .required = false,
                 .description =
                     "A full path to save into; Studio's screenshot folder when left out."},
                {.name = "name",
                 .kind = kinds::Choice{{"date", "random", "pattern"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("date")},
                 .description = "The file name: by date and time, random, or your own pattern."},
                {.name = "pattern",
                 .kind = kinds::Text{200},
                 .required = false,
                 .description = "With name pattern: words plus {date} {time} {what} {title} "
                                "{category} {random}."},
                {.name = "format",
                 .kind = kinds::Choice{{"png", "jpeg"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("png")},
                 .description = "PNG (lossless) or JPEG (smaller)."},
                {.name = "quality",
                 .kind = kinds::Integer{1, 100},
                 .required = false,
                 .description = "JPEG quality (default 90)."},
                {.name = "fit_width",
                 .kind = kinds::Integer{16, 16384, "px"},
                 .required = false,
                 .description = "Scale down to fit this width (with fit_height); full resolution "
                                "when left out."},
                {.name = "fit_height",
                 .kind = kinds::Integer{16, 16384, "px"},
                 .required = false,
                 .description = "Scale down to fit this height (with fit_width)."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry record_start_method() {
    return {
        .id = "record.start",
        .name = "Start recording",
        .description = "Starts recording what's on air to a file.",
        .group = "Output",
        .params =
            {
                {.name = "canvas",
                 .kind = kinds::Choice{{"main", "vertical", "both"}},
                 .required = false,
                 .description = "Main (landscape), vertical (portrait), or both in separate files. "
                                "Studio's setting when left out."},
            },
        .state = StateLink{.topic = "record",
                           .field = "recording",
                           .shape = "bool",
                           .description = "On while recording."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry record_stop_method() {
    return {
        .id = "record.stop",
        .name = "Stop recording",
        .description = "Stops the recording and saves the file.",
        .group = "Output",
        .state = StateLink{.topic = "record",
                           .field = "recording",
                           .shape = "bool",
                           .description = "On while recording."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry record_toggle_method() {
    return {
        .id = "record.toggle",
        .name = "Record",
        .description = "Starts recording, or stops it if it's running.",
        .group = "Output",
        .params =
            {
                {.name = "canvas",
                 .kind = kinds::Choice{{"main", "vertical", "both"}},
                 .required = false,
                 .description = "Main (landscape), vertical (portrait), or both in separate files. "
                                "Studio's setting when left out."},
            },
        .state = StateLink{.topic = "record",
                           .field = "recording",
                           .shape = "bool",
                           .description = "On while recording."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry record_pause_method() {
    return {
        .id = "record.pause",
        .name = "Pause recording",
        .description =
            "Pauses the recording, resumes it, or toggles. The file carries on in one piece when "
            "it resumes: no gap, sound and picture together, and its length leaves the paused time "
            "out.",
        .group = "Output",
        .params =
            {
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On (pause), off (resume), or toggle."},
            },
        .state = StateLink{.topic = "record",
                           .field = "paused",
                           .shape = "bool",
                           .description = "On while the recording is paused."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry replay_start_method() {
    return {
        .id = "replay.start",
        .name = "Start replay buffer",
        .description =
            "Starts keeping the last seconds of what's on air in memory (as long as Studio's "
            "replay buffer setting says), ready for Save replay.",
        .group = "Output",
        .params =
            {
                {.name = "canvas",
                 .kind = kinds::Choice{{"main", "vertical", "both"}},
                 .required = false,
                 .description = "Main (landscape), vertical (portrait), or both in separate files. "
                                "Studio's setting when left out."},
            },
        .state = StateLink{.topic = "replay",
                           .field = "active",
                           .shape = "bool",
                           .description = "On while the replay buffer runs."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry replay_stop_method() {
    return {
        .id = "replay.stop",
        .name = "Stop replay buffer",
        .description = "Stops the replay buffer; what it held is let go.",
        .group = "Output",
        .state = StateLink{.topic = "replay",
                           .field = "active",
                           .shape = "bool",
                           .description = "On while the replay buffer runs."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry replay_toggle_method() {
    return {
        .id = "replay.toggle",
        .name = "Replay buffer",
        .description = "Starts the replay buffer, or stops it if it's running.",
        .group = "Output",
        .params =
            {
                {.name = "canvas",
                 .kind = kinds::Choice{{"main", "vertical", "both"}},
                 .required = false,
                 .description = "Main (landscape), vertical (portrait), or both in separate files. "
                                "Studio's setting when left out."},
            },
        .state = StateLink{.topic = "replay",
                           .field = "active",
                           .shape = "bool",
                           .description = "On while the replay buffer runs."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry replay_save_method() {
    return {
        .id = "replay.save",
        .name = "Save replay",
        .description =
            "Saves the replay buffer's last seconds to an MP4, in the replay buffer's folder "
            "(Studio's recordings folder) or one you choose, named like screenshots. Returns where "
            "it went.",
        .group = "Output",
        .params =
            {
                {.name = "folder",
                 .kind = kinds::Text{4096},
                 .required = false,
                 .description =
                     "A full path to save into; the replay buffer's folder when left out."},
                {.name = "name",
                 .kind = kinds::Choice{{"date", "random", "pattern"}},
                 .required = false,
                 .description = "The file name: by date and time, random, or your own pattern; as "
                                "the replay buffer is set up when left out."},
                {.name = "pattern",
                 .kind = kinds::Text{200},
                 .required = false,
                 .description = "With name pattern: words plus {date} {time} {what} {title} "
                                "{category} {random}."},
            },
        .state = StateLink{.topic = "replay",
                           .field = "last_saved",
                           .shape = "string",
                           .description = "Where the newest replay went (null before the first)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry vcam_start_method() {
    return {
        .id = "vcam.start",
        .name = "Start virtual camera",
        .description = "Turns on the virtual camera so video-call apps can show what's on air.",
        .group = "Output",
        .state = StateLink{.topic = "vcam",
                           .field = "on",
                           .shape = "bool",
                           .description = "On while the virtual camera is on."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry vcam_stop_method() {
    return {
        .id = "vcam.stop",
        .name = "Stop virtual camera",
        .description = "Turns off the virtual camera.",
        .group = "Output",
        .state = StateLink{.topic = "vcam",
                           .field = "on",
                           .shape = "bool",
                           .description = "On while the virtual camera is on."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry vcam_toggle_method() {
    return {
        .id = "vcam.toggle",
        .name = "Virtual camera",
        .description = "Turns the virtual camera on, or off if it's on.",
        .group = "Output",
        .state = StateLink{.topic = "vcam",
                           .field = "on",
                           .shape = "bool",
                           .description = "On while the virtual camera is on."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry vcam_source_method() {
    return {
        .id = "vcam.source",
        .name = "Virtual camera source",
        .description =
            "Chooses what the virtual camera sends: one scene (mode scene), drawn off air at the "
            "camera's size whatever is live (a webcam scene for a video call while the stream "
            "shows something else), or what's on air (mode on_air, the default; no scene needed). "
            "toggle sends the scene, or what's on air again when it's already sending it; with no "
            "scene, a camera sending a scene sends what's on air. Its cameras and captures keep "
            "capturing; videos in it show the picture they have (they play once on air). Video "
            "only: video-call apps take their sound from a microphone. Kept with the scene "
            "collection, whether the camera is on or off. If the scene is deleted, the camera "
            "sends what's on air again (one undo puts both back).",
        .group = "Output",
        .params =
            {
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description = "The scene to send (for scene and toggle).",
                 .choices = "scenes"},
                {.name = "mode",
                 .kind = kinds::Choice{{"scene", "on_air", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "Send the scene, send what's on air, or toggle."},
            },
        .state = StateLink{.topic = "vcam",
                           .field = "scene",
                           .equals_param = "scene",
                           .shape = "bool",
                           .description = "On while the virtual camera sends this scene."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry ndi_start_method() {
    return {
        .id = "ndi.start",
        .name = "Start NDI® output",
        .description =
            "Sends the program as an NDI sender on the network (NDI® is a registered trademark of "
            "Vizrt NDI AB), with the settings in Settings › NDI® output. Needs the NDI runtime "
            "(NDI Tools) on this computer.",
        .group = "Output",
        .state = StateLink{.topic = "ndi",
                           .field = "on",
                           .shape = "bool",
                           .description = "On while the program is sent over NDI."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry ndi_stop_method() {
    return {
        .id = "ndi.stop",
        .name = "Stop NDI® output",
        .description =
            "Stops sending the program over NDI. Sources set to send themselves keep going.",
        .group = "Output",
        .state = StateLink{.topic = "ndi",
                           .field = "on",
                           .shape = "bool",
                           .description = "On while the program is sent over NDI."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry ndi_toggle_method() {
    return {
        .id = "ndi.toggle",
        .name = "NDI® output",
        .description = "Turns NDI output on, or off if it's on.",
        .group = "Output",
        .state = StateLink{.topic = "ndi",
                           .field = "on",
                           .shape = "bool",
                           .description = "On while the program is sent over NDI."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry stats_show_method() {
    return {
        .id = "stats.show",
        .name = "Stats",
        .description =
            "Shows Studio's live numbers: frames rendered and late, and while live the bitrate, "
            "packet loss and round trip; while recording, frames dropped.",
        .group = "Output",
        .state = StateLink{.topic = "stats",
                           .shape = "object",
                           .description = "The stats topic, pushed every second."},
        .controllers = {ControllerKind::display, ControllerKind::dial},
    };
}

}  // namespace tandra::control::catalog_methods

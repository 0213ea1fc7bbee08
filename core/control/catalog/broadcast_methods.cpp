// The streaming, destination, raid and caption methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry stream_golive_method() {
    return {
        .id = "stream.golive",
        .name = "Go live",
        .description =
            "Goes live to every destination that's on, or to the one given. Already live, it "
            "starts the destinations that are on (or the one given) but not live yet, beside the "
            "others, and says which it started.",
        .group = "Output",
        .params =
            {
                {.name = "destination",
                 .kind = kinds::Destination{},
                 .required = false,
                 .description = "Where to go live; the selected destination when left out.",
                 .choices = "destinations"},
            },
        .state = StateLink{.topic = "stream",
                           .field = "live",
                           .shape = "bool",
                           .description = "On while live (connecting and reconnecting count)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry stream_stop_method() {
    return {
        .id = "stream.stop",
        .name = "End stream",
        .description =
            "Ends the stream. Viewers see it end, so it needs \"confirm\": true; a key should also "
            "ask for a long press.",
        .group = "Output",
        .params =
            {
                {.name = "confirm",
                 .kind = kinds::Bool{},
                 .required = true,
                 .description = "Must be true."},
            },
        .state = StateLink{.topic = "stream",
                           .field = "live",
                           .shape = "bool",
                           .description = "On while live."},
        .controllers = {ControllerKind::key},
        .destructive = true,
    };
}

MethodEntry destination_select_method() {
    return {
        .id = "destination.select",
        .name = "Select destination",
        .description = "Chooses where Go live sends the stream.",
        .group = "Output",
        .params =
            {
                {.name = "destination",
                 .kind = kinds::Destination{},
                 .required = true,
                 .description = "The destination.",
                 .choices = "destinations"},
            },
        .state = StateLink{.topic = "destinations",
                           .map = "items",
                           .key_param = "destination",
                           .field = "selected",
                           .shape = "bool",
                           .description = "On while this destination is the selected one."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry destination_start_method() {
    return {
        .id = "destination.start",
        .name = "Go live on a destination",
        .description =
            "Starts the stream to one destination. While live, it joins the destinations already "
            "going out (the others carry on); offline, Studio goes live to it alone.",
        .group = "Output",
        .params =
            {
                {.name = "destination",
                 .kind = kinds::Destination{},
                 .required = true,
                 .description = "The destination.",
                 .choices = "destinations"},
            },
        .state = StateLink{.topic = "destinations",
                           .map = "items",
                           .key_param = "destination",
                           .field = "live",
                           .shape = "bool",
                           .description = "On while the stream is going to this destination."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry destination_stop_method() {
    return {
        .id = "destination.stop",
        .name = "End a destination's stream",
        .description =
            "Ends the stream to one destination at once; the others carry on (ending the only one "
            "ends the stream). Its viewers see the stream end, so it needs \"confirm\": true.",
        .group = "Output",
        .params =
            {
                {.name = "destination",
                 .kind = kinds::Destination{},
                 .required = true,
                 .description = "The destination.",
                 .choices = "destinations"},
                {.name = "confirm",
                 .kind = kinds::Bool{},
                 .required = true,
                 .description = "Must be true."},
            },
        .state = StateLink{.topic = "destinations",
                           .map = "items",
                           .key_param = "destination",
                           .field = "live",
                           .shape = "bool",
                           .description = "On while the stream is going to this destination."},
        .controllers = {ControllerKind::key},
        .destructive = true,
    };
}

MethodEntry destination_reconnect_method() {
    return {
        .id = "destination.reconnect",
        .name = "Reconnect a destination",
        .description =
            "Drops one live destination's connection and publishes there again at once, as a fresh "
            "start does; the others and the broadcast carry on. For a platform that shows a stream "
            "error while Studio says it's live. Does nothing when the stream isn't going to it.",
        .group = "Output",
        .params =
            {
                {.name = "destination",
                 .kind = kinds::Destination{},
                 .required = true,
                 .description = "The destination.",
                 .choices = "destinations"},
            },
        .state = StateLink{.topic = "destinations",
                           .map = "items",
                           .key_param = "destination",
                           .field = "live",
                           .shape = "bool",
                           .description = "On while the stream is going to this destination."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry destination_audio_method() {
    return {
        .id = "destination.audio",
        .name = "Audio sent",
        .description =
            "Chooses what a destination's live audio is: full (the stream's full mix, the default) "
            "or vod_safe (without the sources marked Live only, such as music and alerts, which "
            "keeps them out of that platform's VOD; its live viewers don't hear them either). For "
            "platforms and custom servers; Orbisk takes none (it leaves Live-only sources out of "
            "its VOD itself). Applies the next time it goes live.",
        .group = "Output",
        .params =
            {
                {.name = "destination",
                 .kind = kinds::Destination{},
                 .required = true,
                 .description = "The destination (not Orbisk).",
                 .choices = "destinations"},
                {.name = "audio",
                 .kind = kinds::Choice{{"full", "vod_safe"}},
                 .required = true,
                 .description = "full or vod_safe."},
            },
        .state = StateLink{.topic = "destinations",
                           .map = "items",
                           .key_param = "destination",
                           .field = "audio_mix",
                           .shape = "string",
                           .description = "full or vod_safe (null for Orbisk)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry destination_health_method() {
    return {
        .id = "destination.health",
        .name = "Destination health",
        .description =
            "Shows a destination's own state and health, while multistreaming too: offline, "
            "connecting, live, reconnecting or error (with why), with bitrate, packet loss, round "
            "trip and reconnects while live.",
        .group = "Output",
        .params =
            {
                {.name = "destination",
                 .kind = kinds::Destination{},
                 .required = true,
                 .description = "The destination.",
                 .choices = "destinations"},
            },
        .state = StateLink{.topic = "destinations",
                           .map = "items",
                           .key_param = "destination",
                           .field = "health",
                           .shape = "object",
                           .description =
                               "{state, error, note, kbps, send_kbps, fps, loss, rtt_ms, "
                               "reconnects, reconnect_attempt, seconds, protocol, "
                               "frames_published, frames_dropped, dropped}; state is offline, "
                               "connecting, live, reconnecting or error (with error saying why); "
                               "protocol is how it's sent (whip, quillet, rtmps, rtmp, srt)."},
        .controllers = {ControllerKind::display},
    };
}

MethodEntry stream_viewers_method() {
    return {
        .id = "stream.viewers",
        .name = "Viewers",
        .description = "Shows how many are watching on each platform that says, while live.",
        .group = "Output",
        .state = StateLink{.topic = "stream",
                           .field = "viewers",
                           .shape = "object",
                           .description =
                               "Viewers by platform id ({\"orbisk\": 12}); empty while offline."},
        .controllers = {ControllerKind::display},
    };
}

MethodEntry streaminfo_apply_method() {
    return {
        .id = "streaminfo.apply",
        .name = "Set title and category",
        .description =
            "Applies a title, category and tags (any of them) to Studio's stream info and sends it "
            "to every platform lit in the Stream manager, or to the platforms given.",
        .group = "Stream info",
        .params =
            {
                {.name = "title",
                 .kind = kinds::Text{140},
                 .required = false,
                 .description = "The stream's title."},
                {.name = "category",
                 .kind = kinds::Text{200},
                 .required = false,
                 .description = "The category's name (or its Orbisk slug)."},
                {.name = "tags",
                 .kind = kinds::TextList{10},
                 .required = false,
                 .description = "The tags (replacing the current ones)."},
                {.name = "platforms",
                 .kind = kinds::ChoiceList{{"orbisk", "twitch", "kick", "youtube", "owncast"}},
                 .required = false,
                 .description = "Where to send it; every lit platform when left out."},
            },
        .state = StateLink{.topic = "stream_info",
                           .field = "title",
                           .shape = "string",
                           .description = "The title in Studio's stream info."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry raid_targets_method() {
    return {
        .id = "raid.targets",
        .name = "Who's live to raid",
        .description =
            "Lists the live channels you can raid on a platform, most watched first: on Orbisk "
            "every live channel, on Twitch the live channels in your category; a query searches "
            "live channels by name. Each one's linked lists the other channels its owner linked as "
            "theirs (Orbisk: a connected Twitch account shared for raid matching), for raiding "
            "them everywhere at once. With also_live, each one's also_live is that person live on "
            "your other connected platforms: linked (explicit link), likely (near-identical name, "
            "same game and a strongly matching title) or possible (something matches, not all of "
            "it), with a confidence and the reasons; only linked and likely are prechecked.",
        .group = "Output",
        .params =
            {
                {.name = "platform",
                 .kind = kinds::Choice{{"orbisk", "twitch"}},
                 .required = false,
                 .description = "Where to raid; Orbisk when signed in, else Twitch."},
                {.name = "query",
                 .kind = kinds::Text{100},
                 .required = false,
                 .description = "Search live channels by name (and, on Orbisk, category)."},
                {.name = "also_live",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description =
                     "Also look for each one on your other connected platforms (each entry's "
                     "also_live): an explicit link first, else a match by name, game, title and "
                     "picture, with its confidence and reasons. Slower: it asks those platforms."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry raid_start_method() {
    return {
        .id = "raid.start",
        .name = "Raid",
        .description =
            "Starts a raid on a live channel, or on the same person on several platforms at once "
            "(targets). A countdown runs (viewers see the raid card and its message right away), "
            "then the raid goes out: on Orbisk when the countdown ends, on Twitch after its own "
            "90-second countdown or Raid Now on twitch.tv. With Twitch in the raid, Orbisk takes "
            "Twitch's countdown so both go out together. Each platform confirms or fails on its "
            "own (the result's raids). The stream stays up; end it once every platform has "
            "answered.",
        .group = "Output",
        .params =
            {
                {.name = "target",
                 .kind = kinds::Text{64},
                 .required = false,
                 .description = "The channel's name on that platform (or use targets)."},
                {.name = "targets",
                 .kind = kinds::Json{},
                 .required = false,
                 .description = "Several platforms at once, one raid each with one countdown: "
                                "[{\"platform\":\"orbisk\",\"target\":\"name\"},{\"platform\":"
                                "\"twitch\",\"target\":\"name\"}] (a target may also be a "
                                "raid.targets entry). In place of target and platform."},
                {.name = "platform",
                 .kind = kinds::Choice{{"orbisk", "twitch"}},
                 .required = false,
                 .description = "Where to raid; Orbisk when signed in, else Twitch."},
                {.name = "message",
                 .kind = kinds::Text{500},
                 .required = false,
                 .description = "Orbisk only: the raid message viewers see; your saved raid "
                                "message when left out."},
                {.name = "countdown",
                 .kind = kinds::Integer{20, 120, "s"},
                 .required = false,
                 .description = "Orbisk only: seconds before it goes out; your saved countdown "
                                "when left out."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry raid_cancel_method() {
    return {
        .id = "raid.cancel",
        .name = "Cancel raid",
        .description = "Calls off the raid counting down, on every platform it's counting down on.",
        .group = "Output",
        .controllers = {ControllerKind::key},
    };
}

MethodEntry captions_send_method() {
    return {
        .id = "captions.send",
        .name = "Send closed captions",
        .description =
            "Puts text into the stream and the recording as closed captions (CEA-608, as OBS sends "
            "them: Twitch, YouTube and video players show them). Long text is wrapped into "
            "32-character caption lines; empty text clears the captions. Captions also clear by "
            "themselves after 10 seconds without new text. Dropped (delivered false) while nothing "
            "is live or recording.",
        .group = "Output",
        .params =
            {
                {.name = "text",
                 .kind = kinds::Text{4000},
                 .required = true,
                 .description = "The caption text; empty clears."},
            },
        .controllers = {ControllerKind::key},
    };
}

}  // namespace tandra::control::catalog_methods

// The source methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry source_copy_settings_method() {
    return {
        .id = "source.copy_settings",
        .name = "Copy a source's settings to another",
        .description =
            "Gives one source the settings of another of the same kind, as Copy settings and Paste "
            "settings do: two Auroras made to glow alike, a second capture card set up like the "
            "first, a title given another's font and colors. What makes each one itself stays its "
            "own (what an Aurora follows, which device or window a capture shows, a file, a "
            "title's words). One undo step.",
        .group = "Sources",
        .params =
            {
                {.name = "from",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The source to copy from: its id or name.",
                 .choices = "sources"},
                {.name = "to",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The source to paste onto, of the same kind: its id or name.",
                 .choices = "sources"},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry source_record_separately_method() {
    return {
        .id = "source.record_separately",
        .name = "Record this source separately",
        .description =
            "Records a clean source feed beside the next program recording, when the encoder "
            "budget allows it. Options left out keep their settings; mode defaults to toggle. "
            "Audio defaults to none.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The video source.",
                 .choices = "sources"},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .description = "Turn separate recording on, off or toggle it."},
                {.name = "audio",
                 .kind = kinds::Choice{{"none", "source"}},
                 .required = false,
                 .description = "No audio, or this source's own audio."},
                {.name = "cap_canvas",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "Limit the source's size to the canvas, keeping its shape."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry source_set_method() {
    return {
        .id = "source.set",
        .name = "Set a source's setting",
        .description =
            "Sets one setting of a source: one Studio makes itself (an Aurora's follows, colors, "
            "palette, points, edges, intensity, softness, reach, drift or ease; a blur box's blur, "
            "strength, angle, block size, feather, corner radius, tint, brightness or opacity; "
            "catalog.list has them under source_settings) or a plugin's source (the settings its "
            "plugin made automatable, such as an avatar's held expression, camera or outfit; "
            "catalog.list has the loaded plugins' under plugin_settings). The source_settings "
            "topic lists every source's settings with their names, ranges and values now. A number "
            "can also move by a step (for dials); an on/off setting takes \"toggle\". Saved with "
            "the collection, like an Inspector edit. Give value or step.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The source: its id or name.",
                 .choices = "sources"},
                {.name = "setting",
                 .kind = kinds::Text{64},
                 .required = true,
                 .description =
                     "The setting's key, such as softness, palette or expression_0_active."},
                {.name = "value",
                 .kind = kinds::Json{},
                 .required = false,
                 .description =
                     "The new value: true or false (or \"toggle\") for an on/off setting, a "
                     "number, a choice's word, a color (\"#rrggbb\"), words, a list of colors "
                     "(\"#rrggbb\"), or sources and scenes (a list, by name or id)."},
                {.name = "step",
                 .kind = kinds::Number{-10000.0, 10000.0},
                 .required = false,
                 .description =
                     "Move a number setting by this much (a dial's turn), within its range."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "settings",
                           .index_param = "setting",
                           .shape = "any",
                           .description = "The setting's value now."},
        .controllers = {ControllerKind::key, ControllerKind::dial},
    };
}

MethodEntry source_trigger_method() {
    return {
        .id = "source.trigger",
        .name = "Trigger a source's action",
        .description =
            "Fires one of a plugin source's actions, as its button in the Inspector does: an "
            "avatar's \"Toggle expression\", for one. The settings whose kind is trigger in the "
            "source_settings topic (catalog.list's plugin_settings has their schemas). Nothing is "
            "stored: there is nothing to save or undo.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The plugin's source: its id or name.",
                 .choices = "sources"},
                {.name = "setting",
                 .kind = kinds::Text{64},
                 .required = true,
                 .description = "The trigger's key, such as expression_0_toggle."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry text_set_method() {
    return {
        .id = "text.set",
        .name = "Set text",
        .description = "Changes what a text source says.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::TextSource{},
                 .required = true,
                 .description = "The text source.",
                 .choices = "sources"},
                {.name = "text",
                 .kind = kinds::Text{10000},
                 .required = true,
                 .description = "The new text."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "text",
                           .shape = "string",
                           .description = "What the text source says now."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry web_reload_method() {
    return {
        .id = "web.reload",
        .name = "Reload a web page",
        .description =
            "Loads a web page source's page again now: the same reload the Inspector's Reload now "
            "and the layer menu's Reload page do. For a widget that says to reload it, or one that "
            "stopped updating.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::WebSource{},
                 .required = true,
                 .description = "The web page source.",
                 .choices = "sources"},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry source_freeze_method() {
    return {
        .id = "source.freeze",
        .name = "Freeze to still",
        .description =
            "Holds a source or a scene (by name or id) on the picture it shows right now, "
            "everywhere it's drawn: on air, nested in another scene, in a Clip Wall tile. What's "
            "underneath keeps running (a game keeps playing); only the picture holds until it's "
            "unfrozen. Studio adds a Freeze filter called \"Freeze to still\" to it the first time "
            "and turns it on and off after that.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The source or scene, by id or name.",
                 .choices = "sources"},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .description = "on (freeze, the default), off (unfreeze) or toggle."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry source_remove_from_all_scenes_method() {
    return {
        .id = "source.remove_from_all_scenes",
        .name = "Remove a source from all scenes",
        .description =
            "Removes every layer of a source, on every scene and canvas (nested scenes and "
            "vertical layouts included); the source itself stays. Automations that used one of "
            "those layers are turned off. Needs \"confirm\": true; one undo puts it all back.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The source.",
                 .choices = "sources"},
                {.name = "confirm",
                 .kind = kinds::Bool{},
                 .required = true,
                 .description = "Must be true."},
            },
        .controllers = {ControllerKind::key},
        .destructive = true,
    };
}

MethodEntry source_delete_everywhere_method() {
    return {
        .id = "source.delete_everywhere",
        .name = "Delete a source everywhere",
        .description =
            "Deletes a source and every layer of it. Automations that used it are turned off, "
            "detectors stop watching it (one that watched only it is deleted), and Mirrors and "
            "settings that pointed at it point at nothing. Needs \"confirm\": true; one undo puts "
            "it all back.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The source.",
                 .choices = "sources"},
                {.name = "confirm",
                 .kind = kinds::Bool{},
                 .required = true,
                 .description = "Must be true."},
            },
        .controllers = {ControllerKind::key},
        .destructive = true,
    };
}

MethodEntry source_merge_method() {
    return {
        .id = "source.merge",
        .name = "Merge duplicate sources",
        .description =
            "Merges sources of the same kind into one (the keep source's settings win): every "
            "layer, automation, detector and Mirror that used one of them uses the keeper, the "
            "others are deleted, and their names keep working as names of the keeper. Needs "
            "\"confirm\": true; one undo puts it all back.",
        .group = "Sources",
        .params =
            {
                {.name = "keep",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The source to keep.",
                 .choices = "sources"},
                {.name = "merge",
                 .kind = kinds::TextList{64},
                 .required = true,
                 .description = "The sources to merge into it, by id or name."},
                {.name = "confirm",
                 .kind = kinds::Bool{},
                 .required = true,
                 .description = "Must be true."},
            },
        .controllers = {ControllerKind::key},
        .destructive = true,
    };
}

MethodEntry mirror_show_method() {
    return {
        .id = "mirror.show",
        .name = "Point a Mirror",
        .description =
            "Chooses what a Mirror source shows: another source with a picture, or nothing.",
        .group = "Sources",
        .params =
            {
                {.name = "mirror",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Mirror source.",
                 .choices = "sources"},
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = false,
                 .description = "What it shows; nothing when left out.",
                 .choices = "sources"},
            },
        .state =
            StateLink{.topic = "sources",
                      .map = "items",
                      .key_param = "mirror",
                      .field = "shows",
                      .shape = "string",
                      .description = "The id of the source the Mirror shows (null for nothing)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry capture_targets_method() {
    return {
        .id = "capture.targets",
        .name = "What a capture can show",
        .description =
            "Lists what a display, window or game capture can be switched to now, as its Capture "
            "menu does: every display (name, size and where it sits, such as \"DELL U2720Q · "
            "2560×1440 · left\"), the open windows, or for game capture \"Whichever game is in "
            "front\" and then the games and other windows. current is the one it shows now. Where "
            "the desktop's own dialog chooses (Linux on Wayland), a display or window capture "
            "lists only @choose, which opens that dialog again: no app may list what it offers.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The display, window or game capture.",
                 .choices = "sources"},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry capture_set_method() {
    return {
        .id = "capture.set",
        .name = "Switch what a capture shows",
        .description =
            "Switches a display, window or game capture to another target from capture.targets: a "
            "display's id, a window's id (its saved form, title:class:exe, which also finds a "
            "window that isn't open yet), @front for game capture's whichever game is in front, or "
            "@choose to open the desktop's own dialog again (Wayland). Saved like any edit; the "
            "capture keeps its place, crop and filters.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The display, window or game capture.",
                 .choices = "sources"},
                {.name = "target",
                 .kind = kinds::Text{2048},
                 .required = true,
                 .description = "A target's id from capture.targets."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry media_control_method() {
    return {
        .id = "media.control",
        .name = "Media control",
        .description =
            "Plays, pauses, restarts, stops or seeks a media source (a video, a sound or a "
            "playlist), moves a playlist to its next or previous item, or jumps it straight to "
            "one. With seek_ms or item and an action, it seeks or jumps first (\"go to item 2 and "
            "play\"); alone, a paused source stays paused.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::MediaSource{},
                 .required = true,
                 .description = "The media source.",
                 .choices = "media"},
                {.name = "action",
                 .kind = kinds::Choice{{"play", "pause", "toggle", "restart", "stop", "next",
                                        "previous"}},
                 .required = false,
                 .description = "What to do; toggle when none of this, seek_ms or item is given."},
                {.name = "seek_ms",
                 .kind = kinds::Integer{0, 86400000, "ms"},
                 .required = false,
                 .description = "Jump to this many milliseconds into the item playing."},
                {.name = "item",
                 .kind = kinds::Integer{0, 9999},
                 .required = false,
                 .description = "A playlist's item to jump straight to (0-based, in its listed "
                                "order), from the start."},
            },
        .state = StateLink{.topic = "media",
                           .map = "items",
                           .key_param = "source",
                           .field = "state",
                           .shape = "string",
                           .description = "idle, opening, playing, paused, stopped or ended."},
        .controllers = {ControllerKind::key, ControllerKind::dial},
    };
}

MethodEntry media_speed_method() {
    return {
        .id = "media.speed",
        .name = "Media speed",
        .description =
            "Sets how fast a media source plays, 0.25× to 4× (1 is as the file is), or moves it by "
            "a step (for dials). Its sound keeps its pitch; the picture, seeking and its end "
            "follow the speed. Saved with the source, like its Speed in the Inspector. Give speed "
            "or step.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::MediaSource{},
                 .required = true,
                 .description = "The media source.",
                 .choices = "media"},
                {.name = "speed",
                 .kind = kinds::Number{0.25, 4.0, "×"},
                 .required = false,
                 .description =
                     "The speed: 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2 or 4, or any other in between."},
                {.name = "step",
                 .kind = kinds::Number{-4.0, 4.0, "×"},
                 .required = false,
                 .description = "Move the speed by this much (a dial's turn), within 0.25 to 4."},
            },
        .state = StateLink{.topic = "media",
                           .map = "items",
                           .key_param = "source",
                           .field = "speed",
                           .shape = "number",
                           .description = "How fast it plays (1 is as the file is)."},
        .controllers = {ControllerKind::key, ControllerKind::dial},
    };
}

MethodEntry source_freeze_still_method() {
    return {
        .id = "source.freeze_still",
        .name = "Freeze into a still",
        .description =
            "Freezes the current frame of one source, a scene or what's on air, at full "
            "resolution, into a picture: a new picture layer (on top of the scene on air or the "
            "scene you name, over the source it was taken of; added hidden when asked) or an "
            "existing picture source. Kept in memory with no file written, unless you give a "
            "folder to save it in too.",
        .group = "Sources",
        .params =
            {
                {.name = "of",
                 .kind = kinds::Choice{{"program", "scene", "source"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("program")},
                 .description = "What to freeze."},
                {.name = "scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description = "The scene, when of is scene.",
                 .choices = "scenes"},
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = false,
                 .description = "The source, when of is source.",
                 .choices = "sources"},
                {.name = "into",
                 .kind = kinds::Choice{{"new_layer", "picture"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("new_layer")},
                 .description = "A new picture layer, or an existing picture source (picture)."},
                {.name = "to_scene",
                 .kind = kinds::Scene{},
                 .required = false,
                 .description = "With into new_layer: the scene it's added to (the scene on air "
                                "when left out).",
                 .choices = "scenes"},
                {.name = "name",
                 .kind = kinds::Text{200},
                 .required = false,
                 .description =
                     "With into new_layer: its name (\"Still of <what>\" when left out)."},
                {.name = "hidden",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "With into new_layer: add it hidden, to show later."},
                {.name = "picture",
                 .kind = kinds::Source{},
                 .required = false,
                 .description = "With into picture: the picture source that shows the still.",
                 .choices = "sources"},
                {.name = "save_to",
                 .kind = kinds::Text{4096},
                 .required = false,
                 .description = "A full path to a folder to save the still in as a PNG too (it's "
                                "then there after Studio restarts)."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry ndi_senders_method() {
    return {
        .id = "ndi.senders",
        .name = "NDI® senders",
        .description =
            "Lists the NDI senders on the network now: {senders: [{name, url, machine, label}]}. "
            "An NDI source shows one by its name (source.set with setting ndi_name).",
        .group = "Sources",
        .controllers = {ControllerKind::display},
    };
}

MethodEntry source_ndi_send_method() {
    return {
        .id = "source.ndi_send",
        .name = "Send a source over NDI®",
        .description =
            "Sends one source on its own as an NDI sender (OBS's NDI filter): its picture and "
            "sound, its picture, its sound (after its filters, before its fader), or nothing. "
            "Saved with the collection.",
        .group = "Sources",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The source: its id or name.",
                 .choices = "sources"},
                {.name = "send",
                 .kind = kinds::Choice{{"off", "video_audio", "video", "audio"}},
                 .required = true,
                 .description = "off, video_audio, video or audio."},
                {.name = "name",
                 .kind = kinds::Text{256},
                 .required = false,
                 .description = "The sender's name; left out keeps its name, empty goes back to "
                                "\"Tandra Studio - <source>\"."},
            },
        .controllers = {ControllerKind::key},
    };
}

}  // namespace tandra::control::catalog_methods

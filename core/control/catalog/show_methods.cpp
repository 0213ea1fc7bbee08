// The timer, clip wall and neon sign methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry timer_start_method() {
    return {
        .id = "timer.start",
        .name = "Start timer",
        .description =
            "Starts a Timer, or carries on from where it was paused. A countdown that's done "
            "starts again from its starting time.",
        .group = "Timers",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Timer source, by id or name.",
                 .choices = "sources"},
            },
        .state =
            StateLink{.topic = "sources",
                      .map = "items",
                      .key_param = "source",
                      .field = "timer",
                      .shape = "object",
                      .description = "The Timer: what it shows (text), whether it's running, the "
                                     "time it holds (value_ms) and, running, when a countdown ends "
                                     "(ends_at_ms) or a stopwatch started (started_at_ms)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry timer_pause_method() {
    return {
        .id = "timer.pause",
        .name = "Pause timer",
        .description = "Stops a Timer where it is.",
        .group = "Timers",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Timer source, by id or name.",
                 .choices = "sources"},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "timer",
                           .shape = "object",
                           .description = "The Timer as it is now."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry timer_toggle_method() {
    return {
        .id = "timer.toggle",
        .name = "Start or pause timer",
        .description = "Pauses a running Timer, starts a stopped one.",
        .group = "Timers",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Timer source, by id or name.",
                 .choices = "sources"},
            },
        .state =
            StateLink{.topic = "sources",
                      .map = "items",
                      .key_param = "source",
                      .field = "timer",
                      .shape = "object",
                      .description = "The Timer as it is now (running: whether it's counting)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry timer_reset_method() {
    return {
        .id = "timer.reset",
        .name = "Reset timer",
        .description = "Puts a Timer back to its starting time, stopped.",
        .group = "Timers",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Timer source, by id or name.",
                 .choices = "sources"},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "timer",
                           .shape = "object",
                           .description = "The Timer as it is now."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry timer_add_method() {
    return {
        .id = "timer.add",
        .name = "Add time",
        .description =
            "Gives a Timer more time: a countdown lasts longer (one that ran out counts down "
            "again), a stopwatch jumps ahead. Shows at once.",
        .group = "Timers",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Timer source, by id or name.",
                 .choices = "sources"},
                {.name = "hours",
                 .kind = kinds::Number{0.0, 10000.0, "h"},
                 .required = false,
                 .description = "Hours to add."},
                {.name = "minutes",
                 .kind = kinds::Number{0.0, 600000.0, "min"},
                 .required = false,
                 .description = "Minutes to add (added to the hours and seconds)."},
                {.name = "seconds",
                 .kind = kinds::Number{0.0, 36000000.0, "s"},
                 .required = false,
                 .description = "Seconds to add (added to the hours and minutes). Give at least "
                                "one of the three."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "timer",
                           .shape = "object",
                           .description = "The Timer as it is now."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry timer_remove_method() {
    return {
        .id = "timer.remove",
        .name = "Remove time",
        .description = "Takes time off a Timer, never below zero.",
        .group = "Timers",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Timer source, by id or name.",
                 .choices = "sources"},
                {.name = "hours",
                 .kind = kinds::Number{0.0, 10000.0, "h"},
                 .required = false,
                 .description = "Hours to take off."},
                {.name = "minutes",
                 .kind = kinds::Number{0.0, 600000.0, "min"},
                 .required = false,
                 .description = "Minutes to take off (added to the hours and seconds)."},
                {.name = "seconds",
                 .kind = kinds::Number{0.0, 36000000.0, "s"},
                 .required = false,
                 .description = "Seconds to take off (added to the hours and minutes). Give at "
                                "least one of the three."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "timer",
                           .shape = "object",
                           .description = "The Timer as it is now."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry timer_set_method() {
    return {
        .id = "timer.set",
        .name = "Set time",
        .description = "Sets a Timer to exactly this much time, running or stopped as it was.",
        .group = "Timers",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Timer source, by id or name.",
                 .choices = "sources"},
                {.name = "hours",
                 .kind = kinds::Number{0.0, 10000.0, "h"},
                 .required = false,
                 .description = "Hours it holds."},
                {.name = "minutes",
                 .kind = kinds::Number{0.0, 600000.0, "min"},
                 .required = false,
                 .description = "Minutes it holds (added to the hours and seconds)."},
                {.name = "seconds",
                 .kind = kinds::Number{0.0, 36000000.0, "s"},
                 .required = false,
                 .description = "Seconds it holds (added to the hours and minutes). Give at least "
                                "one of the three."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "timer",
                           .shape = "object",
                           .description = "The Timer as it is now."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_folder_method() {
    return {
        .id = "clipwall.folder",
        .name = "Clip wall folder",
        .description =
            "Points a Clip Wall at another folder: every video in it becomes a tile (made into "
            "small proxies in the background the first time). Saved with the wall.",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
                {.name = "folder",
                 .kind = kinds::Text{4096},
                 .required = true,
                 .description = "The folder's full path."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "The wall's folder (folder)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_drift_method() {
    return {
        .id = "clipwall.drift",
        .name = "Pause or resume clip wall",
        .description =
            "Eases a Clip Wall's drift and push-in to a stop, or back into motion (about a second "
            "either way). The clips keep playing.",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
                {.name = "action",
                 .kind = kinds::Choice{{"pause", "resume", "toggle"}},
                 .required = false,
                 .description = "What to do; toggle when left out."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "Whether its drift is paused (paused)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_highlight_method() {
    return {
        .id = "clipwall.highlight",
        .name = "Highlight tile",
        .description =
            "Lights one tile of a Clip Wall up (full brightness, a light frame and glow), or none "
            "when tile is left out. Tiles are numbered from 1, left to right and top to bottom as "
            "the wall starts; a tile keeps its number as it drifts.",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
                {.name = "tile",
                 .kind = kinds::Integer{1, 9999},
                 .required = false,
                 .description = "The tile; none when left out."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "The highlighted tile (highlight)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_dim_others_method() {
    return {
        .id = "clipwall.dim_others",
        .name = "Dim other tiles",
        .description =
            "Dims every tile of a Clip Wall but the highlighted (or focused) one, or brings them "
            "back, fading over about half a second.",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .description = "on, off or toggle (the default)."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "Whether the others are dimmed (dim_others)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_swap_method() {
    return {
        .id = "clipwall.swap",
        .name = "Swap tile to a source",
        .description =
            "Shows a source (a camera, a capture card, a game capture) or a scene (drawn live at "
            "the program's size and rate with all its layers), by name or id, in one tile of a "
            "Clip Wall in place of its clip, filling the tile; without show, the tile goes back to "
            "its clip. What it shows plays as if it were on air while the wall is.",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
                {.name = "tile",
                 .kind = kinds::Integer{1, 9999},
                 .required = true,
                 .description = "The tile."},
                {.name = "show",
                 .kind = kinds::Source{},
                 .required = false,
                 .description = "The source to show in it; its clip again when left out.",
                 .choices = "sources"},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "The tiles swapped to sources (swaps)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_focus_method() {
    return {
        .id = "clipwall.focus",
        .name = "Focus tile",
        .description =
            "Moves a Clip Wall's view onto one tile until it fills the wall, over the wall's focus "
            "time, following the tile as it drifts (pause the drift first for a still landing). "
            "Without tile, the view moves back out to the whole wall. With finish, the tile lands "
            "as the whole frame (its frame, dimming and highlight gone, a 3D-turned group holding "
            "the wall squared up) and, when it shows a scene, the program then cuts to that scene "
            "with no visible change; the call returns once it has (switched_to).",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
                {.name = "tile",
                 .kind = kinds::Integer{1, 9999},
                 .required = false,
                 .description = "The tile; back out to the whole wall when left out."},
                {.name = "finish",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "Land as the whole frame and switch to the scene in the tile "
                                "(default false)."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "The focused tile (focus)."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_pull_back_method() {
    return {
        .id = "clipwall.pull_back",
        .name = "Pull back from tile",
        .description =
            "The reverse of a finishing focus: a Clip Wall's view starts on a tile as the whole "
            "frame (its picture exactly filling the wall's box, a 3D-turned group squared up) and "
            "pulls back out to the whole wall over the wall's focus time. With the tile showing "
            "the scene on air, the program can cut to the wall's scene with no visible change and "
            "the scene shrinks back into the wall (a BRB). Without tile, the tile focused now.",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
                {.name = "tile",
                 .kind = kinds::Integer{1, 9999},
                 .required = false,
                 .description = "The tile; the focused one when left out."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "The focused tile (focus): none once it pulls back."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_reshuffle_method() {
    return {
        .id = "clipwall.reshuffle",
        .name = "Reshuffle clip wall",
        .description =
            "Every tile of a Clip Wall moves on to another clip of its folder now, a ripple across "
            "the wall (each tile at its own moment within a second), cross-fading. Neighbors stay "
            "different clips; tiles showing a source or scene keep showing it.",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "The wall as it is now."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_pick_tile_method() {
    return {
        .id = "clipwall.pick_tile",
        .name = "Pick a random visible tile",
        .description =
            "Chooses one of a Clip Wall's tiles that is wholly on the program right now (through "
            "the groups above it, 3D turns included), at least margin away from the edges, at "
            "random or by seed. Returns its number (tile; null when none is on screen), for the "
            "next steps to use.",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
                {.name = "margin",
                 .kind = kinds::Number{0.0, 0.45},
                 .required = false,
                 .description = "How far from the program's edges a tile must be, as a share of "
                                "its height (default 0.05)."},
                {.name = "seed",
                 .kind = kinds::Integer{0, 2147483647},
                 .required = false,
                 .description =
                     "The same seed picks the same tile from the same tiles; left out, at random."},
                {.name = "partly",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description =
                     "Tiles only partly on screen count too (default false: wholly on screen)."},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "The wall as it is now."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry clipwall_reset_method() {
    return {
        .id = "clipwall.reset",
        .name = "Reset clip wall",
        .description =
            "Undoes what a Clip Wall's controls did: no highlight, nothing dimmed, every tile its "
            "own clip, the whole wall in view. The drift carries on as it is.",
        .group = "Clip walls",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The Clip Wall, by id or name.",
                 .choices = "sources"},
            },
        .state = StateLink{.topic = "sources",
                           .map = "items",
                           .key_param = "source",
                           .field = "clip_wall",
                           .shape = "object",
                           .description = "The wall as it is now."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry neon_ignite_method() {
    return {
        .id = "neon.ignite",
        .name = "Neon: ignite",
        .description =
            "Lights a text or picture layer's neon sign letter by letter, each with a short "
            "stutter (in reading order or random, as its Neon sign settings say), over its ignite "
            "time. A lit sign goes dark for a beat first. One asked for while a power down plays "
            "waits its turn; asked again while it ignites, nothing more. The same picture in the "
            "preview, on air and in a recording.",
        .group = "Neon signs",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The text or picture source, by id or name.",
                 .choices = "sources"},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry neon_power_down_method() {
    return {
        .id = "neon.power_down",
        .name = "Neon: power down",
        .description =
            "Puts a text or picture layer's neon sign out letter by letter, each with a flicker, "
            "the last letter lingering a beat, over its power-down time. It stays out (after a "
            "restart too) until an ignite. One asked for while an ignite plays waits its turn.",
        .group = "Neon signs",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The text or picture source, by id or name.",
                 .choices = "sources"},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry neon_burst_method() {
    return {
        .id = "neon.burst",
        .name = "Neon: light-up burst",
        .description =
            "Lights some of a text or picture layer's neon sign parts in a color (an alert's "
            "moment): they come up one after another, hold, and settle back. Photosensitive-safe: "
            "nothing else flickers for a second either side, and asked for faster than they play "
            "(a raid train), bursts wait their turn a second apart, six at most (the rest are "
            "dropped). Not while the sign is out.",
        .group = "Neon signs",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The text or picture source, by id or name.",
                 .choices = "sources"},
                {.name = "parts",
                 .kind = kinds::Integer{1, 255},
                 .required = false,
                 .description =
                     "How many parts light up (more than the sign has: all of them). Default 3."},
                {.name = "color",
                 .kind = kinds::Text{7},
                 .required = false,
                 .description = "The color, \"#rrggbb\". Left out: the sign's accent colors (each "
                                "part one of its light-up set)."},
                {.name = "duration_ms",
                 .kind = kinds::Integer{600, 10000, "ms"},
                 .required = false,
                 .description = "How long it lasts, up and back. Default 1500."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry neon_colors_method() {
    return {
        .id = "neon.colors",
        .name = "Neon: set color mode",
        .description =
            "Sets what colors a text or picture layer's neon sign parts are lit in: their own, a "
            "single color, light-ups (a part now and then in an accent), a color cycle through a "
            "palette, or a holiday's set (optionally by the date). Stored with the layer, as an "
            "Inspector change is.",
        .group = "Neon signs",
        .params =
            {
                {.name = "source",
                 .kind = kinds::Source{},
                 .required = true,
                 .description = "The text or picture source, by id or name.",
                 .choices = "sources"},
                {.name = "mode",
                 .kind = kinds::Choice{{"own", "single", "light_ups", "cycle", "holiday"}},
                 .required = true,
                 .description = "The colors: own, single, light_ups, cycle or holiday."},
                {.name = "palette",
                 .kind = kinds::Text{80},
                 .required = false,
                 .description =
                     "With cycle: the palette it drifts through; with light_ups: the set they take "
                     "(\"accent\": the accent color). A built-in one (spectrum, main_accent, "
                     "synthwave, ocean, fire) or a saved palette by name or id."},
                {.name = "holiday",
                 .kind = kinds::Choice{{"christmas", "halloween", "valentines", "july_4th"}},
                 .required = false,
                 .description = "With holiday: the set."},
                {.name = "by_date",
                 .kind = kinds::Bool{},
                 .required = false,
                 .description = "With holiday: follow the date (the season's set, the main color "
                                "the rest of the year)."},
            },
        .controllers = {ControllerKind::key},
    };
}

}  // namespace tandra::control::catalog_methods

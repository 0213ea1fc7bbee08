#include "automation/editor/step_catalogue.h"

#include <QSet>

namespace tandra {

const QList<StepKind>& stepKinds() {
    static const QList<StepKind> kinds = {
        {"move_to_framing", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Move a layer to a framing"), "", 1},
        {"show", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Show a layer"), "", 1},
        {"hide", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Hide a layer"), "", 1},
        {"filter_on", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Turn a filter on"), "", 1},
        {"filter_off", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Turn a filter off"), "", 1},
        {"fade_filter", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Fade a filter setting"), "", 1},
        {"show_in_mirror", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Show a source in a mirror"), "", 1},
        {"switch_scene", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Switch to a scene"), "", 1},
        {"set_text", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Change a text layer's words"), "", 1},
        {"wait", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Wait"), "", 1},
        {"screenshot", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Take a screenshot"), "", 1},
        {"save_replay", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Save a replay"), "", 1},
        {"freeze_still", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Freeze into a still"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "The current frame of a source, a scene or what's on air, at full "
                           "resolution, into a new picture layer or an existing picture source"),
         1},
        {"toggle_item", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Show or hide a layer"), "", 2},
        {"restart_item", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Restart a layer"), "", 2},
        {"toggle_filter", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Turn a filter on or off"), "", 2},
        {"replay_filter",
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Replay a filter (Instant film develops again)"), "", 2},
        {"rewind_filter", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Rewind a filter"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "Instant film goes blank and waits there until a Replay a filter step "
                           "develops it"),
         2},
        {"mute_on", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Mute a source"), "", 2},
        {"mute_off", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Unmute a source"), "", 2},
        {"mute_toggle", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Mute or unmute a source"), "", 2},
        {"set_volume", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Set a source's volume"), "", 2},
        {"restart_media", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Play media from the start"), "", 2},
        {"timer_add", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Add time to a timer"), "", 2},
        {"timer_remove", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Take time off a timer"), "", 2},
        {"timer_set", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Set a timer's time"), "", 2},
        {"timer_start", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Start a timer"), "", 2},
        {"timer_pause", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Pause a timer"), "", 2},
        {"timer_toggle", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Start or pause a timer"), "", 2},
        {"timer_reset", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Reset a timer"), "", 2},
        {"wall_pick", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: pick a random visible tile"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "Chooses a tile on screen at random; later steps use it by this step's name"),
         2},
        {"wall_swap", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: show a scene in a tile"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "A tile shows a scene (live, all its layers) or a source instead of its clip"),
         2},
        {"wall_highlight", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: highlight tile"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "Lights a tile up: full brightness, a light frame and glow"),
         2},
        {"wall_dim_on", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: dim the others"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "Every tile but the highlighted (or zoomed) one dims"),
         2},
        {"wall_focus_finish",
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: zoom into tile and switch to its scene"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "The view moves onto the tile until it's the whole frame, then the "
                           "program switches to the scene in it with no visible change"),
         2},
        {"wall_pull_back", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: pull back from tile"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "The view starts on the tile as the whole frame and pulls back out to "
                           "the whole wall (a BRB: switch to the wall's scene right after)"),
         2},
        {"wall_build_out", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: build out from tile"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "Every tile but this one goes dark, then the wall comes back on ring by "
                           "ring around it"),
         2},
        {"wall_reshuffle", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: reshuffle now"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "Every tile moves on to another clip, a ripple across the wall"),
         2},
        {"wall_focus", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: zoom into tile"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "The view moves onto the tile until it fills the wall (no switch)"),
         2},
        {"wall_unfocus", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: show all of it"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "The view moves back out to the whole wall"), 2},
        {"wall_unhighlight", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: take the highlight off"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "No tile is highlighted"), 2},
        {"wall_dim_off", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: bring back the others"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "The dimmed tiles come back"), 2},
        {"wall_unswap", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: put a tile back to its clip"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "The tile shows its own clip again"), 2},
        {"wall_pause", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: pause"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "The drift eases to a stop; the clips keep playing"), 2},
        {"wall_resume", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: resume"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "The drift eases back into motion"), 2},
        {"wall_toggle_drift", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: pause or resume"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Pauses a moving wall, resumes a paused one"), 2},
        {"wall_set_folder", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: change its folder"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Shows the videos in another folder"), 2},
        {"wall_reset", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Clip wall: reset"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "No highlight, nothing dimmed, every tile its own clip, the whole wall in view"),
         2},
        {"freeze_on", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Freeze to still"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "A scene or source (or what a clip wall tile shows) holds the picture it "
                           "shows now, everywhere, until unfrozen; what's underneath keeps running"),
         2},
        {"freeze_off", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Unfreeze"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "A frozen scene or source shows its live picture again"), 2},
        {"freeze_toggle", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Freeze or unfreeze"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Freezes it if it's live, unfreezes it if it's frozen"), 2},
        {"neon_ignite", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Neon: ignite"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "A text or picture layer's neon sign comes on letter by letter, each "
                           "with a short stutter"),
         2},
        {"neon_power_down", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Neon: power down"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "A text or picture layer's neon sign goes out letter by letter, the last "
                           "one lingering a beat"),
         2},
        {"neon_burst", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Neon: light-up burst"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "Some of a neon sign's parts light up in a color and settle back (an "
                           "alert's moment). Photosensitive-safe: bursts wait their turn"),
         2},
        {"neon_colors", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Neon: set color mode"),
         QT_TRANSLATE_NOOP("tandra::AutomationEditor",
                           "A neon sign's colors: its own, one color, light-ups, a color cycle "
                           "through a palette, or a holiday set"),
         2},
        {"output", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Start or stop an output"), "", 2},
        {"wait_transition", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Wait until a transition finishes"), "", 2},
        {"set_variable", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Set a variable"), "", 2},
        {"set_plugin_setting", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Set plugin setting"), "", 2},
        {"trigger_plugin_action", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Trigger plugin action"), "", 2},
        {"if", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "If"), "", 3},
        {"else_if", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Else if"), "", 3},
        {"else", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Otherwise"), "", 3},
        {"end_if", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "End if"), "", 3},
        {"wait_until", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Wait until"), "", 3},
        {"repeat", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Repeat"), "", 3},
        {"while", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "While"), "", 3},
        {"end_loop", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "End loop"), "", 3},
        {"show_for", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Show a layer for a while"), "", 3},
        {"hide_for", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Hide a layer for a while"), "", 3},
        {"assign", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Set a typed variable"), "", 3},
        {"stop", QT_TRANSLATE_NOOP("tandra::AutomationEditor", "Stop rule"), "", 3},
    };
    return kinds;
}

bool isStepKind(const QString& key) {
    static const QSet<QString> keys = [] {
        QSet<QString> all;
        for (const StepKind& kind : stepKinds()) all.insert(QLatin1String(kind.key));
        return all;
    }();
    return keys.contains(key);
}

bool isFreezeKind(const QString& key) {
    return key == QLatin1String("freeze_on") || key == QLatin1String("freeze_off") ||
           key == QLatin1String("freeze_toggle");
}

const QStringList& stepFieldOrder() {
    static const QStringList order = {
        "test",         "negate",
        "output",       "onoff",       "layer",         "framing",      "filter",
        "scene",        "shot",        "where",         "shown",        "in",
        "mirror",       "textLayer",   "words",         "audio",        "media",
        "timer",        "timerAmount", "timerUnit",     "perAmount",    "freezeTarget",
        "wall",         "wallPickScene", "wallWhole",   "wallCenter",   "wallTileFrom",
        "wallTile",     "wallShow",    "wallFolder",    "pluginSource", "pluginSetting",
        "pluginValue",  "db",          "with",          "waitFor",      "varName",
        "match",        "value",        "pattern",     "setting",       "target",       "secs",
        "waitMax",      "easing",      "onTimeout",     "condition",    "expression",
        "scope",        "stillShot",   "stillInto",     "stillHidden",  "stillSave",
        "stepLabel",    "neonParts",   "neonColor",     "neonSecs",     "neonMode",
        "neonPalette",  "neonHoliday", "neonByDate"};
    return order;
}

bool isStretchingField(const QString& name) {
    static const QSet<QString> stretching = {
        "layer", "framing", "filter", "scene",  "shot",      "shown",        "mirror",
        "textLayer", "words", "audio", "media", "timer",     "freezeTarget", "wall",
        "wallShow", "wallFolder", "pluginSource", "pluginSetting", "waitFor", "varName",
        "value", "pattern", "condition", "expression"};
    return stretching.contains(name);
}

}  // namespace tandra

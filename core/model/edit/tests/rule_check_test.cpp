// Whether a rule may be stored: the first refusal of the check, in its exact words, for rules
// written as the collection stores them. Node ids are written "@name" and stand for the nodes of
// one small collection.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/record.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "model/automation/rule.h"
#include "model/edit/checks/rule_check.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_layer;
using testing::add_scene;
using testing::add_source;

// A collection with one node of every kind a rule can name, and one user palette.
struct Nodes {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    std::vector<std::pair<std::string, Uuid>> ids;

    Nodes() {
        const Uuid scene = add_scene(state, "Stage");
        const Uuid text = add_source(state, "Caption", "tandra.text");
        const Uuid wall = add_source(state, "Wall", "tandra.clip_wall");
        const Uuid walled = add_scene(state, "Wall scene");
        add_layer(state, walled, item_contents::Source{wall});
        ids = {{"scene", scene},
               {"walled", walled},
               {"text", text},
               {"image", add_source(state, "Still", "tandra.image")},
               {"timer", add_source(state, "Clock", "tandra.timer")},
               {"wall", wall},
               {"media", add_source(state, "Clip", "tandra.media")},
               {"camera", add_source(state, "Cam", "tandra.camera")},
               {"mic", add_source(state, "Mic", "tandra.audio_input")},
               {"item", add_layer(state, scene, item_contents::Source{text})},
               {"detector", new_id()},
               {"missing", new_id()}};
        Detector detector;
        detector.id = id("detector");
        state.detectors = std::move(state.detectors).set(detector.id, share(std::move(detector)));
        state.neon_palettes = {NeonPalette{new_id(), "Dusk", {{1, 0, 0}}}};
    }

    Uuid id(std::string_view name) const {
        for (const auto& [n, id] : ids) {
            if (n == name) {
                return id;
            }
        }
        ADD_FAILURE() << "no node @" << name;
        return {};
    }
    std::string name_of(const Uuid& id) const {
        for (const auto& [n, known] : ids) {
            if (known == id) {
                return "@" + n;
            }
        }
        return uuid_text(id);
    }
    std::string with_ids(std::string text) const {
        for (const auto& [n, id] : ids) {
            const std::string placeholder = "\"@" + n + "\"";
            for (size_t at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder, at)) {
                text.replace(at, placeholder.size(), "\"" + uuid_text(id) + "\"");
            }
        }
        return text;
    }
};

// "ok", or the refusal's tag and detail: the text, or the id as "@name".
std::string verdict(const Nodes& nodes, const std::expected<void, CommandError>& checked) {
    if (checked) {
        return "ok";
    }
    const CommandError& e = checked.error();
    std::string detail;
    if (const auto* unknown = std::get_if<command_errors::UnknownNode>(&e)) {
        detail = nodes.name_of(unknown->node);
    } else if (const auto* range = std::get_if<command_errors::ValueOutOfRange>(&e)) {
        detail = range->limit;
    } else if (const auto* name = std::get_if<command_errors::InvalidName>(&e)) {
        detail = name->reason;
    } else {
        detail = command_error_text(e);
    }
    return std::string(command_error_tag(e)) + ": " + detail;
}

// The members of the rule that the case is about; the others are a manual rule "Go" that waits.
struct Case {
    std::string members;
    std::string expected;
};

void expect_verdicts(std::span<const Case> cases) {
    const Nodes nodes;
    for (const Case& c : cases) {
        auto parsed = json::parse_json_value(nodes.with_ids("{" + c.members + "}"));
        if (!parsed || !parsed->is_object()) {
            ADD_FAILURE() << "not an object: " << c.members;
            continue;
        }
        json::Object& members = *parsed->if_object();
        members.try_emplace("id", uuid_text(new_id()));
        members.try_emplace("name", "Go");
        members.try_emplace("enabled", true);
        members.try_emplace("trigger", json::Object{{"kind", "manual"}});
        members.try_emplace("steps", json::Array{json::Object{{"kind", "wait"}, {"ms", 1u}}});
        auto rule = json::read_value<Rule>(*parsed);
        if (!rule) {
            ADD_FAILURE() << c.members << "\n" << rule.error().text();
            continue;
        }
        EXPECT_EQ(verdict(nodes, check_rule(nodes.state, *rule)), c.expected) << c.members;
    }
}

std::string trigger(std::string_view body) {
    return R"("trigger": {)" + std::string(body) + "}";
}
std::string steps(std::string_view list) {
    return R"("steps": [)" + std::string(list) + "]";
}

// `depth` labels around a wait: a step list of that step depth.
std::string labels_around_wait(int depth) {
    std::string step = R"({"kind": "wait", "ms": 1})";
    for (int i = 0; i < depth; ++i) {
        step = R"({"kind": "label", "name": "l", "action": )" + step + "}";
    }
    return step;
}

// `depth - 1` "not" tests around a leaf: a condition of that test depth.
std::string nots_around_leaf(int depth) {
    std::string test = R"({"kind": "muted", "source": "@mic"})";
    for (int i = 1; i < depth; ++i) {
        test = R"({"kind": "not", "condition": )" + test + "}";
    }
    return test;
}

const std::string stopped_pictures =
    "can't be watched for stopped pictures: choose an NDI® source, a camera or capture card, a "
    "game capture or a Spout source (a screen or window capture or a web page only sends a "
    "picture when something changes, and a video ending isn't a source failing)";
const std::string chat_limits =
    "value_out_of_range: chat amount must be nonnegative; matching text is at most 4096 bytes";
const std::string audio_limits =
    "value_out_of_range: audio threshold is -120–0 dB; hysteresis is 0–60 dB; duration is at most "
    "an hour";

TEST(RuleCheck, RefusesTheNameAndTriggersOutsideTheirLimits) {
    const Case cases[] = {
        {"", "ok"},
        // The name comes before the trigger.
        {R"("name": " \t ", )" + trigger(R"("kind": "scene_on_air", "scene": "@missing")"),
         "invalid_name: an automation needs a name"},
        {trigger(R"("kind": "scene_off_air", "scene": "@missing")"), "unknown_node: @missing"},
        {trigger(R"("kind": "title_changed", "phrases": [])"), "ok"},
        {trigger(R"("kind": "title_changed", "phrases": ["", "  "])"),
         "value_out_of_range: type a word or phrase to look for in the title"},
        {trigger(R"("kind": "detect", "detector": "@missing")"), "unknown_node: @missing"},
        {trigger(R"("kind": "chat", "minimum": -0.0, "text": ")" + std::string(4096, 'a') + "\""),
         "ok"},
        {trigger(R"("kind": "chat", "text": ")" + std::string(4097, 'a') + "\""), chat_limits},
        {trigger(R"("kind": "chat", "minimum": -0.5)"), chat_limits},
        {trigger(R"("kind": "chat", "matches": "regex", "text": "^!(hi|yo)\\b")"), "ok"},
        {trigger(R"("kind": "chat", "matches": "regex", "text": "(a")"),
         "value_out_of_range: type a valid regular expression"},
        // Compiles, but to more than the engine's memory limit.
        {trigger(R"("kind": "chat", "matches": "regex", "text": "((a{100}){100}){100}")"),
         "value_out_of_range: type a valid regular expression"},
        {trigger(R"("kind": "chat", "text": "(a")"), "ok"},
        {trigger(R"("kind": "output_health", "metric": "dropped_frames", "threshold": 1,)"
                 R"( "duration_ms": 3600001)"),
         "value_out_of_range: health threshold must be nonnegative; duration is at most an hour"},
        {trigger(R"("kind": "audio_level", "direction": "above", "threshold_db": -120,)"
                 R"( "hysteresis_db": 60, "duration_ms": 3600000)"),
         "ok"},
        {trigger(R"("kind": "audio_level", "direction": "above", "threshold_db": -120.5,)"
                 R"( "duration_ms": 0)"),
         audio_limits},
        {trigger(R"("kind": "audio_level", "source": "@missing", "direction": "above",)"
                 R"( "threshold_db": 10, "duration_ms": 0)"),
         "unknown_node: @missing"},
        {trigger(R"("kind": "layer_shown", "item": "@item")"), "ok"},
        {trigger(R"("kind": "layer_hidden", "item": "@missing")"), "unknown_node: @missing"},
        {trigger(R"("kind": "media_reached", "source": "@media", "point": "seconds_left",)"
                 R"( "seconds": 86400)"),
         "ok"},
        {trigger(R"("kind": "media_reached", "source": "@text", "point": "finished")"),
         "value_out_of_range: \"Caption\" isn't a video or sound: only a media source plays to a "
         "point"},
        {trigger(R"("kind": "app_in_front", "program": "C:\\Games\\x.exe")"),
         "value_out_of_range: type the program's file name only (League of Legends.exe), not its "
         "folder"},
        {trigger(R"("kind": "app_left_front", "any_app": true, "title": " ")"),
         "value_out_of_range: type words the window's title contains, or choose a game or "
         "program"},
        {trigger(R"("kind": "app_in_front", "stop_ms": 3600001)"),
         "value_out_of_range: how long it must stay in front, or away, is at most an hour"},
        {trigger(R"("kind": "source_stopped", "source": "@camera", "after_ms": 1000)"), "ok"},
        {trigger(R"("kind": "source_stopped", "source": "@camera", "after_ms": 60001)"),
         "value_out_of_range: how long without a new picture is 1–60 s"},
        {trigger(R"("kind": "source_stopped", "source": "@media", "after_ms": 1000)"),
         "value_out_of_range: \"Clip\" " + stopped_pictures},
    };
    expect_verdicts(cases);
}

TEST(RuleCheck, RefusesDeepNestingLongWaitsAndBadHotkeys) {
    const Case cases[] = {
        {steps(""), "value_out_of_range: an automation needs at least one step"},
        {steps(labels_around_wait(8)), "ok"},
        {steps(labels_around_wait(9)), "value_out_of_range: Ifs can sit at most 8 deep"},
        {R"("else_steps": [)" + labels_around_wait(9) + "]",
         "value_out_of_range: Ifs can sit at most 8 deep"},
        {R"("else_steps": [{"kind": "show_in_mirror", "mirror": "@scene"}])",
         "value_out_of_range: \"the screen that saw it\" needs a Duvuva Zizovu trigger"},
        {trigger(R"("kind": "detect", "detector": "@detector")") + ", " +
             steps(R"({"kind": "show_in_mirror", "mirror": "@scene"})"),
         "ok"},
        // Found in the flattened list: inside the "otherwise" of an if.
        {steps(R"({"kind": "if", "when": )" + nots_around_leaf(1) +
               R"(, "otherwise": [{"kind": "wait", "ms": 1, "max_ms": 3600001}]})"),
         "value_out_of_range: a wait or typing can be at most an hour"},
        {steps(R"({"kind": "set_text", "source": "@text", "text": "", "typing_ms": 3600001})"),
         "value_out_of_range: a wait or typing can be at most an hour"},
        {R"("only_if": )" + nots_around_leaf(8), "ok"},
        {R"("only_if": )" + nots_around_leaf(9),
         "value_out_of_range: conditions can nest at most 8 levels"},
        {steps(R"({"kind": "while", "when": )" + nots_around_leaf(9) + R"(, "steps": []})"),
         "value_out_of_range: conditions can nest at most 8 levels"},
        {steps(R"({"kind": "wait_until", "when": )" + nots_around_leaf(1) +
               R"(, "timeout_ms": 3600001})"),
         "value_out_of_range: a wait can be at most an hour"},
        {steps(R"({"kind": "for", "action": {"kind": "stop"}, "ms": 3600001})"),
         "value_out_of_range: a wait can be at most an hour"},
        // Media tests anywhere in a condition tree; a missing source passes.
        {R"("only_if": {"kind": "any", "conditions": [)" + nots_around_leaf(2) +
             R"(, {"kind": "media_progress", "source": "@media", "point": "percent",)"
             R"( "percent": 100.5}]})",
         "value_out_of_range: a video can be waited for at 0 to 100% (not 100.5)"},
        {steps(R"({"kind": "wait_until", "when": {"kind": "not", "condition": {"kind":)"
               R"( "media_progress", "source": "@image", "point": "finished"}}})"),
         "value_out_of_range: \"Still\" isn't a video or sound: only a media source plays to a "
         "point"},
        {steps(R"({"kind": "wait_until", "when": {"kind": "media_progress", "source":)"
               R"( "@missing", "point": "seconds_left", "seconds": 86400.5}})"),
         "value_out_of_range: seconds left is 0 to 86400 (not 86400.5)"},
        {R"("only_if": {"kind": "media_progress", "source": "@missing", "point": "finished"})",
         "ok"},
        {R"("hotkey": "Ctrl+Shift+K")", "ok"},
        {R"("hotkey": "Ctrl+Ctrl+K")",
         "value_out_of_range: \"Ctrl+Ctrl+K\" isn't a key combination Studio can watch"},
    };
    expect_verdicts(cases);
}

TEST(RuleCheck, RefusesStepsOnTheWrongNodeOrOutsideTheirLimits) {
    const Case cases[] = {
        {steps(R"({"kind": "switch_scene", "scene": "@scene", "transition": {"type": "fade",)"
               R"( "duration_ms": 25000}})"),
         "value_out_of_range: a transition takes at most 20 s"},
        {steps(R"({"kind": "set_text", "source": "@image", "text": "hi"})"),
         "value_out_of_range: only a text layer's words can be typed"},
        {steps(R"({"kind": "set_text", "source": "@missing", "text": "hi"})"),
         "unknown_node: @missing"},
        {steps(R"({"kind": "freeze_still", "of": {"kind": "captures"}})"),
         "value_out_of_range: a still is taken of one source, a scene or what's on air"},
        {steps(R"({"kind": "freeze_still", "of": {"kind": "program"}, "into": {"kind":)"
               R"( "source", "source": "@text"}})"),
         "value_out_of_range: a still goes into a picture source"},
        {steps(R"({"kind": "freeze_still", "of": {"kind": "program"}, "save_to": " "})"),
         "value_out_of_range: choose a folder to save the still in"},
        // The 32-bit value in its own shortest digits.
        {steps(R"({"kind": "set_volume", "source": "@mic", "gain_db": 26.1})"),
         "value_out_of_range: volume 26.1 dB (-100 to 26)"},
        {steps(R"({"kind": "set_volume", "source": "@mic", "gain_db": -100})"), "ok"},
        {steps(R"({"kind": "set_variable", "name": "a/b", "value": "1"})"),
         "value_out_of_range: \"a/b\" can't be a variable name (letters, digits, spaces and _ - "
         ". : only)"},
        {steps(R"({"kind": "label", "name": "", "action": {"kind": "stop"}})"),
         "value_out_of_range: choose a valid variable name or step label"},
        {steps(R"({"kind": "timer", "source": "@timer", "op": "set", "ms": 36000000000})"), "ok"},
        {steps(R"({"kind": "timer", "source": "@timer", "op": "add", "ms": 36000000001})"),
         "value_out_of_range: a timer's time is from 0 to 10,000 hours"},
        {steps(R"({"kind": "timer", "source": "@text", "op": "start"})"),
         "value_out_of_range: only a Timer has a time to change"},
        {steps(R"({"kind": "clip_wall", "source": "@text", "op": "pause"})"),
         "value_out_of_range: only a Clip Wall has tiles"},
        {steps(R"({"kind": "clip_wall_pick", "source": "@text"})"),
         "value_out_of_range: only a Clip Wall has tiles"},
        {steps(R"({"kind": "clip_wall_pick", "source": "@wall", "margin": 0.46})"),
         "value_out_of_range: the margin is from 0 to 0.45"},
        {steps(R"({"kind": "clip_wall_pick", "source": "@wall", "scene": "@missing"})"),
         "unknown_node: @missing"},
        {steps(R"({"kind": "freeze", "node": "@scene", "wall": "@wall"})"),
         "value_out_of_range: freeze a source or scene, or what a clip wall tile shows (one of "
         "them)"},
        {steps(R"({"kind": "freeze"})"),
         "value_out_of_range: freeze a source or scene, or what a clip wall tile shows (one of "
         "them)"},
        {steps(R"({"kind": "freeze", "node": "@mic"})"),
         "value_out_of_range: Mic is a sound, with no picture to freeze"},
        {steps(R"({"kind": "freeze", "node": "@missing"})"),
         "value_out_of_range: that source or scene doesn't exist"},
        {steps(R"({"kind": "freeze", "wall": "@wall", "tile": 1, "tile_from": "steps.p.tile"})"),
         "value_out_of_range: freezing a clip wall tile names the tile (a number, or a step's "
         "output)"},
        {steps(R"({"kind": "freeze", "wall": "@wall", "tile": 0})"),
         "value_out_of_range: tiles are numbered from 1"},
        {steps(R"({"kind": "freeze", "wall": "@text", "tile": 1})"),
         "value_out_of_range: only a Clip Wall has tiles"},
        {steps(R"({"kind": "neon_sign", "source": "@media", "op": "ignite"})"),
         "value_out_of_range: only a text or picture layer has a neon sign"},
        {steps(R"({"kind": "neon_burst", "source": "@timer", "parts": 3, "duration_ms": 599})"),
         "value_out_of_range: a burst lasts 0.6 to 10 s"},
        {steps(R"({"kind": "neon_burst", "source": "@image", "parts": 3, "color": " red ",)"
               R"( "duration_ms": 1000})"),
         "value_out_of_range: red isn't a color (#rrggbb)"},
    };
    expect_verdicts(cases);
}

// A clip-wall step is held to the checks of the live action it will fire.
TEST(RuleCheck, ClipWallStepsPassTheWallOperationChecks) {
    const auto wall_step = [](std::string_view op) {
        return steps(R"({"kind": "clip_wall", "source": "@wall", )" + std::string(op) + "}");
    };
    const Case cases[] = {
        {wall_step(R"("op": "highlight")"), "ok"},
        {wall_step(R"("op": "swap", "tile": 2, "show": "@camera")"), "ok"},
        {wall_step(R"("op": "set_folder", "folder": " ")"), "value_out_of_range: choose a folder"},
        {wall_step(R"("op": "swap", "tile": 0)"), "value_out_of_range: tiles are numbered from 1"},
        {wall_step(R"("op": "focus", "tile": 0)"), "value_out_of_range: tiles are numbered from 1"},
        {wall_step(R"("op": "swap", "tile": 1, "show": "@walled")"),
         "value_out_of_range: a tile can't show a scene that has this clip wall in it"},
        {wall_step(R"("op": "swap", "tile": 1, "show": "@mic")"),
         "value_out_of_range: a tile can show a source with a picture (not a clip wall or a "
         "sound)"},
        {wall_step(R"("op": "swap", "tile": 1, "show": "@missing")"), "unknown_node: @missing"},
    };
    expect_verdicts(cases);
}

// A neon-colours step is held to what setting those colours would need.
TEST(RuleCheck, NeonColorStepsNeedAPaletteAndHolidayThatFitTheMode) {
    const auto colors_step = [](std::string_view settings) {
        return steps(R"({"kind": "neon_colors", "source": "@text", )" + std::string(settings) +
                     "}");
    };
    const Case cases[] = {
        {colors_step(R"("mode": "cycle", "palette": "ocean")"), "ok"},
        {colors_step(R"("mode": "light_ups", "palette": " dusk ")"), "ok"},
        {colors_step(R"("mode": "light_ups", "palette": "ACCENT")"), "ok"},
        {colors_step(R"("mode": "holiday", "holiday": "halloween", "by_date": false)"), "ok"},
        {colors_step(R"("mode": "single", "palette": "ocean")"),
         "value_out_of_range: a palette goes with a color cycle or light-ups"},
        {colors_step(R"("mode": "cycle", "palette": " Dawn ")"),
         "value_out_of_range: there's no palette called Dawn"},
        {colors_step(R"("mode": "cycle", "holiday": "christmas")"),
         "value_out_of_range: a holiday set goes with holiday colors"},
        {colors_step(R"("mode": "own", "by_date": true)"),
         "value_out_of_range: a holiday set goes with holiday colors"},
        // The source is checked first.
        {steps(R"({"kind": "neon_colors", "source": "@wall", "mode": "single", "palette": "x"})"),
         "value_out_of_range: only a text or picture layer has a neon sign"},
        {steps(R"({"kind": "neon_colors", "source": "@missing", "mode": "own"})"),
         "unknown_node: @missing"},
    };
    expect_verdicts(cases);
}

}  // namespace
}  // namespace tandra

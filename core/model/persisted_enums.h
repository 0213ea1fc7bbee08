#pragma once
// The unit enumerations held by the persisted records, the automation steps, tests and triggers
// and the transition settings. Each value is one byte numbered by its word's position; only the
// word travels in JSON (written bare, read also as a one-member object).

#include <cstdint>

#include "json/json.h"

namespace tandra {

enum class Effect : uint8_t {
    zoom_in,
    zoom_out,
    blur,
    spin_blur,
    pixelate,
    swirl,
    ripple,
    glitch,
    dissolve,
    directional_wipe,
    clock_wipe,
    iris,
    barn_doors,
    blinds,
    checkerboard,
    page_curl,
    cube,
    flip,
    luma_burn,
    sliding_bars,
    color_shift,
};
constexpr auto describe(json::As<Effect>) {
    return json::unit_enum<Effect>(
        "Effect", "zoom_in", "zoom_out", "blur", "spin_blur", "pixelate", "swirl", "ripple",
        "glitch", "dissolve", "directional_wipe", "clock_wipe", "iris", "barn_doors", "blinds",
        "checkerboard", "page_curl", "cube", "flip", "luma_burn", "sliding_bars", "color_shift");
}

enum class IrisShape : uint8_t { circle, diamond, heart, star };
constexpr auto describe(json::As<IrisShape>) {
    return json::unit_enum<IrisShape>("IrisShape", "circle", "diamond", "heart", "star");
}

enum class Direction : uint8_t { left, right, up, down };
constexpr auto describe(json::As<Direction>) {
    return json::unit_enum<Direction>("Direction", "left", "right", "up", "down");
}

enum class WipeShape : uint8_t {
    horizontal,
    vertical,
    diagonal_top_left,
    diagonal_top_right,
    iris,
    clock,
    barn_door_horizontal,
    barn_door_vertical,
    box,
    blinds,
};
constexpr auto describe(json::As<WipeShape>) {
    return json::unit_enum<WipeShape>("WipeShape", "horizontal", "vertical", "diagonal_top_left",
                                      "diagonal_top_right", "iris", "clock", "barn_door_horizontal",
                                      "barn_door_vertical", "box", "blinds");
}

enum class StingerAudio : uint8_t { fade_out_fade_in, crossfade };
constexpr auto describe(json::As<StingerAudio>) {
    return json::unit_enum<StingerAudio>("StingerAudio", "fade_out_fade_in", "crossfade");
}

enum class StaggerOrder : uint8_t { top_first, bottom_first };
constexpr auto describe(json::As<StaggerOrder>) {
    return json::unit_enum<StaggerOrder>("StaggerOrder", "top_first", "bottom_first");
}

enum class MoveFrom : uint8_t { in_place, left, right, top, bottom, center };
constexpr auto describe(json::As<MoveFrom>) {
    return json::unit_enum<MoveFrom>("MoveFrom", "in_place", "left", "right", "top", "bottom",
                                     "center");
}

enum class GlideSettle : uint8_t { none, soft };
constexpr auto describe(json::As<GlideSettle>) {
    return json::unit_enum<GlideSettle>("GlideSettle", "none", "soft");
}

enum class LayerEffect : uint8_t { fade, slide, zoom, wipe, blur, flip, move, toss, roll, pack };
constexpr auto describe(json::As<LayerEffect>) {
    return json::unit_enum<LayerEffect>("LayerEffect", "fade", "slide", "zoom", "wipe", "blur",
                                        "flip", "move", "toss", "roll", "pack");
}

enum class LayerEase : uint8_t { linear, ease_in, ease_out, ease_in_out, back };
constexpr auto describe(json::As<LayerEase>) {
    return json::unit_enum<LayerEase>("LayerEase", "linear", "ease_in", "ease_out", "ease_in_out",
                                      "back");
}

enum class Edge : uint8_t { left, right, top, bottom };
constexpr auto describe(json::As<Edge>) {
    return json::unit_enum<Edge>("Edge", "left", "right", "top", "bottom");
}

// The neon sign's power operation. Its type name in messages is "Op", shared with the tagged
// clip-wall and timer operations; the C++ name keeps the three apart.
enum class NeonOp : uint8_t { ignite, power_down };
constexpr auto describe(json::As<NeonOp>) {
    return json::unit_enum<NeonOp>("Op", "ignite", "power_down");
}

enum class ColorMode : uint8_t { own, single, light_ups, cycle, holiday };
constexpr auto describe(json::As<ColorMode>) {
    return json::unit_enum<ColorMode>("ColorMode", "own", "single", "light_ups", "cycle",
                                      "holiday");
}

enum class Holiday : uint8_t { christmas, halloween, valentines, july_4th };
constexpr auto describe(json::As<Holiday>) {
    return json::unit_enum<Holiday>("Holiday", "christmas", "halloween", "valentines", "july_4th");
}

enum class Switch : uint8_t { on, off, toggle };
constexpr auto describe(json::As<Switch>) {
    return json::unit_enum<Switch>("Switch", "on", "off", "toggle");
}

enum class OutputKind : uint8_t { stream, record, replay_buffer, virtual_camera };
constexpr auto describe(json::As<OutputKind>) {
    return json::unit_enum<OutputKind>("OutputKind", "stream", "record", "replay_buffer",
                                       "virtual_camera");
}

enum class VariableScope : uint8_t { local, session };
constexpr auto describe(json::As<VariableScope>) {
    return json::unit_enum<VariableScope>("VariableScope", "local", "session");
}

// `continue` is a keyword; the word stays "continue".
enum class OnTimeout : uint8_t { fail, continue_ };
constexpr auto describe(json::As<OnTimeout>) {
    return json::unit_enum<OnTimeout>("OnTimeout", "fail", "continue");
}

enum class Compare : uint8_t {
    equals,
    not_equals,
    contains,
    greater_than,
    less_than,
    matches_regex,
};
constexpr auto describe(json::As<Compare>) {
    return json::unit_enum<Compare>("Compare", "equals", "not_equals", "contains", "greater_than",
                                    "less_than", "matches_regex");
}

enum class TextMatch : uint8_t { is, contains, starts_with, ends_with, empty, not_empty };
constexpr auto describe(json::As<TextMatch>) {
    return json::unit_enum<TextMatch>("TextMatch", "is", "contains", "starts_with", "ends_with",
                                      "empty", "not_empty");
}

enum class Arithmetic : uint8_t { add, subtract, multiply, divide };
constexpr auto describe(json::As<Arithmetic>) {
    return json::unit_enum<Arithmetic>("Arithmetic", "add", "subtract", "multiply", "divide");
}

enum class WordsMode : uint8_t { contains, exact, regex };
constexpr auto describe(json::As<WordsMode>) {
    return json::unit_enum<WordsMode>("WordsMode", "contains", "exact", "regex");
}

enum class DetectStart : uint8_t { any, all };
constexpr auto describe(json::As<DetectStart>) {
    return json::unit_enum<DetectStart>("DetectStart", "any", "all");
}

enum class DetectStop : uint8_t { none, not_all };
constexpr auto describe(json::As<DetectStop>) {
    return json::unit_enum<DetectStop>("DetectStop", "none", "not_all");
}

enum class ChatKind : uint8_t {
    message,
    follow,
    sub,
    resub,
    gift_sub,
    support,
    raid,
    redemption,
};
constexpr auto describe(json::As<ChatKind>) {
    return json::unit_enum<ChatKind>("ChatKind", "message", "follow", "sub", "resub", "gift_sub",
                                     "support", "raid", "redemption");
}

enum class ChatRole : uint8_t { anyone, broadcaster, moderator, vip, subscriber };
constexpr auto describe(json::As<ChatRole>) {
    return json::unit_enum<ChatRole>("ChatRole", "anyone", "broadcaster", "moderator", "vip",
                                     "subscriber");
}

enum class ChatMatch : uint8_t { contains, starts_with, command, regex };
constexpr auto describe(json::As<ChatMatch>) {
    return json::unit_enum<ChatMatch>("ChatMatch", "contains", "starts_with", "command", "regex");
}

enum class OutputEvent : uint8_t { connecting, live, stopped, reconnecting, recovered, failed };
constexpr auto describe(json::As<OutputEvent>) {
    return json::unit_enum<OutputEvent>("OutputEvent", "connecting", "live", "stopped",
                                        "reconnecting", "recovered", "failed");
}

enum class HealthMetric : uint8_t { dropped_frames, bitrate_below };
constexpr auto describe(json::As<HealthMetric>) {
    return json::unit_enum<HealthMetric>("HealthMetric", "dropped_frames", "bitrate_below");
}

enum class LevelDirection : uint8_t { above, below };
constexpr auto describe(json::As<LevelDirection>) {
    return json::unit_enum<LevelDirection>("LevelDirection", "above", "below");
}

enum class Concurrency : uint8_t { restart, queue, skip, parallel };
constexpr auto describe(json::As<Concurrency>) {
    return json::unit_enum<Concurrency>("Concurrency", "restart", "queue", "skip", "parallel");
}

enum class ChangesBy : uint8_t { category, title, date, time };
constexpr auto describe(json::As<ChangesBy>) {
    return json::unit_enum<ChangesBy>("ChangesBy", "category", "title", "date", "time");
}

enum class OnAirChange : uint8_t { now, next_scene };
constexpr auto describe(json::As<OnAirChange>) {
    return json::unit_enum<OnAirChange>("OnAirChange", "now", "next_scene");
}

enum class AliasReason : uint8_t { rename, import_dedupe };
constexpr auto describe(json::As<AliasReason>) {
    return json::unit_enum<AliasReason>("AliasReason", "rename", "import_dedupe");
}

}  // namespace tandra

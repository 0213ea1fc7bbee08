#pragma once
// The unit enumerations held by the persisted records, the automation steps, tests and triggers
// and the transition settings. Each value is one byte numbered by its word's position; only the
// word travels in JSON (written bare, read also as a one-member object).

#include <concepts>
#include <cstdint>

#include "json/record.h"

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
template <std::same_as<Effect> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>(
        "Effect", "zoom_in", "zoom_out", "blur", "spin_blur", "pixelate", "swirl", "ripple",
        "glitch", "dissolve", "directional_wipe", "clock_wipe", "iris", "barn_doors", "blinds",
        "checkerboard", "page_curl", "cube", "flip", "luma_burn", "sliding_bars", "color_shift");
}

enum class IrisShape : uint8_t { circle, diamond, heart, star };
template <std::same_as<IrisShape> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("IrisShape", "circle", "diamond", "heart", "star");
}

enum class Direction : uint8_t { left, right, up, down };
template <std::same_as<Direction> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Direction", "left", "right", "up", "down");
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
template <std::same_as<WipeShape> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("WipeShape", "horizontal", "vertical", "diagonal_top_left",
                                 "diagonal_top_right", "iris", "clock", "barn_door_horizontal",
                                 "barn_door_vertical", "box", "blinds");
}

enum class StingerAudio : uint8_t { fade_out_fade_in, crossfade };
template <std::same_as<StingerAudio> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("StingerAudio", "fade_out_fade_in", "crossfade");
}

enum class StaggerOrder : uint8_t { top_first, bottom_first };
template <std::same_as<StaggerOrder> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("StaggerOrder", "top_first", "bottom_first");
}

enum class MoveFrom : uint8_t { in_place, left, right, top, bottom, center };
template <std::same_as<MoveFrom> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("MoveFrom", "in_place", "left", "right", "top", "bottom",
                                 "center");
}

enum class GlideSettle : uint8_t { none, soft };
template <std::same_as<GlideSettle> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("GlideSettle", "none", "soft");
}

enum class LayerEffect : uint8_t { fade, slide, zoom, wipe, blur, flip, move, toss, roll, pack };
template <std::same_as<LayerEffect> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("LayerEffect", "fade", "slide", "zoom", "wipe", "blur", "flip",
                                 "move", "toss", "roll", "pack");
}

enum class LayerEase : uint8_t { linear, ease_in, ease_out, ease_in_out, back };
template <std::same_as<LayerEase> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("LayerEase", "linear", "ease_in", "ease_out", "ease_in_out",
                                 "back");
}

enum class Edge : uint8_t { left, right, top, bottom };
template <std::same_as<Edge> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Edge", "left", "right", "top", "bottom");
}

// The neon sign's power operation. Its type name in messages is "Op", shared with the tagged
// clip-wall and timer operations; the C++ name keeps the three apart.
enum class NeonOp : uint8_t { ignite, power_down };
template <std::same_as<NeonOp> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Op", "ignite", "power_down");
}

enum class ColorMode : uint8_t { own, single, light_ups, cycle, holiday };
template <std::same_as<ColorMode> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("ColorMode", "own", "single", "light_ups", "cycle", "holiday");
}

enum class Holiday : uint8_t { christmas, halloween, valentines, july_4th };
template <std::same_as<Holiday> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Holiday", "christmas", "halloween", "valentines", "july_4th");
}

enum class Switch : uint8_t { on, off, toggle };
template <std::same_as<Switch> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Switch", "on", "off", "toggle");
}

enum class OutputKind : uint8_t { stream, record, replay_buffer, virtual_camera };
template <std::same_as<OutputKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("OutputKind", "stream", "record", "replay_buffer",
                                 "virtual_camera");
}

enum class VariableScope : uint8_t { local, session };
template <std::same_as<VariableScope> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("VariableScope", "local", "session");
}

// `continue` is a keyword; the word stays "continue".
enum class OnTimeout : uint8_t { fail, continue_ };
template <std::same_as<OnTimeout> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("OnTimeout", "fail", "continue");
}

enum class Compare : uint8_t {
    equals,
    not_equals,
    contains,
    greater_than,
    less_than,
    matches_regex,
};
template <std::same_as<Compare> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Compare", "equals", "not_equals", "contains", "greater_than",
                                 "less_than", "matches_regex");
}

enum class TextMatch : uint8_t { is, contains, starts_with, ends_with, empty, not_empty };
template <std::same_as<TextMatch> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("TextMatch", "is", "contains", "starts_with", "ends_with", "empty",
                                 "not_empty");
}

enum class Arithmetic : uint8_t { add, subtract, multiply, divide };
template <std::same_as<Arithmetic> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Arithmetic", "add", "subtract", "multiply", "divide");
}

enum class WordsMode : uint8_t { contains, exact, regex };
template <std::same_as<WordsMode> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("WordsMode", "contains", "exact", "regex");
}

enum class DetectStart : uint8_t { any, all };
template <std::same_as<DetectStart> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("DetectStart", "any", "all");
}

enum class DetectStop : uint8_t { none, not_all };
template <std::same_as<DetectStop> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("DetectStop", "none", "not_all");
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
template <std::same_as<ChatKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("ChatKind", "message", "follow", "sub", "resub", "gift_sub",
                                 "support", "raid", "redemption");
}

enum class ChatRole : uint8_t { anyone, broadcaster, moderator, vip, subscriber };
template <std::same_as<ChatRole> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("ChatRole", "anyone", "broadcaster", "moderator", "vip",
                                 "subscriber");
}

enum class ChatMatch : uint8_t { contains, starts_with, command, regex };
template <std::same_as<ChatMatch> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("ChatMatch", "contains", "starts_with", "command", "regex");
}

enum class OutputEvent : uint8_t { connecting, live, stopped, reconnecting, recovered, failed };
template <std::same_as<OutputEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("OutputEvent", "connecting", "live", "stopped", "reconnecting",
                                 "recovered", "failed");
}

enum class HealthMetric : uint8_t { dropped_frames, bitrate_below };
template <std::same_as<HealthMetric> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("HealthMetric", "dropped_frames", "bitrate_below");
}

enum class LevelDirection : uint8_t { above, below };
template <std::same_as<LevelDirection> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("LevelDirection", "above", "below");
}

enum class Concurrency : uint8_t { restart, queue, skip, parallel };
template <std::same_as<Concurrency> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Concurrency", "restart", "queue", "skip", "parallel");
}

enum class ChangesBy : uint8_t { category, title, date, time };
template <std::same_as<ChangesBy> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("ChangesBy", "category", "title", "date", "time");
}

enum class OnAirChange : uint8_t { now, next_scene };
template <std::same_as<OnAirChange> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("OnAirChange", "now", "next_scene");
}

enum class AliasReason : uint8_t { rename, import_dedupe };
template <std::same_as<AliasReason> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("AliasReason", "rename", "import_dedupe");
}

}  // namespace tandra

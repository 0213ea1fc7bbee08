#pragma once
// A transition in progress on one canvas, as the renderer holds it: its kind, timing and
// stinger, and the outgoing side (a scene, or the transition it interrupted).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/uuid.h"
#include "model/records/values/property_bag.h"
#include "model/records/transitions/transition_effect.h"

namespace tandra::render {

enum class StingerState : uint8_t { Opening = 0, Playing = 1, None = 2 };
enum class MatteKind : uint8_t { SideBySide, Stacked, File, Mask };

struct TrackMatte {
    MatteKind layout = MatteKind::SideBySide;
    std::string file;  // the matte video, with the "file" layout
    bool invert = false;
};

// Where the scenes switch in a stinger: milliseconds, or video frames.
struct SwitchPoint {
    bool in_frames = false;
    uint32_t value = 0;
};

struct StingerPlayback {
    StingerState state = StingerState::None;
    int64_t video_start_ms = 0;
    bool length_known = false;
    double video_length_ms = 0;
    std::string path;
    std::optional<TrackMatte> matte;
    SwitchPoint point;
    bool hold = false;
    double video_fps = 0;
    // The scenes' sound: crossfaded along the video, or (the usual) the outgoing faded out by
    // the switch point and the incoming faded in after it.
    bool crossfade_audio = false;
};

// The kind as the collection names it ("cut", "fade", "fade_to_color", "luma_wipe", "stinger",
// "move", ...) with the settings the mix reads.
struct TransitionStyle {
    std::string name = "fade";
    std::array<float, 4> color{0, 0, 0, 1};  // fade to colour: straight sRGB
    uint32_t wipe_pattern = 1;               // a built-in luma wipe pattern, from 1
    std::string wipe_image;                  // a luma wipe's own picture; empty: the pattern
    float softness = 0;
    bool invert = false;
    uint8_t direction = 0;        // slide and swipe: left 0, right 1, up 2, down 3
    bool swipe_in = false;        // a swipe brings the incoming picture in over the outgoing one
    float switch_point = 0.5;     // fade to colour: where the colour is full
    uint8_t glide_easing = 0;     // move: its glide, as `RunningTransition::easing` holds one
    EffectSettings effect;        // effect: the built-in effect and its settings
    std::string shader;           // shader: the user's shader file; pack: the pack transition's id
    PropertyMap shader_settings;  // shader and pack: the values of the shader's settings
};

// A layer-by-layer change's plan: when its leaving layers are gone and its arriving ones start.
struct LayerPhaseTiming {
    uint32_t leave_length_ms = 0;
    uint32_t enter_start_ms = 0;
};

struct RunningTransition {
    StingerPlayback stinger;
    TransitionStyle kind;
    uint32_t length_ms = 0;
    uint8_t easing = 0;  // 0: the kind's own; else the curve and mode (transition_easing.h)
    bool reverse = false;
    std::variant<Uuid, std::shared_ptr<const RunningTransition>> from;
    Uuid to;
    int64_t start_ms = 0;
    std::optional<LayerPhaseTiming> layer_timing;  // layer by layer; none: half and half
};

// 0 to 1: a playing stinger of known positive length runs by its video, any other transition
// by its length (0 taken as 1 ms); a stinger not playing yet stands at 0.
double running_transition_progress(const RunningTransition& transition, int64_t now_ms);

// (now - video start) / video length while the stinger plays with a known positive length;
// otherwise 0.
double stinger_progress(const StingerPlayback& stinger, int64_t now_ms);

// Where the scenes switch: 0.5 without a stinger, 1 while its length is unknown or not
// positive, else the point over the video length (frames at 30 a second when the rate is not a
// positive number).
double transition_switch_fraction(const RunningTransition& transition);

// The stinger plays with a known positive length and has reached its point.
bool past_transition_point(const RunningTransition& transition, int64_t now_ms);

// The incoming scene is on: at once for a timed transition; under a track matte once the video
// plays; without one at once, or with hold only once the video has reached its point.
bool stinger_switched(const RunningTransition& transition, int64_t now_ms);

// The outgoing scene is still drawn: always for a timed transition or under a track matte;
// otherwise while hold keeps it until the video reaches its point.
bool stinger_holds_outgoing(const RunningTransition& transition, int64_t now_ms);

struct NeededPictures {
    bool from = false;
    bool to = false;
    friend bool operator==(const NeededPictures&, const NeededPictures&) = default;
};

// Which side's pictures the frame draws: both unless a stinger covers the switch.
NeededPictures needed_pictures(const RunningTransition& transition, int64_t now_ms);

}  // namespace tandra::render

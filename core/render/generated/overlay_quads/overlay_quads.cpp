#include "render/generated/overlay_quads/overlay_quads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tandra::render {
namespace {

using input::ElementKind;
using input::OverlayElement;
using input::PadState;

// Pad button bits.
constexpr uint32_t guide_bit = 5;
constexpr uint32_t left_stick_bit = 7;
constexpr uint32_t right_stick_bit = 8;
constexpr uint32_t pad_up_bit = 11;
constexpr uint32_t pad_down_bit = 12;
constexpr uint32_t pad_left_bit = 13;
constexpr uint32_t pad_right_bit = 14;

constexpr uint16_t trigger_button_flag = 0x100;
constexpr uint8_t wheel_up = 1;
constexpr uint8_t wheel_down = 255;

// The element's own quad, at its place with its cut.
OverlayQuad base_quad(const OverlayElement& e) {
    return OverlayQuad{e.x, e.y, e.w, e.h, e.u, e.v, e.w, e.h, 0};
}

// The same picture's neighbour below: the pressed or lit state.
OverlayQuad pressed_if(const OverlayElement& e, bool pressed) {
    OverlayQuad quad = base_quad(e);
    if (pressed) {
        quad.cut_y += e.h + 3;
    }
    return quad;
}

// The element's picture `steps` places to the right in its row of states.
OverlayQuad step_right(const OverlayElement& e, float steps) {
    OverlayQuad quad = base_quad(e);
    quad.cut_x += steps * (e.w + 3);
    return quad;
}

bool held(const PadState* pad, uint32_t bit) {
    return pad != nullptr && (pad->buttons & (uint32_t{1} << (bit % 32))) != 0;
}

// NaN rests at 0.
float clamped(float value, float low, float high) {
    return std::isnan(value) ? 0.0f : std::clamp(value, low, high);
}

// The pad the settings name when it is connected, else the one of the lowest slot (the first of
// equals in the snapshot's order), else none.
const PadState* chosen_pad(const std::vector<PadState>& pads, const std::string& wanted) {
    if (!wanted.empty()) {
        const auto named = std::find_if(pads.begin(), pads.end(),
                                        [&](const PadState& p) { return p.id == wanted; });
        if (named != pads.end()) {
            return &*named;
        }
    }
    const auto lowest =
        std::min_element(pads.begin(), pads.end(),
                         [](const PadState& a, const PadState& b) { return a.player < b.player; });
    return lowest == pads.end() ? nullptr : &*lowest;
}

float mouse_offset(float motion, float sensitivity, float dead_zone) {
    if (!(std::fabs(motion) >= dead_zone)) {
        return 0;
    }
    return clamped(motion / sensitivity, -1, 1);
}

// The d-pad's picture: left wins over right and up over down.
float dpad_index(const PadState* pad) {
    const bool up = held(pad, pad_up_bit);
    const bool down = held(pad, pad_down_bit);
    if (held(pad, pad_left_bit)) {
        return up ? 5 : down ? 7 : 1;
    }
    if (held(pad, pad_right_bit)) {
        return up ? 6 : down ? 8 : 2;
    }
    return up ? 3 : down ? 4 : 0;
}

void trigger_quads(const OverlayElement& e, const PadState* pad, std::vector<OverlayQuad>& out) {
    const bool right = (e.code & 0xFF) != 0;
    const float t =
        pad == nullptr ? 0.0f : clamped(right ? pad->right_trigger : pad->left_trigger, 0, 1);
    if ((e.code & trigger_button_flag) != 0) {
        out.push_back(pressed_if(e, t >= 0.5f));
        return;
    }
    out.push_back(base_quad(e));
    if (!(t > 0) || e.detail > 3) {
        return;
    }
    // A part of the pressed picture growing from one edge.
    OverlayQuad fill = pressed_if(e, true);
    switch (e.detail) {
        case 0:  // up
            fill.y += (1 - t) * e.h;
            fill.cut_y += (1 - t) * e.h;
            fill.height = fill.cut_height = t * e.h;
            break;
        case 1:  // down
            fill.height = fill.cut_height = t * e.h;
            break;
        case 2:  // left
            fill.x += (1 - t) * e.w;
            fill.cut_x += (1 - t) * e.w;
            fill.width = fill.cut_width = t * e.w;
            break;
        default:  // right
            fill.width = fill.cut_width = t * e.w;
            break;
    }
    out.push_back(fill);
}

}  // namespace

std::vector<OverlayQuad> build_overlay_quads(std::span<const input::OverlayElement> elements,
                                             const input::InputSnapshot& snapshot,
                                             const InputOverlaySettings& settings) {
    std::vector<OverlayQuad> out;
    out.reserve(elements.size() + 4);
    const PadState* pad = chosen_pad(snapshot.pads, settings.gamepad);
    const float sensitivity =
        std::isnan(settings.mouse_sensitivity) ? 1.0f : std::max(settings.mouse_sensitivity, 1.0f);
    const float dead_zone =
        std::isnan(settings.mouse_dead_zone) ? 0.0f : std::max(settings.mouse_dead_zone, 0.0f);
    const float mx = mouse_offset(snapshot.motion.first, sensitivity, dead_zone);
    const float my = mouse_offset(snapshot.motion.second, sensitivity, dead_zone);
    const auto wheel = static_cast<uint8_t>(snapshot.wheel);

    for (const OverlayElement& e : elements) {
        switch (e.kind) {
            case ElementKind::Picture:
                out.push_back(base_quad(e));
                break;
            case ElementKind::Key:
                out.push_back(pressed_if(e, snapshot.keys.contains(e.code)));
                break;
            case ElementKind::MouseButton:
                out.push_back(pressed_if(e, e.detail >= 1 && e.detail <= 8 &&
                                                (snapshot.buttons & (1u << (e.detail - 1))) != 0));
                break;
            case ElementKind::PadButton:
                out.push_back(pressed_if(e, held(pad, e.detail)));
                break;
            case ElementKind::MouseWheel:
                out.push_back(base_quad(e));
                if ((snapshot.buttons & (1u << 2)) != 0) {  // the middle button
                    out.push_back(step_right(e, 1));
                }
                if (wheel == wheel_up) {
                    out.push_back(step_right(e, 2));
                } else if (wheel == wheel_down) {
                    out.push_back(step_right(e, 3));
                }
                break;
            case ElementKind::PadStick: {
                if (pad == nullptr) {
                    out.push_back(base_quad(e));
                    break;
                }
                const bool right = e.detail != 0;
                OverlayQuad quad =
                    pressed_if(e, held(pad, right ? right_stick_bit : left_stick_bit));
                quad.x += e.radius * clamped(right ? pad->right_x : pad->left_x, -1, 1);
                quad.y += e.radius * clamped(right ? pad->right_y : pad->left_y, -1, 1);
                out.push_back(quad);
                break;
            }
            case ElementKind::PadTrigger:
                trigger_quads(e, pad, out);
                break;
            case ElementKind::PadPlayer:
                if (pad == nullptr) {
                    out.push_back(base_quad(e));
                    break;
                }
                if (held(pad, guide_bit)) {
                    out.push_back(step_right(e, 4));
                }
                out.push_back(step_right(e, static_cast<float>(std::min<uint8_t>(pad->player, 3))));
                break;
            case ElementKind::PadDirection:
                out.push_back(step_right(e, dpad_index(pad)));
                break;
            case ElementKind::MouseMove: {
                OverlayQuad quad = base_quad(e);
                if (e.detail == 1) {
                    // The arrow points along the last direction; its picture points up.
                    if (const auto& d = snapshot.last_direction) {
                        quad.rotation = std::atan2(d->second, d->first) + 1.5707964f;
                    }
                } else {
                    quad.x += e.radius * mx;
                    quad.y += e.radius * my;
                }
                out.push_back(quad);
                break;
            }
            case ElementKind::WheelDirection:
                out.push_back(pressed_if(e, wheel == (e.detail == 0 ? wheel_up : wheel_down)));
                break;
        }
    }
    return out;
}

}  // namespace tandra::render

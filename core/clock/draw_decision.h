#pragma once
// Whether a tick draws the main canvas and at which size: only when the preview or an output
// needs a new picture, at the size that consumer needs; and which extra renditions of the drawing
// the encoders take.

#include <cstdint>
#include <optional>
#include <vector>

namespace tandra::clock {

struct FrameSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// The main preview's want after the hidden rule: a hidden preview wants 16 × 9 while an NDI
// sender or an automation watches its picture, else nothing.
FrameSize preview_want(FrameSize wanted, bool preview_hidden, bool ndi_sender_or_watch);

// The preview's answers, asked in order only as far as needed.
struct PreviewAsks {
    bool surface_waiting = false;     // its window surface waits for a picture
    bool holds_other_picture = false; // mailbox empty, or another marker or size
    bool animating = false;
    bool automations_watch = false;
};

enum class PreviewNeed : uint8_t { no_want, draw, idle };

// With a non-zero want: draws when its picture is stale or moving (on reduced previews only every
// sixth frame), or when automations watch; otherwise idle (counted by the caller).
PreviewNeed preview_need(FrameSize want, const PreviewAsks& asks, bool previews_reduced,
                         uint64_t frame_no);

struct DrawInputs {
    FrameSize want;                        // after preview_want
    PreviewNeed preview = PreviewNeed::no_want;
    std::vector<FrameSize> output_sizes;   // due on this frame, in the order found
    std::optional<FrameSize> vcam;         // the virtual camera takes the main picture
    std::optional<FrameSize> ndi_program;  // the NDI program output runs at this size
    bool projector_needs = false;
    bool interacting = false;              // some source is being interacted with
    bool interacted_recently = false;      // the last interaction is under 5 s old
    FrameSize canvas;                      // the main canvas's size
};

struct DrawDecision {
    bool draw = false;
    FrameSize size;
    bool preview_needed = false;
    bool output_needs = false;
    friend bool operator==(const DrawDecision&, const DrawDecision&) = default;
};

DrawDecision decide_main_draw(const DrawInputs& in);

// One encoder's texture request: its mode and the frame sizes it takes, its own size first.
struct TextureRequest {
    uint32_t mode = 0;
    std::vector<FrameSize> sizes;
};

struct Renditions {
    bool full_frame = false;
    std::vector<FrameSize> sizes;  // at most four
    friend bool operator==(const Renditions&, const Renditions&) = default;
};

inline constexpr size_t max_renditions = 4;

// `requests` are those of the due groups whose size is the drawing size.
Renditions choose_renditions(FrameSize drawing, bool output_sizes_due,
                             std::optional<FrameSize> ndi_program,
                             const std::vector<TextureRequest>& requests);

}  // namespace tandra::clock

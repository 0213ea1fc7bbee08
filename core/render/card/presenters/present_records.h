#pragma once
// The records a window presenter works with, and the pure rules around them: the native window
// the front end names, where the frame sits in the window (the view), the pictures the front end
// paints under and over the frame, the counts kept on the way to the first picture and their
// status text, the texts of a lost device and of a failed acquire, and the test switch that
// makes a presenter fail on purpose.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/instance.h"

namespace tandra::present {

// The window to present into, as the caller describes it: a kind tag and the kind's fields.
struct NativeWindow {
    enum class Kind : uint32_t { Windows = 0, Xcb = 1, Xlib = 2, Wayland = 3, MetalLayer = 4 };
    uint32_t tag = 0;
    uint64_t handle = 0;         // the Windows handle
    uint32_t window_id = 0;      // XCB and Xlib
    void* connection = nullptr;  // the XCB connection, the Xlib display or the Wayland display
    void* surface = nullptr;     // the Wayland surface

    // Any tag not listed counts as a Windows window.
    Kind kind() const;
};

// Empty when the window can be asked for a surface, else why not ("no window", ...).
std::optional<std::string> native_window_refusal(const NativeWindow& window);

// Where and how the frame sits in the window, in device pixels of the top-level window.
struct PresentView {
    std::array<uint32_t, 2> size{0, 0};
    std::array<int32_t, 2> at{0, 0};
    uint8_t draw = 0;  // 0 not at all, 1 copied, 2 copied with covered edges, 3 scaled
    std::array<uint32_t, 2> src{0, 0};
    std::array<int32_t, 2> pos{0, 0};
    std::array<double, 4> covers{0, 0, 0, 0};  // x, y, width, height
    std::array<double, 4> m{0, 0, 0, 0};       // x scale, x offset, y scale, y offset
};

// Integers equal and each double comparing equal: a NaN field makes two views differ.
bool same_view(const PresentView& a, const PresentView& b);

// A picture the front end painted: B, G, R, A bytes, premultiplied, rows without padding.
struct PresentPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;
};

struct PresentStats {
    uint32_t window_width = 0;
    uint32_t window_height = 0;
    uint32_t surface_width = 0;
    uint32_t surface_height = 0;
    uint32_t woke = 0;
    uint32_t not_at_size = 0;
    uint32_t occluded = 0;
    uint32_t timeouts = 0;
    uint32_t outdated = 0;
    uint32_t acquire_errors = 0;
    uint32_t presented = 0;

    friend bool operator==(const PresentStats&, const PresentStats&) = default;
};

// "woke 3 times: 2 the window not visible (occluded), 1 presented (window 640x360, surface
// 640x360)", or the never-given-anything text when it never woke.
std::string format_present_status(const PresentStats& stats);

// "Device lost: <loss>; nothing more is presented on that device".
std::string device_lost_text(std::string_view loss);

// The frame unscaled in the middle of the window (projector windows get no view of their own).
PresentView default_view(uint32_t window_width, uint32_t window_height, uint32_t frame_width,
                         uint32_t frame_height);

// The largest size of the ratio width : height inside the box, rounded, each side at least 1.
std::array<uint32_t, 2> fit_size(uint32_t box_width, uint32_t box_height, uint32_t width,
                                 uint32_t height);

// Runs of white space become one space; none is left at either end.
std::string collapse_whitespace(std::string_view text);

// Which scope's text an acquire error is read by.
enum class ErrorSide { Validation, OutOfMemory, Neither };
struct PickedError {
    ErrorSide side = ErrorSide::Neither;
    std::string text;
};
// The first present of (a: validation or internal, b: out of memory), white space collapsed.
PickedError pick_error_text(const std::optional<std::string>& a,
                            const std::optional<std::string>& b);

using PresentClock = std::chrono::steady_clock;

// The run of validation errors with no drawn frame between them.
struct ValidationRun {
    std::optional<PresentClock::time_point> start;
    uint32_t count = 0;
};

struct AcquireVerdict {
    bool fatal = false;
    std::string text;
};

// How long validation errors count as one run.
inline constexpr std::chrono::seconds validation_run_span{5};
// The third validation error of a run ends presenting.
inline constexpr uint32_t validation_errors_allowed = 2;

// Counts a validation error into the run (a run older than 5 s starts again); out of memory and
// an error no scope caught are fatal at once.
AcquireVerdict classify_acquire_error(ValidationRun& run, const PickedError& picked,
                                      PresentClock::time_point now);
// The same texts without the counting.
std::string acquire_error_text(const PickedError& picked);

// The injected failure: after `delay` past the first present, fail with `text`.
struct FailAfter {
    std::chrono::milliseconds delay{0};
    std::string text;
};
inline constexpr const char* fail_after_variable = "TANDRA_TEST_PRESENT_FAIL_AFTER";

// The switch's value read as a count of milliseconds ("+2500" with blanks around it); none for
// anything else.
std::optional<FailAfter> parse_fail_after(std::string_view value, gpu::Backend backend);
// The environment's switch.
std::optional<FailAfter> read_fail_after(gpu::Backend backend);

}  // namespace tandra::present

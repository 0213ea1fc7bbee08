#pragma once
// A window's surface as the renderer sees it: the state it shares with the surface's
// presentation thread (the newest frame and where the picture sits, under the surface's lock),
// the ring of transfer textures frames are copied into, and the window side that presents them.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/card/presentation/surface_key.h"
#include "render/card/presenters/present_records.h"

namespace tandra::render {

inline constexpr std::string_view surface_ring_label = "preview ring";
inline constexpr size_t surface_ring_length = 3;
inline constexpr std::string_view window_surface_missing =
    "presenting to a window is not available on this system";

// Where the picture sits on the surface, handed to the presentation thread.
struct SurfaceView {
    uint32_t surface_width = 1;
    uint32_t surface_height = 1;
    uint32_t reserved[2] = {0, 0};
    uint32_t picture_width = 0;
    uint32_t picture_height = 0;
    int32_t left = 0;
    int32_t top = 0;
    double rect[4] = {0, 0, 0, 0};  // left, top, width, height
    double scale_x[2] = {1.0, 0.0};
    double scale_y[2] = {1.0, 0.0};
    bool placed = false;

    friend bool operator==(const SurfaceView&, const SurfaceView&) = default;
};

using RingTexture = std::shared_ptr<gpu::Owned<WGPUTexture>>;

// A window presented by a thread of its own tells how far it got.
struct SurfaceWindowReport {
    std::string status;  // the presenter's status text
    bool presented = false;
    bool occluded = false;  // nothing presented yet and the window hidden at the last try
    uint64_t presented_frames = 0;
};

// The platform's side of a surface: the window it presents to.
class SurfaceWindow {
  public:
    virtual ~SurfaceWindow() = default;
    // Why the surface's device is gone, while it is.
    virtual std::optional<std::string> device_lost() const = 0;
    // The window's size or settings changed since the surface was last configured.
    virtual bool needs_configure() const = 0;
    virtual std::expected<void, std::string> configure() = 0;
    virtual void post_note(const std::string& note) = 0;
    // Ends presenting for good with `message` (why nothing more is shown). A window presented by
    // a thread of its own stops that thread; by default the window is only told the message.
    virtual void stop_presenting(const std::string& message) { post_note(message); }
    // Shows the frame just handed over, with the view it is placed by; called on the device's
    // thread. A window that presents from a thread of its own reads the shared state instead.
    virtual void present_frame(const RingTexture& texture, const SurfaceView& view) {
        (void)texture;
        (void)view;
    }
    // None for a window that presents on the device's thread as frames are handed.
    virtual std::optional<SurfaceWindowReport> report() const { return std::nullopt; }
    // What the front end gives the window besides frames: where it places the canvas in the
    // window (none: the renderer's own placement) and the pictures it paints over and under the
    // frame. Ignored by windows that present no such pictures.
    virtual void take_front_settings(const std::optional<present::PresentView>& view,
                                     std::optional<present::PresentPicture> overlay,
                                     std::optional<present::PresentPicture> underlay) {
        (void)view;
        (void)overlay;
        (void)underlay;
    }
};

// Shared with the surface's presentation thread.
struct SurfaceShared {
    std::mutex lock;  // "surface"
    std::condition_variable woken;
    RingTexture newest;
    SurfaceView view;
    uint64_t revision = 0;
    uint64_t frames_handed = 0;
    bool changed = false;
    bool done = false;
    bool presenting = false;  // the window is showing a frame on the device's thread
};

// Render thread only, but for `shared`.
struct PresentSurface {
    std::shared_ptr<SurfaceShared> shared = std::make_shared<SurfaceShared>();
    std::unique_ptr<SurfaceWindow> window;
    std::vector<RingTexture> ring;
    uint32_t ring_width = 0;
    uint32_t ring_height = 0;
    size_t ring_index = 0;
};

using SurfaceMap = std::unordered_map<SurfaceKey, std::shared_ptr<PresentSurface>, SurfaceKeyHash>;

// The ring's next texture of width x height; the ring is made anew (three textures, the next at
// index 1) when its size differs.
Result<RingTexture> acquire_ring_texture(gpu::Device& device, PresentSurface& surface,
                                         uint32_t width, uint32_t height);

// Stores the texture as the newest frame (letting the previous one go), wakes the presentation
// thread, and hands the frame to the window unless the surface is done.
void hand_surface_frame(PresentSurface& surface, RingTexture texture);

// How long retiring waits for a frame being shown before it lets the showing finish on its own.
inline constexpr std::chrono::milliseconds surface_retire_limit{2000};

// Called from any thread (the front end's, before it destroys the window): marks the surface
// done, so no frame is shown on it any more, and waits until a frame being shown has finished,
// at most `limit`. Past it a line goes to standard error and false is given back: the showing
// finishes on its own later, on the shared state, which its surface keeps alive until then.
// The window's surface itself is let go later, on the device's thread, with its entry.
bool retire_surface_presenter(SurfaceShared& shared,
                              std::chrono::milliseconds limit = surface_retire_limit);

// Stores the view when it differs from the stored one, marking the surface changed.
void update_surface_view(PresentSurface& surface, const SurfaceView& view);

// Stops the surface for good with `message`: it is marked done (no frame is shown on it any
// more), its presentation thread is woken to see that, and its window is stopped with the message,
// unless the surface was stopped already. True when this call stopped it.
bool stop_surface_presenting(PresentSurface& surface, const std::string& message);

// A note when the surface can't go on: its device is lost (the first time the surface is marked
// done and the note posted to its window), or its window can't be configured.
std::optional<std::string> surface_note(PresentSurface& surface);

// A window known by its id alone: without its display connection there is no road to it
// (window_road.h opens X11 windows).
std::expected<std::unique_ptr<SurfaceWindow>, std::string> open_window_surface(
    uint64_t native_window);

}  // namespace tandra::render

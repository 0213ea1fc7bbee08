#pragma once
// The projectors open on one renderer: what each shows, the size its window wants, and the latest
// picture with its counters. The window pulls pictures; the renderer stores them and calls the
// window's callback after it released the registry's lock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "output/window_fit/projector_fit.h"
#include "model/state/live_source_kinds.h"
#include "model/state/model_state.h"

namespace tandra {

enum class ProjectorKind : uint8_t { program, preview, scene, source };

using ProjectorCallback = void (*)(void* context, uint32_t projector);

// Microseconds. Each sample is the age of a source's picture when it was shown: the time from its
// arrival to the moment it reached the projector.
struct TimingStat {
    uint64_t samples = 0;
    uint64_t sum_us = 0;
    uint64_t max_us = 0;
};

// How the window surface draws the picture: unscaled, centred, black around it.
struct SurfaceLayout {
    uint32_t surface_width = 1;
    uint32_t surface_height = 1;
    uint32_t content_width = 0;
    uint32_t content_height = 0;
    int64_t offset_x = 0;  // negative when the content is larger than the window
    int64_t offset_y = 0;
    friend bool operator==(const SurfaceLayout&, const SurfaceLayout&) = default;
};

// A window of width x height showing content of that size: each window side at least 1, the
// offsets halved toward zero (a picture one pixel wider than the window stays at 0).
SurfaceLayout centred_layout(uint32_t width, uint32_t height, uint32_t content_width,
                             uint32_t content_height);

// When a source's picture arrived; none while it has none.
using PictureArrival = std::optional<std::chrono::steady_clock::time_point>;

// A source's picture as a source projector last showed it: the renderer's number of the picture
// and the size it was drawn at.
struct SourcePictureDrawn {
    uint64_t sequence = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const SourcePictureDrawn&, const SourcePictureDrawn&) = default;
};

// One source projector a pump pass looks at: shown, not gone, with the picture it last showed.
struct SourceProjectorRequest {
    uint32_t id = 0;
    Uuid source;
    uint32_t width = 0;  // the window's
    uint32_t height = 0;
    std::optional<SourcePictureDrawn> last;
    friend bool operator==(const SourceProjectorRequest&, const SourceProjectorRequest&) = default;
};

struct ProjectorEntry {
    uint32_t id = 0;
    ProjectorKind kind = ProjectorKind::program;
    Uuid target;  // the scene or source; unused for program and preview
    ProjectorCallback callback = nullptr;
    void* callback_context = nullptr;
    uint32_t wanted_width = 0;  // 0 x 0 while the window is hidden
    uint32_t wanted_height = 0;
    // 0: last shown from the program's picture; 1: last drawn as a picture of its own; 2: needs
    // a fresh picture (just opened, resized, or its window surface came or went).
    uint8_t state = 2;
    std::optional<std::pair<uint32_t, uint32_t>> pending_size;
    uint32_t rendered_width = 0;
    uint32_t rendered_height = 0;
    uint64_t drawn_revision = 0;  // the collection's revision the last picture showed
    Uuid drawn_scene;             // the scene of the last picture drawn as its own
    std::optional<std::vector<uint8_t>> pixels;  // 4 bytes a pixel, rows without padding
    uint32_t picture_width = 0;
    uint32_t picture_height = 0;
    uint64_t picture_time = 0;
    uint64_t frames = 0;  // pictures stored; the window's change stamp
    // A source projector's: the picture it shows (none once its size changed or its surface was
    // forgotten), and the arrival of the last source picture each statistics set counted.
    std::optional<SourcePictureDrawn> last_source_picture;
    PictureArrival pump_mark;
    PictureArrival main_preview_mark;
    TimingStat latency;             // pictures the projector pump drew
    TimingStat main_preview;        // pictures of the source as the main preview's ticks had them
    bool gone = false;              // the target no longer exists
    SurfaceLayout layout;           // the window surface's, set on resize and with each picture
    uint64_t delivered_frames = 0;  // the frames counter the window was last told of
};

// What the rendering side draws for one projector on a frame.
struct ProjectorWork {
    uint32_t id = 0;
    ProjectorKind kind = ProjectorKind::program;
    Uuid target;
    uint32_t width = 0;  // the wanted size; 0 x 0 while hidden
    uint32_t height = 0;
    // Where the window surface shows the projector's current picture, until a new one comes.
    SurfaceLayout layout;
    bool gone = false;
};

// What a picture drawn for a projector showed: the program's own picture (state 0) or one drawn
// for it alone (state 1) of `scene`, from the collection at `revision`.
struct ProjectorDrawn {
    uint8_t state = 1;
    uint64_t revision = 0;
    Uuid scene;
    // A source projector's picture drawn by the pump, with when that source picture arrived:
    // it becomes the last source picture and counts a sample of the pump's statistics.
    std::optional<SourcePictureDrawn> source_picture;
    PictureArrival arrival;
};

// One projector a tick draws, with the size its picture takes inside its window.
struct PlannedProjector {
    ProjectorWork work;
    FittedSize fitted;
};

// What one clock tick draws for the projectors. A projector whose scene or source is gone, or
// whose window is hidden, is in none of the lists.
struct ProjectorTickPlan {
    // Shown from the program's picture: the program's projectors, and the studio-mode
    // preview's while the preview names no scene.
    std::vector<PlannedProjector> canvas_presents;
    // Some canvas present differs from what its projector last showed: they are all drawn.
    bool canvas_presents_changed = false;
    // A scene of their own (or the studio-mode preview's scene), only those whose last
    // picture no longer fits: another size, revision or scene, or one never drawn.
    std::vector<PlannedProjector> scene_renders;
    // Source projectors decide by their source's picture; their fitted size is the window's.
    std::vector<PlannedProjector> sources;
};

struct ResizeOutcome {
    SurfaceLayout layout;
    bool start_pump = false;  // a shown source projector: its pictures come from the pump
};

// The target an open needs, checked against the model: none for program and preview, the scene
// or the live source for kinds 2 and 3; nothing when the kind or target does not fit.
std::optional<std::optional<Uuid>> projector_target(const ModelState& state, int32_t kind,
                                                    const char* target);

class ProjectorRegistry {
  public:
    // Ids come from one counter for the whole process, starting at 1; only opens use them up.
    uint32_t open(ProjectorKind kind, std::optional<Uuid> target, ProjectorCallback callback,
                  void* context);
    std::optional<ResizeOutcome> resize(uint32_t id, uint32_t width, uint32_t height);
    // -1 no such projector; 2 its target is gone; 1 no picture (or no room for it); 0 copied.
    int32_t frame(uint32_t id, uint8_t* buffer, uint64_t capacity, uint32_t* width,
                  uint32_t* height, uint64_t* frames);
    // {"frames","gone","latency":{"frames","max_ms","mean_ms"},"main_preview":{...}} or "null".
    std::string stats(uint32_t id);
    // Once it returns, the projector's callback runs no more: a delivery under way ends first.
    void close(uint32_t id);

    // The rendering side: stores a picture of width x height (its length checked against the
    // size); false when the id is unknown or the length is wrong. `drawn_for`: the window size the
    // picture was drawn for; a window that asked for another size since gets no picture of the old
    // one.
    bool store_picture(uint32_t id, uint32_t width, uint32_t height, std::vector<uint8_t> pixels,
                       uint64_t time,
                       std::optional<std::pair<uint32_t, uint32_t>> drawn_for = std::nullopt,
                       ProjectorDrawn drawn = {});
    // The rendering side put a width x height picture on the projector's window surface: it
    // counts as a frame, and no pixels are kept while the window shows it itself. The same
    // checks as store_picture.
    bool note_presented(uint32_t id, uint32_t width, uint32_t height,
                        std::pair<uint32_t, uint32_t> drawn_for, ProjectorDrawn drawn = {});
    // Every open projector, in id order.
    std::vector<ProjectorWork> work();
    // The tick's drawing for `state` at its main canvas's size (1920 x 1080 without one or with
    // a zero side). Marks projectors whose scene or source no longer exists gone, for good.
    // `force`: every projector counts as changed, as when the picture moves by itself.
    ProjectorTickPlan plan(const ModelState& state, bool force);
    // The window's surface came or went: the projector needs a fresh picture, and the
    // pixels it held no longer show what the window shows.
    void forget_surface(uint32_t id);
    // Calls the callback of every projector with a picture it was not told of yet, outside the
    // registry's lock.
    void deliver();
    // The source projectors a pump pass looks at, in id order: shown (a window of non-zero
    // size) and not gone.
    std::vector<SourceProjectorRequest> source_requests();
    // Whether a pump pass would find work. The pump asks it holding its own lock, which is
    // taken before the registry's, so a resize that gives it work never finds it ending.
    bool has_source_work();
    // After a tick that drew the program's picture: each source projector whose source has a
    // picture newer than the last one counted adds that picture's age at `now` to its
    // `main_preview` statistics. `arrival` is asked under the registry's lock.
    void note_main_preview_latency(const std::function<PictureArrival(const Uuid&)>& arrival,
                                   std::chrono::steady_clock::time_point now);
    void mark_gone(uint32_t id);
    std::optional<ProjectorEntry> entry(uint32_t id);

  private:
    std::mutex projectors_;
    // Held while callbacks run; close waits on it, so none runs after close returned. Taken
    // before `projectors_`, never after.
    std::mutex delivery_;
    std::unordered_map<uint32_t, ProjectorEntry> entries_;
};

}  // namespace tandra

#pragma once
// What a presenter shares with its present thread and its feeders (the C interface's callers,
// the program clock, a test's poking thread): the newest frame, view and pictures under the
// state lock, the surface lock around every call on the window's surface, the counts on the way
// to the first picture, the failure text and the presenting state. Lock order: surface, state,
// stats; the loss reader and the error text last.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "gpu/owned.h"
#include "render/card/presenters/present_records.h"

namespace tandra::present {

// One texture of the frame ring with its size; the renderer fills it, the present thread reads it.
struct PresentFrame {
    std::shared_ptr<gpu::Owned<WGPUTexture>> texture;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The underlay slot: unchanged since last taken, cleared, or a new picture.
struct UnderlayUnchanged {};
struct UnderlayCleared {};
using UnderlaySlot = std::variant<UnderlayUnchanged, UnderlayCleared, PresentPicture>;

// The device's loss text once it is lost (callable from any thread).
using LossReader = std::function<std::optional<std::string>()>;

enum class PresentState : int32_t { Nothing = 0, Presenting = 1, Failed = -1 };

struct PresentShared {
    explicit PresentShared(LossReader loss) : device_loss(std::move(loss)) {}

    LossReader device_loss;

    std::mutex state_lock;
    std::optional<PresentPicture> overlay;
    UnderlaySlot underlay = UnderlayUnchanged{};
    std::optional<PresentFrame> frame;
    PresentView view;
    std::optional<std::array<uint32_t, 2>> configured_size;
    bool overlay_cleared = true;
    bool changed = false;
    bool reconfigure = true;
    bool stop = false;
    uint64_t frames_handed = 0;

    // The newest count of frames handed whose drawing step has ended (drawn, or found nothing to
    // draw on); the largest count once the thread has ended.
    std::atomic<uint64_t> frames_stepped{0};

    std::mutex surface_lock;

    std::mutex error_lock;
    std::string error_text;

    std::atomic<uint64_t> presented{0};
    std::mutex stats_lock;
    PresentStats stats;
    std::condition_variable wake;
    std::atomic<int32_t> state{0};
    std::atomic<bool> occluded{false};  // relaxed: a plain look at the last acquire
};

std::optional<std::string> loss_text(const PresentShared& shared);

// Feeders, from any thread.
void update_surface_view(PresentShared& shared, const PresentView& view);
void set_overlay(PresentShared& shared, std::optional<PresentPicture> picture);
void set_underlay(PresentShared& shared, std::optional<PresentPicture> picture);
void request_redraw(PresentShared& shared);
// The count of frames handed so far, this one included.
uint64_t hand_frame(PresentShared& shared, PresentFrame frame);

std::string last_error(PresentShared& shared);
PresentStats read_stats(PresentShared& shared);
PresentState present_state(const PresentShared& shared);
bool is_occluded(const PresentShared& shared);
uint64_t presented_count(const PresentShared& shared);

// The C interface's one answer for a canvas: 1 presenting, -1 failed, 3 nothing presented yet
// and the window occluded at the last try, else 0.
int32_t folded_present_state(const PresentShared& shared);

// Stores the failure, makes the state final (-1) and says on standard error that the front end
// draws the preview itself again.
void report_present_failure(PresentShared& shared, const std::string& text);

// Sets stop and wakes the thread; true when stop was already set.
bool set_stop(PresentShared& shared);

}  // namespace tandra::present

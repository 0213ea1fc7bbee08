#pragma once
// The owner's handle of a window presenter: the shared block, the window's surface on the
// owner's side (configured there, on the device's thread) and the present thread. The owner,
// the program clock, hands it frames, keeps its surface at the window's size once a tick and
// stops it when the device is lost. Dropping it stops the thread and waits for it, at most
// `presenter_drop_limit`; past that the thread is logged and left to finish on its own, on its
// shared block and target, which it keeps alive.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "render/card/presenters/present_thread.h"

namespace tandra::present {

// The window's surface on the owner's side.
class PresenterWindow {
  public:
    virtual ~PresenterWindow() = default;
    // Configures the surface at that size (each side at least 1); the library's refusal is the
    // error. Called with the surface lock held.
    virtual std::expected<void, std::string> configure(uint32_t width, uint32_t height) = 0;
    // The present thread's side of the surface, made once.
    virtual std::shared_ptr<PresentTarget> target() = 0;
    // Runs the work the present thread handed over for the device's thread.
    virtual void serve() {}
    // Runs that work until `ended`, at most `limit`; a window whose thread draws on its own has
    // nothing to wait for.
    virtual void serve_until(const std::function<bool()>& ended, std::chrono::milliseconds limit) {
        (void)ended;
        (void)limit;
        serve();
    }
    // No work handed over runs any more (before the thread is waited for).
    virtual void close() {}
    // The present thread has been waited for: ended, or left to finish on its own.
    virtual void thread_waited(bool ended) { (void)ended; }
};

inline constexpr std::chrono::milliseconds presenter_drop_limit{2000};

class Presenter {
  public:
    // Configures the surface at (width, height) and starts the thread "tandra-present".
    static std::expected<std::unique_ptr<Presenter>, std::string> start(
        std::shared_ptr<PresentShared> shared, std::unique_ptr<PresenterWindow> window,
        uint32_t width, uint32_t height, std::optional<FailAfter> test,
        std::chrono::milliseconds drop_limit = presenter_drop_limit);

    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    const std::shared_ptr<PresentShared>& shared() const { return shared_; }
    PresenterWindow& window() { return *window_; }

    // Stops the thread and waits for it, at most the drop limit (dropping does this too);
    // false when it had not ended and was left to finish on its own.
    bool end();

  private:
    struct ThreadEnd;
    Presenter() = default;

    std::shared_ptr<PresentShared> shared_;
    std::unique_ptr<PresenterWindow> window_;
    std::shared_ptr<ThreadEnd> end_;
    std::chrono::milliseconds drop_limit_ = presenter_drop_limit;
    bool dropped_in_time_ = true;
};

// Configures the surface and tells the thread the new size.
std::expected<void, std::string> configure_surface(Presenter& presenter, uint32_t width,
                                                   uint32_t height);

// Once a tick: the failure text once the presenter has failed, the device-lost text the first
// time the device is found lost, a failed configuration's text; the surface configured again at
// the view's size when it differs or the thread asked for it.
std::optional<std::string> maintain_presenter(Presenter& presenter);

// How long handing a frame waits at most for the present thread to draw it.
inline constexpr std::chrono::milliseconds handed_frame_limit{50};

// Hands the frame to the present thread and runs the thread's drawing of it here, on the device's
// thread, before returning (at most `handed_frame_limit`): the tick that composed a frame shows
// it, rather than the next tick's look at the presenter. The count of frames handed is returned.
uint64_t present_handed_frame(Presenter& presenter, PresentFrame frame);

// Ends presenting with `message` as the failure (recorded once however often it is called).
void stop_presenter(Presenter& presenter, const std::string& message);

}  // namespace tandra::present

#pragma once
// The present thread's body: it sleeps until a feeder marks the shared block changed, takes a
// snapshot of what is to be shown, and draws it into the window's next texture through its
// target. It counts what happened on the way to the first picture, asks the owner for a new
// configuration when the surface needs one, and gives up for good (with the failure recorded)
// when the device is lost, when acquiring keeps failing or when the test switch says so. It never
// configures the surface and never waits with a time limit of its own.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "render/card/presenters/present_shared.h"

namespace tandra::present {

enum class AcquireOutcome { Success, Suboptimal, Timeout, Occluded, Outdated, Lost, Validation };

// One attempt at the surface's next texture, with what the three error scopes caught.
struct AcquireResult {
    AcquireOutcome outcome = AcquireOutcome::Success;
    std::optional<std::string> validation;
    std::optional<std::string> out_of_memory;
    std::optional<std::string> internal;
};

// The window's surface as the present thread draws into it.
class PresentTarget {
  public:
    virtual ~PresentTarget() = default;
    // Runs `work` where the device may be used (on the OpenGL ES back end only its own thread
    // may); false when it can't run any more because the presenter is going.
    virtual bool run(const std::function<void()>& work) = 0;
    // The calls below are made inside `run`.
    // None drops the picture's texture.
    virtual void upload_underlay(const PresentPicture* picture) = 0;
    virtual void upload_overlay(const PresentPicture* picture) = 0;
    virtual AcquireResult acquire() = 0;
    virtual void record(const PresentView& view, const std::optional<PresentFrame>& frame) = 0;
    // Lets the acquired texture go without presenting it.
    virtual void discard() = 0;
    virtual void submit_and_present() = 0;
    // A frame the thread lets go, to be released where the device may be used.
    virtual void let_go(std::optional<PresentFrame> frame) { (void)frame; }
    // A wake-up's drawing has ended (`frames_stepped` tells for which frames), or the thread has.
    virtual void step_ended() {}
};

inline constexpr std::string_view present_thread_name = "tandra-present";
inline constexpr std::string_view poke_thread_name = "tandra-present-inject";

// Runs until the presenter is stopped or has failed.
void present_thread(std::shared_ptr<PresentShared> shared, PresentTarget& target,
                    std::optional<FailAfter> test);

// The test switch's thread: after the delay, wakes the present thread every 100 ms until the
// presenter has stopped or failed, or `stop` is asked, so that the elapsed delay is noticed with
// nothing to show.
void poke_presenter(std::shared_ptr<PresentShared> shared, std::chrono::milliseconds delay,
                    std::stop_token stop);

}  // namespace tandra::present

#include "render/sources/screen_capture/screen_capture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>
#include <utility>

#include "base/thread.h"

namespace tandra::render {

using Clock = std::chrono::steady_clock;

struct ScreenCapture::Shared {
    CaptureSpec spec;
    GrabberOpener opener;
    mutable std::mutex lock;  // "screen capture": the fields below
    std::condition_variable wake;
    bool started = false;                // the first attempt's answer is in
    std::optional<ScreenError> refused;  // the first attempt's failure
    std::optional<ScreenPicture> latest;
    std::optional<std::string> error;
    ScreenDemand demand = ScreenDemand::full;
    ScreenFrameNotify notify;
    bool stop = false;
    std::atomic<uint64_t> interval_ns = 16'666'666;
};

uint64_t screen_frame_interval_ns(double fps) {
    if (!(fps > 0)) {
        return 16'666'666;
    }
    return static_cast<uint64_t>(1e9 / std::clamp(fps, 1.0, 240.0));
}

std::expected<std::unique_ptr<ScreenCapture>, ScreenError> ScreenCapture::open(
    CaptureSpec spec, GrabberOpener opener, ScreenFrameNotify notify) {
    auto shared = std::make_shared<Shared>();
    shared->interval_ns = screen_frame_interval_ns(spec.fps);
    shared->spec = std::move(spec);
    shared->opener = std::move(opener);
    shared->notify = std::move(notify);  // before the thread starts: it may publish at once
    std::unique_ptr<ScreenCapture> capture(new ScreenCapture(shared));
    try {
        capture->thread_ = std::thread(&ScreenCapture::run, shared);
    } catch (const std::system_error& e) {
        return std::unexpected(ScreenError{ScreenFailure::failed, e.what()});
    }
    std::unique_lock hold(shared->lock);
    shared->wake.wait(hold, [&] { return shared->started; });
    if (shared->refused) {
        ScreenError refused = *shared->refused;
        hold.unlock();
        capture->thread_.join();
        return std::unexpected(std::move(refused));
    }
    return capture;
}

ScreenCapture::ScreenCapture(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

ScreenCapture::~ScreenCapture() {
    {
        std::scoped_lock hold(shared_->lock);
        shared_->stop = true;
    }
    shared_->wake.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::optional<ScreenPicture> ScreenCapture::latest() const {
    std::scoped_lock hold(shared_->lock);
    return shared_->latest;
}

std::optional<std::string> ScreenCapture::error() const {
    std::scoped_lock hold(shared_->lock);
    return shared_->error;
}

void ScreenCapture::set_demand(ScreenDemand demand) {
    bool sooner = false;
    {
        std::scoped_lock hold(shared_->lock);
        sooner = demand < shared_->demand;
        shared_->demand = demand;
    }
    if (sooner) {
        shared_->wake.notify_all();  // a capture that rested or trickled takes pictures now
    }
}

void ScreenCapture::set_frame_rate(double fps) {
    shared_->interval_ns.store(screen_frame_interval_ns(fps), std::memory_order_relaxed);
}

void ScreenCapture::set_frame_notify(ScreenFrameNotify notify) {
    std::scoped_lock hold(shared_->lock);
    shared_->notify = std::move(notify);
}

void ScreenCapture::run(std::shared_ptr<Shared> shared) {
    set_current_thread_name(screen_capture_thread);
    const bool window = std::holds_alternative<CaptureWindow>(shared->spec.target);
    std::unique_ptr<ScreenGrabber> grabber;
    uint64_t sequence = 0;  // across the grabbers opened again
    Clock::time_point retry_at = Clock::now();
    Clock::time_point due = Clock::now();
    std::unique_lock hold(shared->lock);
    auto wait_until = [&](Clock::time_point when) {
        shared->wake.wait_until(hold, when, [&] { return shared->stop; });
    };
    auto note_failure = [&](const ScreenError& failure) {
        shared->error = failure.text;
        grabber.reset();
        retry_at = Clock::now() + std::chrono::seconds(1);
    };
    while (!shared->stop) {
        if (!grabber) {
            // A window shown nowhere is not looked for until it is wanted again.
            if (shared->started && window && shared->demand == ScreenDemand::resting) {
                wait_until(Clock::now() + std::chrono::seconds(1));
                continue;
            }
            if (Clock::now() < retry_at) {
                wait_until(retry_at);
                continue;
            }
            hold.unlock();
            auto opened = shared->opener(shared->spec);
            hold.lock();
            if (opened) {
                grabber = std::move(*opened);
                shared->error.reset();
            } else if (!shared->started &&
                       !(window && opened.error().kind == ScreenFailure::not_found)) {
                shared->refused = opened.error();  // the opener hears why; the thread ends
                shared->started = true;
                shared->wake.notify_all();
                return;
            } else {
                note_failure(opened.error());
            }
            if (!shared->started) {
                shared->started = true;
                shared->wake.notify_all();
            }
            due = Clock::now();
            continue;
        }
        if (shared->demand == ScreenDemand::resting) {
            wait_until(Clock::now() + std::chrono::milliseconds(20));
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (now < due) {
            wait_until(due);
            continue;
        }
        auto period = std::chrono::nanoseconds(shared->interval_ns.load(std::memory_order_relaxed));
        if (shared->demand == ScreenDemand::trickle) {
            period = std::max<std::chrono::nanoseconds>(period, std::chrono::milliseconds(500));
        }
        // A deadline that fell behind starts again from now instead of catching up.
        due = due + period > now ? due + period : now + period;
        hold.unlock();
        auto grabbed = grabber->grab();
        hold.lock();
        if (!grabbed) {
            note_failure(grabbed.error());
        } else if (*grabbed) {
            (*grabbed)->sequence = ++sequence;
            shared->latest = std::move(**grabbed);
            shared->error.reset();
            // Told outside the lock: the listener may read the picture just published.
            if (ScreenFrameNotify notify = shared->notify) {
                hold.unlock();
                notify();
                hold.lock();
            }
        }
    }
}

}  // namespace tandra::render

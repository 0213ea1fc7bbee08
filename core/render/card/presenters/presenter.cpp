#include "render/card/presenters/presenter.h"

#include <cstdint>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "base/thread.h"

namespace tandra::present {

struct Presenter::ThreadEnd {
    std::mutex lock;
    std::condition_variable ended_cv;
    bool ended = false;
    std::thread thread;
};

std::expected<std::unique_ptr<Presenter>, std::string> Presenter::start(
    std::shared_ptr<PresentShared> shared, std::unique_ptr<PresenterWindow> window, uint32_t width,
    uint32_t height, std::optional<FailAfter> test, std::chrono::milliseconds drop_limit) {
    std::unique_ptr<Presenter> presenter(new Presenter);
    presenter->shared_ = std::move(shared);
    presenter->window_ = std::move(window);
    presenter->drop_limit_ = drop_limit;
    if (auto configured = configure_surface(*presenter, width, height); !configured) {
        presenter->window_->close();
        return std::unexpected(configured.error());
    }
    auto end = std::make_shared<ThreadEnd>();
    std::shared_ptr<PresentTarget> target = presenter->window_->target();
    try {
        end->thread = std::thread([shared = presenter->shared_, target, test, end] {
            set_current_thread_name(present_thread_name);
            present_thread(shared, *target, test);
            // No frame handed later is waited for.
            shared->frames_stepped.store(UINT64_MAX);
            target->step_ended();
            {
                std::lock_guard lock(end->lock);
                end->ended = true;
            }
            end->ended_cv.notify_all();
        });
    } catch (const std::system_error& error) {
        presenter->window_->close();
        return std::unexpected(std::string(error.what()));
    }
    presenter->end_ = std::move(end);
    return presenter;
}

bool Presenter::end() {
    if (!end_) {
        return dropped_in_time_;
    }
    set_stop(*shared_);
    // Work handed over for the device's thread is refused from now on, so the thread is never
    // left waiting for this thread, which is about to wait for it.
    window_->close();
    std::unique_lock lock(end_->lock);
    if (end_->ended_cv.wait_for(lock, drop_limit_, [&] { return end_->ended; })) {
        lock.unlock();
        end_->thread.join();
        window_->thread_waited(true);
    } else {
        lock.unlock();
        fmt::print(stderr,
                   "[present] a presenter's thread has not ended after {} ms; it is let go and "
                   "finishes on its own\n",
                   drop_limit_.count());
        end_->thread.detach();  // past the bound: it holds only the shared block, target and end
        dropped_in_time_ = false;
        window_->thread_waited(false);
    }
    end_.reset();
    return dropped_in_time_;
}

Presenter::~Presenter() {
    end();
    // The frame goes on this, the owner's, thread.
    std::optional<PresentFrame> frame;
    {
        std::lock_guard lock(shared_->state_lock);
        frame = std::exchange(shared_->frame, std::nullopt);
    }
}

std::expected<void, std::string> configure_surface(Presenter& presenter, uint32_t width,
                                                   uint32_t height) {
    PresentShared& shared = *presenter.shared();
    if (std::optional<std::string> loss = loss_text(shared)) {
        return std::unexpected(device_lost_text(*loss));
    }
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    {
        std::lock_guard surface(shared.surface_lock);
        if (auto configured = presenter.window().configure(width, height); !configured) {
            return std::unexpected("the window's surface can't be configured: " +
                                   configured.error());
        }
    }
    {
        std::lock_guard lock(shared.state_lock);
        shared.configured_size = std::array<uint32_t, 2>{width, height};
        shared.changed = true;
        shared.reconfigure = false;
    }
    shared.wake.notify_one();
    return {};
}

std::optional<std::string> maintain_presenter(Presenter& presenter) {
    PresentShared& shared = *presenter.shared();
    presenter.window().serve();
    if (present_state(shared) == PresentState::Failed) {
        return last_error(shared);
    }
    if (std::optional<std::string> loss = loss_text(shared)) {
        const std::string text = device_lost_text(*loss);
        const bool already = set_stop(shared);
        if (!already && present_state(shared) != PresentState::Failed) {
            report_present_failure(shared, text);
        }
        return text;
    }
    std::array<uint32_t, 2> size{};
    std::optional<std::array<uint32_t, 2>> configured;
    bool reconfigure = false;
    {
        std::lock_guard lock(shared.state_lock);
        size = shared.view.size;
        configured = shared.configured_size;
        reconfigure = shared.reconfigure;
    }
    if (size[0] != 0 && size[1] != 0 && (reconfigure || !configured || *configured != size)) {
        if (auto done = configure_surface(presenter, size[0], size[1]); !done) {
            report_present_failure(shared, done.error());
            return done.error();
        }
    }
    return std::nullopt;
}

uint64_t present_handed_frame(Presenter& presenter, PresentFrame frame) {
    PresentShared& shared = *presenter.shared();
    const uint64_t handed = hand_frame(shared, std::move(frame));
    presenter.window().serve_until(
        [&shared, handed] { return shared.frames_stepped.load() >= handed; }, handed_frame_limit);
    return handed;
}

void stop_presenter(Presenter& presenter, const std::string& message) {
    PresentShared& shared = *presenter.shared();
    const bool already = set_stop(shared);
    if (!already && present_state(shared) != PresentState::Failed) {
        report_present_failure(shared, message);
    }
}

}  // namespace tandra::present

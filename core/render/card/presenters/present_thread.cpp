#include "render/card/presenters/present_thread.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stop_token>
#include <system_error>

#include <fmt/format.h>

#include "base/thread.h"

namespace tandra::present {

namespace {

struct Snapshot {
    PresentView view;
    std::optional<PresentFrame> frame;
    std::optional<PresentPicture> overlay;
    bool overlay_cleared = false;
    UnderlaySlot underlay = UnderlayUnchanged{};
    uint64_t frames_handed = 0;
};

// The step for the frames handed up to `handed` has ended: an owner waiting for it goes on.
void step_ended(PresentShared& shared, PresentTarget& target, uint64_t handed) {
    shared.frames_stepped.store(handed);
    target.step_ended();
}

void ask_reconfigure(PresentShared& shared) {
    std::lock_guard lock(shared.state_lock);
    shared.reconfigure = true;
}

bool at_window_size(const PresentShared& shared) {
    return shared.configured_size && *shared.configured_size == shared.view.size &&
           shared.view.size[0] != 0 && !shared.reconfigure;
}

// Owned by the present thread, which stops and joins it as it ends.
std::optional<NamedThread> start_poking(const std::shared_ptr<PresentShared>& shared,
                                        const FailAfter& test) {
    try {
        return NamedThread(std::string(poke_thread_name),
                           [shared, delay = test.delay](std::stop_token stop) {
                               poke_presenter(shared, delay, stop);
                           });
    } catch (const std::system_error&) {
        // Without the poking thread the failure is noticed at the next change.
        return std::nullopt;
    }
}

// Sleeps `length` or until a stop is asked; false when it was.
bool pause(const std::stop_token& stop, std::chrono::milliseconds length) {
    std::mutex lock;
    std::condition_variable_any woken;
    std::unique_lock held(lock);
    (void)woken.wait_for(held, stop, length, [] { return false; });
    return !stop.stop_requested();
}

// What one wake-up's drawing ended in.
enum class StepEnd { Again, Exit };

}  // namespace

void poke_presenter(std::shared_ptr<PresentShared> shared, std::chrono::milliseconds delay,
                    std::stop_token stop) {
    if (!pause(stop, delay)) {
        return;
    }
    for (;;) {
        {
            std::lock_guard lock(shared->state_lock);
            if (shared->stop || shared->state.load() < 0) {
                return;
            }
            shared->changed = true;
        }
        shared->wake.notify_one();
        if (!pause(stop, std::chrono::milliseconds(100))) {
            return;
        }
    }
}

void present_thread(std::shared_ptr<PresentShared> shared_ptr, PresentTarget& target,
                    std::optional<FailAfter> test) {
    PresentShared& shared = *shared_ptr;
    ValidationRun run;
    std::optional<PresentClock::time_point> first_present;
    std::optional<NamedThread> poking;
    if (test) {
        poking = start_poking(shared_ptr, *test);
    }
    for (;;) {
        Snapshot snap;
        bool skip = false;
        {
            std::unique_lock lock(shared.state_lock);
            shared.wake.wait(lock, [&] { return shared.changed || shared.stop; });
            if (shared.stop) {
                return;
            }
            shared.changed = false;
            snap.frames_handed = shared.frames_handed;
            skip = !at_window_size(shared);
            if (!first_present) {
                std::lock_guard stats(shared.stats_lock);
                shared.stats.woke += 1;
                if (skip) {
                    shared.stats.not_at_size += 1;
                }
                shared.stats.window_width = shared.view.size[0];
                shared.stats.window_height = shared.view.size[1];
                const std::array<uint32_t, 2> configured =
                    shared.configured_size.value_or(std::array<uint32_t, 2>{0, 0});
                shared.stats.surface_width = configured[0];
                shared.stats.surface_height = configured[1];
            }
            if (!skip) {
                snap.view = shared.view;
                snap.frame = shared.frame;
                snap.overlay = std::exchange(shared.overlay, std::nullopt);
                snap.overlay_cleared = shared.overlay_cleared;
                snap.underlay = std::exchange(shared.underlay, UnderlayUnchanged{});
            }
        }
        if (skip) {
            // The owner configures the surface and marks changed.
            step_ended(shared, target, snap.frames_handed);
            continue;
        }
        if (test && first_present && PresentClock::now() - *first_present >= test->delay) {
            report_present_failure(shared, test->text);
            target.let_go(std::move(snap.frame));
            return;
        }
        if (std::optional<std::string> loss = loss_text(shared)) {
            report_present_failure(shared, device_lost_text(*loss));
            target.let_go(std::move(snap.frame));
            return;
        }
        StepEnd end = StepEnd::Again;
        const bool ran = target.run([&] {
            if (const auto* picture = std::get_if<PresentPicture>(&snap.underlay)) {
                target.upload_underlay(picture);
            } else if (std::holds_alternative<UnderlayCleared>(snap.underlay)) {
                target.upload_underlay(nullptr);
            }
            if (snap.overlay) {
                target.upload_overlay(&*snap.overlay);
            }
            if (snap.overlay_cleared) {
                target.upload_overlay(nullptr);
            }
            std::unique_lock surface(shared.surface_lock);
            const AcquireResult acquired = target.acquire();
            shared.occluded.store(acquired.outcome == AcquireOutcome::Occluded,
                                  std::memory_order_relaxed);
            auto count = [&](uint32_t PresentStats::*field) {
                if (!first_present) {
                    std::lock_guard stats(shared.stats_lock);
                    shared.stats.*field += 1;
                }
            };
            switch (acquired.outcome) {
                case AcquireOutcome::Success:
                    break;
                case AcquireOutcome::Suboptimal:
                    ask_reconfigure(shared);
                    break;
                case AcquireOutcome::Timeout:
                    count(&PresentStats::timeouts);
                    return;
                case AcquireOutcome::Occluded:
                    count(&PresentStats::occluded);
                    return;
                case AcquireOutcome::Outdated:
                case AcquireOutcome::Lost:
                    count(&PresentStats::outdated);
                    ask_reconfigure(shared);
                    return;
                case AcquireOutcome::Validation: {
                    surface.unlock();
                    const std::optional<std::string>& a =
                        acquired.validation ? acquired.validation : acquired.internal;
                    const AcquireVerdict verdict = classify_acquire_error(
                        run, pick_error_text(a, acquired.out_of_memory), PresentClock::now());
                    if (verdict.fatal) {
                        report_present_failure(shared, verdict.text);
                        end = StepEnd::Exit;
                        return;
                    }
                    count(&PresentStats::acquire_errors);
                    fmt::print(stderr,
                               "[present] the window's next picture couldn't be had ({}); "
                               "configuring it again\n",
                               verdict.text);
                    ask_reconfigure(shared);
                    return;
                }
            }
            run = ValidationRun{};
            target.record(snap.view, snap.frame);
            if (std::optional<std::string> loss = loss_text(shared)) {
                target.discard();
                surface.unlock();
                report_present_failure(shared, device_lost_text(*loss));
                end = StepEnd::Exit;
                return;
            }
            target.submit_and_present();
            surface.unlock();
            shared.presented.fetch_add(1);
            if (!first_present) {
                {
                    std::lock_guard stats(shared.stats_lock);
                    shared.stats.presented += 1;
                }
                first_present = PresentClock::now();
            }
            int32_t nothing = static_cast<int32_t>(PresentState::Nothing);
            shared.state.compare_exchange_strong(nothing,
                                                 static_cast<int32_t>(PresentState::Presenting));
        });
        target.let_go(std::move(snap.frame));
        step_ended(shared, target, snap.frames_handed);
        if (!ran || end == StepEnd::Exit) {
            return;
        }
    }
}

}  // namespace tandra::present

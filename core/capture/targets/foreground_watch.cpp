#include "capture/targets/foreground_watch.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "base/thread.h"
#include "capture/targets/x11_targets.h"

namespace tandra::capture {

// What the thread and the watch share: the slot, the stop flag and whether the thread ended.
struct ForegroundWatch::Run {
    std::mutex lock;
    std::condition_variable changed;
    std::optional<WindowRecord> front;
    bool stopping = false;
    bool ended = false;
};

ForegroundWatch::ForegroundWatch(ForegroundLookMaker maker, std::chrono::milliseconds period)
    : maker_(std::move(maker)), period_(period) {}

ForegroundWatch::~ForegroundWatch() {
    (void)stop();
}

void ForegroundWatch::start_locked() {
    auto run = std::make_shared<Run>();
    try {
        thread_ = std::thread([run, maker = maker_, period = period_] {
            set_current_thread_name(os_thread_name(foreground_thread));
            {
                ForegroundLook look = maker ? maker() : ForegroundLook();
                std::unique_lock held(run->lock);
                while (!run->stopping) {
                    held.unlock();
                    std::optional<WindowRecord> front = look ? look() : std::nullopt;
                    held.lock();
                    if (run->stopping) {
                        break;
                    }
                    run->front = std::move(front);
                    run->changed.wait_for(held, period, [&] { return run->stopping; });
                }
            }  // the look (and its connection) goes on this thread
            std::lock_guard held(run->lock);
            run->ended = true;
            run->changed.notify_all();
        });
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "tandra: the foreground watch couldn't start: %s\n", error.what());
        return;
    }
    run_ = std::move(run);
}

std::optional<WindowRecord> ForegroundWatch::current() {
    std::shared_ptr<Run> run;
    {
        std::lock_guard held(lock_);
        if (!run_) {
            start_locked();
        }
        run = run_;
    }
    if (!run) {
        return std::nullopt;
    }
    std::lock_guard held(run->lock);
    return run->front;
}

bool ForegroundWatch::running() const {
    std::lock_guard held(lock_);
    return run_ != nullptr;
}

bool ForegroundWatch::stop(std::chrono::milliseconds bound) {
    std::shared_ptr<Run> run;
    std::thread thread;
    {
        std::lock_guard held(lock_);
        run = std::exchange(run_, nullptr);
        thread = std::move(thread_);
    }
    if (!run) {
        return true;
    }
    std::unique_lock held(run->lock);
    run->stopping = true;
    run->changed.notify_all();
    const bool ended = run->changed.wait_for(held, bound, [&] { return run->ended; });
    held.unlock();
    if (ended) {
        thread.join();
    } else {
        std::fprintf(stderr, "tandra: \"%s\" didn't end within %lld ms\n", foreground_thread,
                     static_cast<long long>(bound.count()));
        thread.detach();
    }
    return ended;
}

ForegroundWatch& process_foreground_watch() {
    static ForegroundWatch* watch = new ForegroundWatch([]() -> ForegroundLook {
        auto connection = std::make_shared<std::optional<X11Connection>>();
        return [connection]() -> std::optional<WindowRecord> {
            if (!*connection) {
                if (Result<X11Connection> opened = X11Connection::open(nullptr)) {
                    connection->emplace(std::move(*opened));
                } else {
                    return std::nullopt;
                }
            }
            return x11_active_window(**connection);
        };
    });
    return *watch;
}

std::optional<WindowRecord> current_foreground() {
    return process_foreground_watch().current();
}

bool stop_foreground_watch(std::chrono::milliseconds bound) {
    return process_foreground_watch().stop(bound);
}

}  // namespace tandra::capture

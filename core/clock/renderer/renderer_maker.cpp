#include "clock/renderer/renderer_maker.h"

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "base/thread.h"
#include "clock/supervisor/render_supervisor.h"

namespace tandra {

namespace {

using Outcome = Result<std::unique_ptr<clock::ProgramRenderer>>;

// What the making thread and the waiting rebuild share; the thread holds it past the wait.
struct Making {
    std::mutex lock;
    std::condition_variable told;
    std::optional<Outcome> outcome;
    gpu::ThreadContext context;  // the renderer's, let go of by the making thread
    bool ended = false;        // the thread sent its outcome or gave up sending
    bool waiter_gone = false;  // the rebuild stopped waiting
};

// The makings still running in this process, so that a closing handle can wait for them.
struct RunningMakings {
    std::mutex lock;
    std::condition_variable ended;
    size_t count = 0;
};
RunningMakings& running_makings() {
    static RunningMakings* running = new RunningMakings;  // outlives threads that outlive exit
    return *running;
}

void write_to_standard_error(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

Outcome make_catching(const RendererMaking& making, gpu::ThreadContext& context) {
    try {
        Result<std::unique_ptr<clock::ProgramRenderer>> made = making.make();
        if (made && making.hand_over) {
            context = making.hand_over();
        }
        return made;
    } catch (...) {
        return fail("making it panicked: " + panic_payload_message(std::current_exception()));
    }
}

void run_making(RendererMaking making, std::shared_ptr<Making> shared,
                std::chrono::steady_clock::time_point started) {
    gpu::ThreadContext context;
    Outcome outcome = make_catching(making, context);
    bool late = false;
    {
        std::lock_guard held(shared->lock);
        late = shared->waiter_gone;
        if (!late) {
            shared->outcome = std::move(outcome);
            shared->context = context;
        }
        shared->ended = true;
    }
    shared->told.notify_all();
    if (late) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const auto note = making.late_note ? making.late_note : write_to_standard_error;
        note(fmt::format("[render-supervisor] a renderer made too late ({:.1f} s, {}) is let go\n",
                         seconds, outcome ? "it did open" : "it failed too"));
        // A late renderer and its device go here, at once, with the context back on this thread.
        if (outcome && making.take_over) {
            (void)making.take_over(context);
        }
        outcome = fail("");
    }
}

}  // namespace

Outcome make_renderer_in_time(RendererMaking making) {
    const std::chrono::milliseconds limit = making.limit;
    const auto take_over = making.take_over;
    const auto started = std::chrono::steady_clock::now();
    auto shared = std::make_shared<Making>();
    {
        std::lock_guard held(running_makings().lock);
        ++running_makings().count;
    }
    try {
        // Detached: a driver call that never returns cannot be joined; the thread shares only
        // `shared` and its own copy of the making.
        std::thread([making = std::move(making), shared, started]() mutable {
            set_current_thread_name("tandra-render-make");
            run_making(std::move(making), shared, started);
            RunningMakings& running = running_makings();
            {
                std::lock_guard held(running.lock);
                --running.count;
            }
            running.ended.notify_all();
        }).detach();
    } catch (const std::system_error& refused) {
        std::lock_guard held(running_makings().lock);
        --running_makings().count;
        return fail(fmt::format("couldn't start making it ({})", refused.what()));
    }
    std::unique_lock held(shared->lock);
    const auto ready = [&] { return shared->ended; };
    const bool forever = limit >= std::chrono::hours(24 * 365);
    if (forever) {
        shared->told.wait(held, ready);
    } else if (!shared->told.wait_until(held, started + limit, ready)) {
        shared->waiter_gone = true;
        return fail(fmt::format(
            "the graphics driver didn't give a new device within {} s (the card hasn't come "
            "back yet)",
            std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    }
    shared->waiter_gone = true;
    if (!shared->outcome) {
        return fail("making it ended without an answer");
    }
    Outcome made = std::move(*shared->outcome);
    if (made) {
        if (take_over && !take_over(shared->context)) {
            return fail(
                "the new graphics device couldn't be taken over from the thread that made it");
        }
        (*made)->move_to_this_thread();
    }
    return made;
}

bool wait_for_renderer_makings(std::chrono::milliseconds limit) {
    RunningMakings& running = running_makings();
    std::unique_lock held(running.lock);
    return running.ended.wait_for(held, limit, [&] { return running.count == 0; });
}

}  // namespace tandra

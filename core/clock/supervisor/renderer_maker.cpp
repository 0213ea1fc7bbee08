#include "clock/supervisor/renderer_maker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "clock/program_source.h"
#include "clock/supervisor/render_supervisor.h"

namespace tandra {

using RealTime = std::chrono::steady_clock::time_point;
using Made = std::unique_ptr<clock::ProgramRenderer>;
// A made renderer, or the text of why making it failed.
using MakingOutcome = std::variant<Made, std::string>;

// Shared by one making's thread and its owner; every member under `lock`.
struct MakingState {
    std::mutex lock;  // "making"
    std::condition_variable changed;
    std::optional<MakingOutcome> outcome;  // handed over while the rebuild waits
    bool finished = false;                 // the thread's body has returned
    bool waited_for = true;                // cleared when the rebuild stops waiting
    // What the late line reads; the owner clears both when it lets the thread run on its own.
    SupervisorClock* clock = nullptr;
    MakerLog log;
    SteadyTime started;
    RealTime real_started;
};

namespace {

void write_stderr(std::string_view line) {
    (void)std::fwrite(line.data(), 1, line.size(), stderr);
    (void)std::fflush(stderr);
}

MakingOutcome make_once(const clock::RendererMaker& make) {
    try {
        Result<Made> made = make();
        if (!made) {
            return std::move(made.error().message);
        }
        if (!*made) {
            return std::string("making it gave no renderer");
        }
        return std::move(*made);
    } catch (...) {
        return "making it panicked: " + panic_payload_message(std::current_exception());
    }
}

// The thread's body: the outcome goes to a rebuild still waiting, else it is let go here.
void run_making(const std::shared_ptr<MakingState>& state, const clock::RendererMaker& make) {
    MakingOutcome outcome = make_once(make);
    std::unique_lock guard(state->lock);
    if (state->waited_for) {
        state->outcome = std::move(outcome);
        state->finished = true;
        state->changed.notify_all();
        return;
    }
    const double seconds =
        state->clock != nullptr
            ? std::chrono::duration<double>(state->clock->now() - state->started).count()
            : std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                            state->real_started)
                  .count();
    const bool opened = std::holds_alternative<Made>(outcome);
    const std::string line =
        fmt::format("[render-supervisor] a renderer made too late ({:.1f} s, {}) is let go\n",
                    seconds, opened ? "it did open" : "it failed too");
    try {
        state->log ? state->log(line) : write_stderr(line);
    } catch (...) {
        // A log that cannot be written loses the line, nothing more.
    }
    // The late renderer and its device go now, outside the lock.
    guard.unlock();
    outcome = std::string();
    guard.lock();
    state->finished = true;
    state->changed.notify_all();
}

constexpr Milliseconds closing_look{50};

// The wait's deadline, none when it cannot be represented (then the wait has no end).
std::optional<RealTime> deadline_after(Milliseconds limit) {
    const RealTime now = std::chrono::steady_clock::now();
    if (limit.count() < 0) {
        return now;
    }
    if (std::chrono::duration_cast<RealTime::duration>(limit) > RealTime::max() - now) {
        return std::nullopt;
    }
    return now + limit;
}

// Makings still inside the driver when their owner went: kept, never joined, for as long as the
// process runs (joining would hang the close; a dropped thread would end the process).
std::mutex& stuck_makings_lock() {
    static std::mutex lock;  // "stuck makers"
    return lock;
}
std::vector<NamedThread>& stuck_makings() {
    static auto* kept = new std::vector<NamedThread>();
    return *kept;
}

}  // namespace

RendererMakers::RendererMakers(Milliseconds close_bound) : close_bound_(close_bound) {}

RendererMakers::~RendererMakers() {
    std::vector<Late> late;
    {
        std::lock_guard guard(late_lock_);
        late = std::move(late_);
    }
    const RealTime deadline = std::chrono::steady_clock::now() + close_bound_;
    for (Late& making : late) {
        std::unique_lock guard(making.state->lock);
        if (making.state->changed.wait_until(guard, deadline,
                                             [&] { return making.state->finished; })) {
            guard.unlock();
            making.thread.join();
            continue;
        }
        // Still in the driver after the bound: it goes on alone, on what it owns.
        making.state->clock = nullptr;
        making.state->log = nullptr;
        guard.unlock();
        std::lock_guard stuck_guard(stuck_makings_lock());
        stuck_makings().push_back(std::move(making.thread));
    }
}

void RendererMakers::reap() {
    std::vector<Late> ended;
    {
        std::lock_guard guard(late_lock_);
        std::erase_if(late_, [&](Late& making) {
            std::lock_guard state_guard(making.state->lock);
            if (!making.state->finished) {
                return false;
            }
            ended.push_back(std::move(making));
            return true;
        });
    }
    for (Late& making : ended) {
        making.thread.join();
    }
}

Result<std::unique_ptr<clock::ProgramRenderer>> RendererMakers::make_within(
    clock::RendererMaker make, Milliseconds limit, SupervisorClock& clock, MakerLog log,
    const std::atomic<bool>* closing) {
    reap();
    auto state = std::make_shared<MakingState>();
    state->clock = &clock;
    state->log = std::move(log);
    state->started = clock.now();
    state->real_started = std::chrono::steady_clock::now();
    NamedThread thread;
    try {
        thread = NamedThread("tandra-render-make",
                             [state, make = std::move(make)] { run_making(state, make); });
    } catch (const std::system_error& error) {
        return fail(fmt::format("couldn't start making it ({})", error.what()));
    }
    const std::optional<RealTime> deadline = deadline_after(limit);
    std::unique_lock guard(state->lock);
    auto done = [&] { return state->finished; };
    auto closed = [&] { return closing != nullptr && closing->load(); };
    // A close is looked at between short waits; nothing wakes the wait for it.
    while (!done() && !closed()) {
        const RealTime slice = std::chrono::steady_clock::now() + closing_look;
        const RealTime until = deadline ? std::min(*deadline, slice) : slice;
        state->changed.wait_until(guard, until, done);
        if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            break;
        }
    }
    if (!state->finished) {
        const bool given_up = closed();
        // The rebuild goes on without it; a renderer made later never replaces the one it goes on
        // with.
        state->waited_for = false;
        guard.unlock();
        std::lock_guard late_guard(late_lock_);
        late_.push_back(Late{std::move(state), std::move(thread)});
        if (given_up) {
            return fail(std::string(making_given_up_closing));
        }
        return fail(fmt::format(
            "the graphics driver didn't give a new device within {} s (the card hasn't come "
            "back yet)",
            std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    }
    std::optional<MakingOutcome> outcome = std::move(state->outcome);
    guard.unlock();
    thread.join();
    if (!outcome) {
        return fail("making it ended without an answer");
    }
    if (std::string* failure = std::get_if<std::string>(&*outcome)) {
        return fail(std::move(*failure));
    }
    return std::move(std::get<Made>(*outcome));
}

}  // namespace tandra

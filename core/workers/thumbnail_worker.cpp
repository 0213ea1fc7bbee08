#include "workers/thumbnail_worker.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace tandra {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Held {
    Clock::time_point due;
    std::string jpeg;
};

void upload(ThumbnailWork& work, const std::string& jpeg) {
    if (std::optional<std::string> error = work.upload(jpeg)) {
        work.log("tandra: Quillet thumbnail not taken: " + *error);
    }
}

Result<std::string> capture(ThumbnailWork& work) {
    try {
        return work.capture();
    } catch (const std::exception& fault) {
        return fail(std::string("the renderer panicked: ") + fault.what());
    } catch (...) {
        return fail("the renderer panicked: an unknown fault");
    }
}

}  // namespace

void run_thumbnail_worker(std::stop_token stop, ThumbnailWork work) {
    if (!work.now) work.now = [] { return Clock::now(); };
    if (!work.sleep) {
        work.sleep = [stop](std::chrono::milliseconds time) {
            std::mutex lock;
            std::condition_variable_any wake;
            std::unique_lock guard(lock);
            wake.wait_for(guard, stop, time, [] { return false; });
        };
    }
    std::optional<Uuid> program = work.program_key();
    Clock::time_point next_capture = work.now() + 3s;
    std::optional<Clock::time_point> last_attempt;
    std::deque<Held> held;
    while (!stop.stop_requested()) {
        work.sleep(thumbnail_pass);
        if (stop.stop_requested() || !work.link_alive()) return;
        Clock::time_point now = work.now();
        while (!held.empty() && held.front().due <= now) {
            upload(work, held.front().jpeg);
            held.pop_front();
        }
        if (std::optional<Uuid> key = work.program_key(); key != program) {
            program = key;
            next_capture = now + 2s;
        }
        if (now < next_capture) continue;
        if (last_attempt &&
            std::chrono::duration_cast<std::chrono::seconds>(now - *last_attempt) < 5s) {
            continue;
        }
        next_capture = now + 15s;
        last_attempt = now;
        Result<std::string> jpeg = capture(work);
        if (!jpeg) {
            work.log("tandra: Quillet thumbnail not made: " + jpeg.error().message);
            continue;
        }
        if (work.delay_secs == 0) {
            upload(work, *jpeg);
        } else {
            held.push_back({work.now() + std::chrono::seconds(work.delay_secs), std::move(*jpeg)});
        }
    }
}

}  // namespace tandra

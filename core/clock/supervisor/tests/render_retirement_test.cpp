// The old renderer's release on its worker: what the worker reports by the release's length and
// outcome (an injected clock stands for the time the release takes), its signal, and the
// supervisor's bounded wait that lets a hanging release run on alone.

#include <pthread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "clock/supervisor/render_retirement.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

class StepClock : public SupervisorClock {
  public:
    SteadyTime now() const override { return now_; }
    int64_t unix_ms() const override { return 0; }
    void sleep_for(Milliseconds pause) override { now_ += pause; }
    void advance(Milliseconds by) { now_ += by; }

  private:
    SteadyTime now_ = SteadyTime{} + 1000h;
};

TEST(RendererRetirement, TheWorkerReportsASlowOrFailedReleaseAndAlwaysSignals) {
    struct Case {
        const char* what;
        Milliseconds takes;
        bool throws;
        Milliseconds handed_over_later;  // the hand-over instant after the clock's reading
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"in time", 4999ms, false, 0ms, {}},
        {"at the bound", 5000ms, false, 0ms,
         {"[render-supervisor] the old renderer finished closing after 5.0 s\n"}},
        {"long after", 61'250ms, false, 0ms,
         {"[render-supervisor] the old renderer finished closing after 61.2 s\n"}},
        {"failed", 7000ms, true, 0ms,
         {"[render-supervisor] the old renderer panicked as it closed (device hung); going "
          "on\n"}},
        {"a clock that reads earlier", 0ms, false, 10'000ms, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepClock clock;
        auto [done, signal] = make_channel<RetirementDone>(1);
        bool released = false;
        RendererRetirement job{[&] {
                                   clock.advance(c.takes);
                                   released = true;
                                   if (c.throws) {
                                       throw std::runtime_error("device hung");
                                   }
                               },
                               std::move(done), clock.now() + c.handed_over_later};
        std::vector<std::string> lines;
        run_renderer_retirement(std::move(job), clock,
                                [&](std::string_view line) { lines.emplace_back(line); });
        EXPECT_TRUE(released);
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(signal.try_recv().has_value()) << "no completion signal";
    }
    // A supervisor that gave up waiting is no failure of the worker.
    StepClock clock;
    auto [done, signal] = make_channel<RetirementDone>(1);
    signal = Receiver<RetirementDone>();
    run_renderer_retirement({[] {}, std::move(done), clock.now()}, clock,
                            [](std::string_view) { ADD_FAILURE() << "nothing to report"; });
}

std::string thread_name() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(RendererRetirement, TheSupervisorMakesTheNewRendererWithoutWaitingForAHangingRelease) {
    std::promise<void> let_go;
    std::shared_future<void> gate = let_go.get_future().share();
    std::promise<std::string> released_on;
    std::future<std::string> name = released_on.get_future();
    // The bound is the supervisor's; a release that hangs is not waited for beyond it.
    const bool in_time = retire_on_worker(
        [gate, &released_on] {
            gate.wait();
            released_on.set_value(thread_name());
        },
        20ms);
    EXPECT_FALSE(in_time);
    let_go.set_value();
    EXPECT_EQ(name.get(), "tandra-render-r");  // the system keeps 15 bytes of the name
    // A release that ends at once is in time.
    EXPECT_TRUE(retire_on_worker([] {}, 30s));
}

}  // namespace
}  // namespace tandra

// A new renderer is made on a thread of its own within a limit; one that comes too late is let go
// there, and the owner of the makings never leaves one behind touching what it freed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "clock/program_source.h"
#include "clock/supervisor/renderer_maker.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

class MakerClock : public SupervisorClock {
  public:
    SteadyTime now() const override { return SteadyTime(Milliseconds(now_ms_.load())); }
    int64_t unix_ms() const override { return now_ms_.load(); }
    void sleep_for(Milliseconds pause) override { now_ms_ += pause.count(); }
    void advance(Milliseconds by) { now_ms_ += by.count(); }

  private:
    std::atomic<int64_t> now_ms_{1'000'000};
};

// Says when it is let go, so a test sees the late device released.
class CountedRenderer final : public clock::ProgramRenderer {
  public:
    explicit CountedRenderer(std::shared_ptr<std::atomic<bool>> released)
        : released_(std::move(released)) {}
    ~CountedRenderer() override { released_->store(true); }
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return fail("draws nothing");
    }

  private:
    std::shared_ptr<std::atomic<bool>> released_;
};

// Holds a making inside "the driver" until the test opens it.
struct Gate {
    std::mutex lock;
    std::condition_variable opened_changed;
    bool opened = false;
    std::atomic<bool> entered{false};
    void open() {
        std::lock_guard guard(lock);
        opened = true;
        opened_changed.notify_all();
    }
    void pass() {
        entered = true;
        std::unique_lock guard(lock);
        opened_changed.wait(guard, [&] { return opened; });
    }
};

struct Lines {
    std::mutex lock;
    std::vector<std::string> lines;
    MakerLog log() {
        return [this](std::string_view line) {
            std::lock_guard guard(lock);
            lines.emplace_back(line);
        };
    }
    std::vector<std::string> taken() {
        std::lock_guard guard(lock);
        return lines;
    }
};

enum class Making { opens, fails, throws };

clock::RendererMaker maker_that(Making how, std::shared_ptr<std::atomic<bool>> released,
                                std::shared_ptr<Gate> gate = nullptr) {
    return [how, released, gate]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
        if (gate) {
            gate->pass();
        }
        switch (how) {
            case Making::opens:
                return std::make_unique<CountedRenderer>(released);
            case Making::fails:
                return fail("the graphics device was lost: the card is gone");
            case Making::throws:
                throw std::runtime_error("driver table corrupt");
        }
        return fail("unreachable");
    };
}

TEST(RendererMaker, AnOutcomeInTimeReachesTheRebuild) {
    struct Case {
        Making how;
        std::string error;  // empty: a renderer is made
    };
    const Case cases[] = {
        {Making::opens, ""},
        {Making::fails, "the graphics device was lost: the card is gone"},
        {Making::throws, "making it panicked: driver table corrupt"},
    };
    for (const Case& c : cases) {
        MakerClock clock;
        Lines lines;
        auto released = std::make_shared<std::atomic<bool>>(false);
        RendererMakers makers;
        auto made = makers.make_within(maker_that(c.how, released), 20s, clock, lines.log());
        if (c.error.empty()) {
            ASSERT_TRUE(made.has_value()) << made.error().message;
            EXPECT_FALSE(released->load());
        } else {
            ASSERT_FALSE(made.has_value());
            EXPECT_EQ(made.error().message, c.error);
        }
        EXPECT_TRUE(lines.taken().empty());
    }
}

TEST(RendererMaker, AMakingPastTheLimitIsGivenUpAndItsLateOutcomeLetGo) {
    struct Case {
        Making how;
        std::string late_line;
    };
    const Case cases[] = {
        {Making::opens,
         "[render-supervisor] a renderer made too late (25.0 s, it did open) is let go\n"},
        {Making::fails,
         "[render-supervisor] a renderer made too late (25.0 s, it failed too) is let go\n"},
    };
    for (const Case& c : cases) {
        MakerClock clock;
        Lines lines;
        auto released = std::make_shared<std::atomic<bool>>(false);
        auto gate = std::make_shared<Gate>();
        RendererMakers makers;
        auto made = makers.make_within(maker_that(c.how, released, gate), 1s, clock, lines.log());
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(made.error().message,
                  "the graphics driver didn't give a new device within 1 s (the card hasn't come "
                  "back yet)");
        EXPECT_TRUE(gate->entered.load());
        clock.advance(25s);  // the driver answers 25 s after the making began
        gate->open();
        ASSERT_TRUE(poll_until([&] { return !lines.taken().empty(); }));
        EXPECT_EQ(lines.taken(), std::vector<std::string>{c.late_line});
        if (c.how == Making::opens) {
            EXPECT_TRUE(released->load());  // the late device is released at once
        }
    }
}

TEST(RendererMaker, AClosingRendererStopsWaitingForTheDevice) {
    MakerClock clock;
    Lines lines;
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto gate = std::make_shared<Gate>();
    std::atomic<bool> closing{false};
    RendererMakers makers;
    std::jthread closer([&] {
        poll_until([&] { return gate->entered.load(); });
        closing = true;
    });
    // However long the limit, the close ends the wait.
    auto made = makers.make_within(maker_that(Making::opens, released, gate), 3'600'000ms, clock,
                                   lines.log(), &closing);
    ASSERT_FALSE(made.has_value());
    EXPECT_EQ(made.error().message, making_given_up_closing);
    gate->open();
    ASSERT_TRUE(poll_until([&] { return released->load(); }));
}

TEST(RendererMaker, ClosingWaitsForALateMakingWithinItsBoundAndThenLeavesItNothingOfItsOwn) {
    auto released = std::make_shared<std::atomic<bool>>(false);
    {
        // A late making that ends while the owner goes is joined: its line still reaches the log.
        MakerClock clock;
        Lines lines;
        auto gate = std::make_shared<Gate>();
        auto makers = std::make_unique<RendererMakers>(30s);
        ASSERT_FALSE(makers->make_within(maker_that(Making::opens, released, gate), 1s, clock,
                                         lines.log()));
        gate->open();
        makers.reset();
        EXPECT_TRUE(released->load());
        EXPECT_EQ(lines.taken(),
                  std::vector<std::string>{"[render-supervisor] a renderer made too late (0.0 s, "
                                           "it did open) is let go\n"});
    }
    // One still inside the driver past the bound: the owner, its clock and its log go; when the
    // driver answers at last the renderer is let go without touching any of them (the sanitizers
    // would see it).
    released->store(false);
    auto gate = std::make_shared<Gate>();
    {
        auto clock = std::make_unique<MakerClock>();
        auto lines = std::make_unique<Lines>();
        auto makers = std::make_unique<RendererMakers>(100ms);
        ASSERT_FALSE(makers->make_within(maker_that(Making::opens, released, gate), 1s, *clock,
                                         lines->log()));
        makers.reset();
    }
    gate->open();
    EXPECT_TRUE(poll_until([&] { return released->load(); }));
}

}  // namespace
}  // namespace tandra

// The renderer of a rebuild is made on a thread of its own within a limit: one made in time is
// handed over, a making that panics or fails says why, and one that comes too late is noted and
// let go without reaching the rebuild.

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "clock/renderer/renderer_maker.h"
#include "render/frame/program/tests/two_layers.h"
#include "gpu/thread_context.h"
#include "model/state/model_state.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "clock/tests/clock_fakes.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

class RendererMakerTest : public ::testing::Test {
  protected:
    ~RendererMakerTest() override { EXPECT_TRUE(wait_for_renderer_makings(hang_limit)); }

    std::unique_ptr<clock::ProgramRenderer> fake() {
        return std::make_unique<clock::testing::FakeRenderer>(time_);
    }
    // Lines the making thread notes, kept for the test.
    std::function<void(std::string_view)> noted() {
        return [this](std::string_view line) {
            std::lock_guard held(lock_);
            notes_.emplace_back(line);
        };
    }
    std::vector<std::string> notes() {
        std::lock_guard held(lock_);
        return notes_;
    }

    clock::testing::FakeTickClock time_;
    std::mutex lock_;
    std::vector<std::string> notes_;
};

TEST_F(RendererMakerTest, ARendererMadeInTimeIsHandedOverFromItsOwnThread) {
    std::string thread_name;
    std::thread::id handed_over_on;
    auto made = make_renderer_in_time(
        {[this]() -> Result<std::unique_ptr<clock::ProgramRenderer>> { return fake(); }, 30s,
         noted(), [&] {
             char name[16] = {};
             pthread_getname_np(pthread_self(), name, sizeof name);
             thread_name = name;
             handed_over_on = std::this_thread::get_id();
             return gpu::ThreadContext{};
         }});
    ASSERT_TRUE(made.has_value()) << made.error().message;
    EXPECT_NE(*made, nullptr);
    EXPECT_EQ(thread_name, "tandra-render-m");  // the system keeps 15 bytes of the name
    EXPECT_NE(handed_over_on, std::this_thread::get_id());
    EXPECT_TRUE(notes().empty());
}

TEST_F(RendererMakerTest, AFailedOrPanickingMakingSaysWhyInTime) {
    auto failed = make_renderer_in_time(
        {[]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
             return fail("the graphics device was lost: gone");
         },
         30s, noted()});
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, "the graphics device was lost: gone");

    auto panicked = make_renderer_in_time(
        {[]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
             throw std::runtime_error("the driver blew up");
         },
         30s, noted()});
    ASSERT_FALSE(panicked.has_value());
    EXPECT_EQ(panicked.error().message, "making it panicked: the driver blew up");
    EXPECT_TRUE(notes().empty());
}

TEST_F(RendererMakerTest, AMakingPastTheLimitIsNotedAndLetGo) {
    struct Case {
        bool opens;
        const char* said;
    };
    for (const Case& c : {Case{true, "it did open"}, Case{false, "it failed too"}}) {
        SCOPED_TRACE(c.said);
        notes_.clear();
        std::promise<void> driver_back;
        std::shared_future<void> back = driver_back.get_future().share();
        bool handed_over = false;
        auto made = make_renderer_in_time(
            {[this, back, opens = c.opens]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
                 back.wait();
                 if (!opens) {
                     return fail("the graphics device was lost: still gone");
                 }
                 return fake();
             },
             1s, noted(), [&handed_over] {
                 handed_over = true;
                 return gpu::ThreadContext{};
             }});
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(made.error().message,
                  "the graphics driver didn't give a new device within 1 s (the card hasn't come "
                  "back yet)");
        driver_back.set_value();
        ASSERT_TRUE(poll_until([&] { return !notes().empty(); }));
        ASSERT_TRUE(wait_for_renderer_makings(hang_limit));
        ASSERT_EQ(notes().size(), 1u);
        const std::regex line(std::string(R"(\[render-supervisor\] a renderer made too late \()"
                                          R"(([0-9]+)\.[0-9] s, )") +
                              c.said + R"(\) is let go\n)");
        std::smatch parts;
        const std::string note = notes().front();
        ASSERT_TRUE(std::regex_match(note, parts, line)) << note;
        EXPECT_GE(std::stoi(parts[1]), 1);  // the making took longer than the limit
        EXPECT_EQ(handed_over, c.opens);
    }
}

// On this machine's card (OpenGL ES on llvmpipe, whose context is bound to a thread): a renderer
// made on the making thread draws the program on the thread that asked for it (without the
// context handed over, its device is lost at the first drawing).
TEST_F(RendererMakerTest, ARendererMadeOnItsOwnThreadDrawsOnTheOneThatAsked) {
    auto made = make_renderer_in_time(
        {[] {
             render::RendererSetup quiet;
             quiet.print = [](std::string_view) {};
             return clock::make_gpu_program_renderer(quiet, [](render::GpuRenderer& r) {
                 return std::make_unique<frame_testing::TwoLayers>(r);
             });
         },
         30s, noted()});
    ASSERT_TRUE(made.has_value()) << made.error().message;
    clock::ProgramRenderer& renderer = **made;
    auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    const clock::TickSnapshot snapshot =
        clock::tick_snapshot_of(model, 1'700'000'000'000, clock::animation_signals());
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        auto started = renderer.start_program_frame(snapshot, 1'700'000'000'000 + frame, 64, 36,
                                                    clock::ProgramFrameAsk{true, true});
        ASSERT_TRUE(started) << started.error().message;
        const auto* ticket = std::get_if<clock::ReadbackTicket>(&*started);
        ASSERT_NE(ticket, nullptr);
        auto polled = renderer.poll_readback(*ticket, true);
        ASSERT_TRUE(polled) << polled.error().message;
        const auto* drawn = std::get_if<clock::DrawnFrame>(&*polled);
        ASSERT_NE(drawn, nullptr);
        // Red on the left, blue on the right: blue, green, red, alpha.
        EXPECT_EQ(drawn->pixels[2], 255);
        EXPECT_EQ(drawn->pixels[(63) * 4], 255);
    }
}

}  // namespace
}  // namespace tandra

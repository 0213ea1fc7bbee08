// The program clock with the renderer's own phases draws a text showing "{time}" with the time of
// the text variables' clock: its picture holds still while that clock stands and changes when
// the clock moves on, the project unchanged. A text showing a session variable is drawn anew
// when the variable is set.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "automation/variables/session_variables.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/lettering/text/vars/text_vars.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;

bool any_lit(const Frame& frame) {
    for (uint8_t byte : frame.bgra) {
        if (byte != 0) {
            return true;
        }
    }
    return false;
}

// The program of a collection with one text layer showing `text`, drawn by the renderer
// handle's clock with the renderer's own phases.
class TokenProgram {
  public:
    explicit TokenProgram(const char* text) {
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid source = add_source(state, "Clock", "tandra.text");
        set_source_property(state, source, "text", Value(PropertyText{text}));
        set_source_property(state, source, "font_family", Value(PropertyText{"DejaVu Sans"}));
        set_source_property(state, source, "size", Value(0.4));
        set_source_property(state, source, "color", Value(Rgba{1, 1, 1, 1}));
        add_layer(state, scene, item_contents::Source{source});
        auto model = std::make_shared<const ModelState>(state);
        feed_ = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
        const clock::ProgramPhaseParts parts = frame_testing::own_parts();
        handle_ = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [parts] {
            render::RendererSetup quiet;
            quiet.print = [](std::string_view) {};
            return clock::make_gpu_program_renderer(quiet, clock::program_phases(parts));
        });
        clock::set_cpu_frames(*handle_->state, true);
    }
    ~TokenProgram() { free_renderer_handle(std::move(handle_)); }

    Frame frame{160, 90, std::vector<uint8_t>(160 * 90 * 4, 0)};

    // Waits for a copied frame that `done` accepts, at most 30 s.
    template <typename Done>
    bool copy_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (frame_copy(handle_.get(), feed_, CopyTarget::Main, frame.width, frame.height,
                           frame.bgra.data(), frame.bgra.size()) == 0 &&
                done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

  private:
    std::shared_ptr<clock::ModelClockFeed> feed_;
    std::unique_ptr<TandraRenderer> handle_;
};

TEST(TokenText, ATimeTokenIsRedrawnWhenItsValueChanges) {
    // 2026-06-01 10:00 UTC; the snapshot's age runs on the same clock.
    static ManualClock clock(1'780'308'000'000, std::chrono::seconds(10));
    render::set_text_var_readers({}, clock);
    {
        TokenProgram program("{time}");
        Frame& frame = program.frame;
        ASSERT_TRUE(program.copy_until([&] { return any_lit(frame); })) << "the time is drawn";
        const std::vector<uint8_t> first = frame.bgra;
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_TRUE(program.copy_until([] { return true; }));
            EXPECT_EQ(frame.bgra, first) << "the clock stands: frame " << i;
        }

        clock.advance(std::chrono::minutes(61));
        EXPECT_TRUE(program.copy_until([&] { return any_lit(frame) && frame.bgra != first; }))
            << "the time an hour and a minute later is drawn";
    }
    render::set_text_var_readers({});
}

TEST(TokenText, AVariableTokenIsRedrawnWhenTheSessionVariableIsSet) {
    // The clock stands, so only the variable's change can renew what the text shows.
    static ManualClock clock(1'780'308'000'000, std::chrono::seconds(10));
    render::set_text_var_readers({}, clock);
    ASSERT_TRUE(set_variable("goals", "1"));
    {
        TokenProgram program("{var:goals}");
        Frame& frame = program.frame;
        ASSERT_TRUE(program.copy_until([&] { return any_lit(frame); })) << "the value is drawn";
        const std::vector<uint8_t> first = frame.bgra;
        ASSERT_TRUE(set_variable("goals", "1888"));
        EXPECT_TRUE(program.copy_until([&] { return any_lit(frame) && frame.bgra != first; }))
            << "the new value is drawn";
    }
    ASSERT_TRUE(set_variable("goals", std::nullopt));
    render::set_text_var_readers({});
}

}  // namespace
}  // namespace tandra

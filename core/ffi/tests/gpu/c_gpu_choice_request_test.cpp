// The card-choice request with a renderer, through the C interface: a choice held before the
// renderer is made is the one it starts on, and a new drawing choice moves a renderer only off
// the card it draws on, once no output runs.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "clock/clock_shared.h"
#include "ffi/render/renderer_chosen_card.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "gpu/cards/gpu_choice.h"
#include "json/text_reader.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using ffi_testing::take;

std::string answer_word(const std::string& answer) {
    auto value = json::parse_json_value(answer);
    if (!value || !value->if_object()) {
        return "not an object: " + answer;
    }
    const json::Object& object = *value->if_object();
    const auto applies = object.find("draw_applies");
    if (applies == object.end() || !applies->second.if_string()) {
        return answer;
    }
    return *applies->second.if_string();
}

// A renderer handle whose renderer the test says it drew on, without a clock that would act on a
// requested move.
TEST(CCardChoice, ANewDrawingChoiceMovesTheRendererOnlyOffItsCard) {
    gpu::set_gpu_choice({});
    TandraRenderer renderer;
    renderer.state = std::make_shared<clock::ClockShared>();
    // Before its renderer is made, the handle's renderer starts on whatever is chosen.
    renderer.state->card_change_requested = true;
    EXPECT_EQ(answer_word(take(core_gpu_choice_request(&renderer, R"({"draw":"auto"})"))),
              "at_start");
    EXPECT_TRUE(renderer.state->card_change_requested.load()) << "left as it was";
    *renderer.state->adapter.lenient() = clock::DrawingAdapter{
        "Radeon RX 7600", 0x1002, 0x7480, "amd", "name:1002:7480:Radeon RX 7600"};
    struct Step {
        const char* request;
        bool on_air;
        const char* applies;
        bool move_pending;
    };
    const Step steps[] = {
        {R"({"draw":"auto"})", false, "now", false},
        {R"({"draw":{"name":"NVIDIA GeForce RTX 4070","vendor":4318}})", false, "now", true},
        {R"({"draw":{"name":"NVIDIA GeForce RTX 4070","vendor":4318}})", true, "when_off_air",
         true},
        {R"({"draw":{"name":"radeon rx 7600 "}})", true, "now", false},
        {R"({"draw":"auto"})", true, "when_off_air", true},
        {R"({"encode":"software"})", true, "now", false},
        {R"({"retry_encoders":false})", false, "now", false},
    };
    for (const Step& step : steps) {
        if (step.on_air) {
            *renderer.state->main_stream.lenient() = "rtmp://live.example/app";
        } else {
            renderer.state->main_stream.lenient()->reset();
        }
        EXPECT_EQ(answer_word(take(core_gpu_choice_request(&renderer, step.request))), step.applies)
            << step.request;
        EXPECT_EQ(renderer.state->card_change_requested.load(), step.move_pending) << step.request;
    }
    gpu::set_gpu_choice({});
}

std::string first_card_name() {
    auto report = json::parse_json_value(take(core_graphics_cards_state(nullptr, nullptr)));
    if (!report || !report->if_object()) {
        return {};
    }
    const auto cards = report->if_object()->find("cards");
    if (cards == report->if_object()->end() || !cards->second.if_array() ||
        cards->second.if_array()->empty()) {
        return {};
    }
    const json::Value& card = cards->second.if_array()->front();
    const auto name = card.if_object()->find("name");
    return name != card.if_object()->end() && name->second.if_string() ? *name->second.if_string()
                                                                       : std::string();
}

bool wait_until_drawing(TandraRenderer* renderer) {
    return poll_until([&] { return renderer->state->adapter.lenient()->has_value(); });
}

TEST(CCardChoice, TheRendererMadeNextStartsOnTheChoiceHeldBefore) {
    const std::string name = first_card_name();
    ASSERT_FALSE(name.empty()) << "this machine lists no card";
    const std::string choice = R"({"draw":{"name":")" + name + R"("}})";
    EXPECT_EQ(answer_word(take(core_gpu_choice_request(nullptr, choice.c_str()))), "at_start");

    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(wait_until_drawing(renderer));
    EXPECT_EQ(renderer->state->adapter.lenient()->value().name, name);
    EXPECT_TRUE(renderer_chosen_card(*renderer)->made_for_chosen_card.load());
    EXPECT_EQ(answer_word(take(core_gpu_choice_request(renderer, choice.c_str()))), "now");
    EXPECT_FALSE(renderer->state->card_change_requested.load()) << "it draws on that card";

    // Automatic without a renderer: the running one is left alone, the next one starts on it.
    EXPECT_EQ(answer_word(take(core_gpu_choice_request(nullptr, R"({"draw":"auto"})"))),
              "at_start");
    EXPECT_FALSE(renderer->state->card_change_requested.load());
    core_renderer_free(renderer);
    renderer = core_renderer_new(nullptr);
    ASSERT_TRUE(wait_until_drawing(renderer));
    EXPECT_FALSE(renderer_chosen_card(*renderer)->made_for_chosen_card.load());
    EXPECT_EQ(answer_word(take(core_gpu_choice_request(renderer, R"({"draw":"auto"})"))), "now");
    EXPECT_FALSE(renderer->state->card_change_requested.load());
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra

// The graphics-cards report as the dialog reads it through the C interface, on this machine's
// software card.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "ffi/tandra_core.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

std::string take(char* text) {
    std::string copy = text ? text : "";
    core_free_string(text);
    return copy;
}

TEST(CGraphicsCards, WithoutHandlesTheCardsAreListedAndNothingDraws) {
    const std::string report = take(core_graphics_cards_state(nullptr, nullptr));
    EXPECT_NE(report.find("\"cards\":[{"), std::string::npos) << report;
    EXPECT_NE(report.find("\"kind\":\"software\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"drawing\":null"), std::string::npos) << report;
    EXPECT_NE(report.find("\"draw_pending\":false"), std::string::npos) << report;
    EXPECT_NE(report.find("\"on_air\":false"), std::string::npos) << report;
}

TEST(CGraphicsCards, ARendererNamesTheCardItDrawsOn) {
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    std::string report;
    poll_until([&] {
        report = take(core_graphics_cards_state(nullptr, renderer));
        return report.find("\"drawing\":{") != std::string::npos;
    });
    EXPECT_NE(report.find("\"drawing\":{"), std::string::npos) << report;
    EXPECT_EQ(report.find("\"error\""), std::string::npos) << report;
    core_renderer_free(renderer);
}

// The dialog's report and its card choice under their shorter names answer as the longer ones.
TEST(CGraphicsCards, TheShorterNamesGiveTheSameAnswers) {
    // Each call lists the cards anew: a card that an earlier test's renderer just let go may
    // still change between two calls, so the two answers are compared once they settle.
    std::string longer;
    std::string shorter;
    std::string dialogs;
    std::string named;
    const bool same = poll_until([&] {
        longer = take(core_graphics_cards_state(nullptr, nullptr));
        shorter = take(core_gpu_report(nullptr));
        dialogs = take(core_gpu_cards(nullptr));
        named = take(core_graphics_cards(nullptr, nullptr));
        return shorter == longer && dialogs == longer && named == longer;
    });
    EXPECT_TRUE(same) << shorter << "\n" << dialogs << "\n" << named << "\n" << longer;
    EXPECT_NE(longer.find("\"cards\":[{"), std::string::npos) << longer;
    for (const char* request : {"not json", "[1]", "{}"}) {
        const std::string answer = take(core_gpu_choice_request(nullptr, request));
        EXPECT_EQ(take(core_gpu_choice(nullptr, request)), answer) << request;
    }
    // A retry counts the encoders it let go, so a second ask finds fewer: both say how many.
    const char* retry = R"({"retry_encoders": true})";
    EXPECT_NE(take(core_gpu_choice_request(nullptr, retry)).find("\"retried\":"), std::string::npos);
    EXPECT_NE(take(core_gpu_choice(nullptr, retry)).find("\"retried\":"), std::string::npos);
    EXPECT_EQ(take(core_gpu_choice(nullptr, nullptr)), take(core_gpu_choice_request(nullptr, nullptr)));
}

// The status bar's usage report: empty until the system monitor has its first sample (the first
// ask starts it), then this process's figures, and with a renderer the card it draws on.
TEST(CGpuUsage, EmptyUntilTheFirstSampleThenTheStudiosFigures) {
    EXPECT_EQ(take(core_gpu_usage(nullptr, nullptr)), "{}");
    std::string report;
    const bool sampled = poll_until([&] {
        report = take(core_gpu_usage(nullptr, "llvmpipe"));
        return report != "{}";
    });
    ASSERT_TRUE(sampled) << report;
    for (const char* member :
         {"\"age_ms\":", "\"cpu_cores\":", "\"cpu_percent\":", "\"gpu\":null",
          "\"gpu_supported\":", "\"memory_bytes\":", "\"processes\":", "\"cards_use\":{"}) {
        EXPECT_NE(report.find(member), std::string::npos) << member << " in " << report;
    }
    EXPECT_EQ(report.find("\"gpu_label\""), std::string::npos) << "no renderer: " << report;

    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    const bool labelled = poll_until([&] {
        report = take(core_gpu_usage(renderer, "llvmpipe"));
        return report.find("\"gpu_label\":\"") != std::string::npos;
    });
    EXPECT_TRUE(labelled) << report;
    EXPECT_EQ(report.find("\"error\""), std::string::npos) << report;
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra

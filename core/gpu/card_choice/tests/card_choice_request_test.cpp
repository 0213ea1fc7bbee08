// Telling a retry of the encoders from a card choice, and how a new drawing choice reaches the
// renderer: at its start, now, or once no output runs.

#include "gpu/card_choice/card_choice_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/text_reader.h"

namespace tandra {
namespace {

gpu::AdapterId card(std::string name, uint32_t vendor, uint32_t device,
                    std::optional<std::string> pci = std::nullopt) {
    return gpu::AdapterId{std::move(name), vendor, device, std::move(pci), std::nullopt};
}

const gpu::AdapterId rtx = card("NVIDIA GeForce RTX 4070", 0x10de, 0x2786, "01:00.0");
const gpu::AdapterId iris = card("Intel(R) Iris(R) Xe Graphics", 0x8086, 0xa7a0, "00:02.0");
const std::vector<gpu::AdapterId> listed = {iris, rtx};

// The renderer names its card as the GPU library reports it: without its slot.
RendererOnCard drawing_on(const gpu::AdapterId& on, bool made_for_chosen_card = false,
                          bool outputs_on = false) {
    return RendererOnCard{card(on.name, on.vendor, on.device), made_for_chosen_card, outputs_on};
}

TEST(CardChoiceRequest, OnlyRetryEncodersTrueAsksForTheRetry) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"retry_encoders":true})", true},    {R"({"retry_encoders":true,"draw":"auto"})", true},
        {R"({"retry_encoders":false})", false},  {R"({"retry_encoders":"true"})", false},
        {R"({"retry_encoders":1})", false},      {R"({"draw":"auto"})", false},
        {R"([{"retry_encoders":true}])", false}, {R"(true)", false},
    };
    for (const auto& [text, retry] : cases) {
        auto request = json::parse_json_value(text);
        ASSERT_TRUE(request) << text;
        EXPECT_EQ(asks_to_retry_encoders(*request), retry) << text;
    }
}

TEST(CardChoiceRequest, ADrawingChoiceMovesTheRendererOnlyOffItsCard) {
    struct Case {
        const char* what;
        std::optional<RendererOnCard> renderer;
        std::optional<gpu::AdapterId> before;
        std::optional<gpu::AdapterId> after;
        DrawApplies applies;
        std::optional<bool> move_pending;
    };
    const RendererOnCard not_made{};
    const Case cases[] = {
        {"no renderer", std::nullopt, std::nullopt, rtx, DrawApplies::AtStart, std::nullopt},
        {"a renderer not made yet", not_made, std::nullopt, rtx, DrawApplies::AtStart,
         std::nullopt},
        {"the card it draws on, found by slot", drawing_on(rtx), std::nullopt, rtx,
         DrawApplies::Now, false},
        {"the card it draws on, named without slot", drawing_on(rtx), iris,
         card("NVIDIA GeForce RTX 4070", 0, 0), DrawApplies::Now, false},
        {"another card", drawing_on(iris), std::nullopt, rtx, DrawApplies::Now, true},
        {"another card while on air", drawing_on(iris, false, true), std::nullopt, rtx,
         DrawApplies::WhenOffAir, true},
        {"a card not listed", drawing_on(iris), std::nullopt, card("Radeon RX 7600", 0x1002, 0),
         DrawApplies::Now, true},
        {"Automatic stays", drawing_on(iris), std::nullopt, std::nullopt, DrawApplies::Now, false},
        {"Automatic stays, on air", drawing_on(iris, false, true), std::nullopt, std::nullopt,
         DrawApplies::Now, false},
        {"Automatic again after a card", drawing_on(rtx, true), rtx, std::nullopt, DrawApplies::Now,
         true},
        {"Automatic, renderer made for a card", drawing_on(rtx, true), std::nullopt, std::nullopt,
         DrawApplies::Now, true},
        {"Automatic again while on air", drawing_on(rtx, true, true), rtx, std::nullopt,
         DrawApplies::WhenOffAir, true},
    };
    for (const Case& c : cases) {
        const DrawMove move = draw_move(c.renderer, c.before, c.after, listed);
        EXPECT_EQ(move.applies, c.applies) << c.what;
        EXPECT_EQ(move.move_pending, c.move_pending) << c.what;
    }
}

}  // namespace
}  // namespace tandra

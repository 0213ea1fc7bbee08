#include <gtest/gtest.h>

#include <string>

#include "gpu/cards/gpu_choice.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "card_printing.h"

namespace tandra::gpu {
namespace {

json::Value parse(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? std::move(*value) : json::Value();
}

Result<GpuChoice> apply_request(std::string_view text, GpuChoice base = {}) {
    return apply_gpu_choice_json(parse(text), std::move(base));
}

const AdapterId rtx{"RTX 3090", 0x10de, 0x2204, "01:00.0", std::nullopt};

TEST(GpuChoiceJson, RequestsChangeOnlyWhatTheyName) {
    GpuChoice drawing_on_rtx{rtx, EncodeAutomatic{}};
    struct Case {
        std::string request;
        GpuChoice expected;
    };
    const Case cases[] = {
        {R"({"encode":"x264"})", {rtx, EncodeSoftware{}}},
        {R"({"encode":"software"})", {rtx, EncodeSoftware{}}},
        {R"({"draw":null})", drawing_on_rtx},
        {R"({"draw":"auto"})", {std::nullopt, EncodeAutomatic{}}},
        {R"({"other":1})", drawing_on_rtx},
        {R"({"encode":{"name":"Arc","vendor":32902,"device":22176,"pci":"0000:03:00.0"}})",
         {rtx, AdapterId{"Arc", 32902, 22176, "03:00.0", std::nullopt}}},
        {R"({"draw":{"name":" x ","pci":"not a slot","luid":"0xA","extra":true}})",
         {AdapterId{" x ", 0, 0, std::nullopt, "0xA"}, EncodeAutomatic{}}},
        {R"({"draw":{"name":"y","pci":null,"luid":null}})",
         {AdapterId{"y", 0, 0, std::nullopt, std::nullopt}, EncodeAutomatic{}}},
    };
    for (const Case& c : cases) {
        auto changed = apply_request(c.request, drawing_on_rtx);
        ASSERT_TRUE(changed.has_value()) << c.request << ": " << changed.error().message;
        EXPECT_EQ(*changed, c.expected) << c.request;
    }
}

TEST(GpuChoiceJson, RefusedRequestsGiveTheirExactText) {
    struct Case {
        std::string request;
        std::string error;
    };
    const Case cases[] = {
        {R"({"draw":"AUTO"})", R"(draw: "auto" or a card, not "AUTO")"},
        {R"({"draw":3})", R"(draw: "auto" or a card, not 3)"},
        {R"({"draw":[true]})", R"(draw: "auto" or a card, not [true])"},
        {R"({"encode":"hardware"})", R"(encode: "auto", "software" or a card, not "hardware")"},
        {R"({"encode":{"name":"   "}})", "encode: a card needs its name, PCI slot or LUID"},
        {R"({"draw":{"vendor":1}})", "draw: missing field `name`"},
        {R"({"draw":"auto","encode":false})",
         R"(encode: "auto", "software" or a card, not false)"},
        // A choice is an object.
        {R"([1,2])", "invalid type: sequence, expected a map"},
        {R"("auto")", R"(invalid type: string "auto", expected a map)"},
        {"3", "invalid type: integer `3`, expected a map"},
        {"null", "invalid type: null, expected a map"},
    };
    for (const Case& c : cases) {
        auto changed = apply_request(c.request);
        ASSERT_FALSE(changed.has_value()) << c.request;
        EXPECT_EQ(changed.error().message, c.error) << c.request;
    }
    // The check is of the slot as sent, before a text that is no slot is dropped.
    auto named_slot = apply_request(R"({"draw":{"name":"","pci":"junk"}})");
    ASSERT_TRUE(named_slot.has_value()) << named_slot.error().message;
    EXPECT_EQ(named_slot->draw, (AdapterId{"", 0, 0, std::nullopt, std::nullopt}));
}

TEST(GpuChoiceJson, NumbersOutsideTheirRangeAreTheReadersError) {
    auto changed = apply_request(R"({"draw":{"name":"a","vendor":4294967296}})");
    ASSERT_FALSE(changed.has_value());
    EXPECT_EQ(changed.error().message, "draw: invalid value: integer `4294967296`, expected u32");
    auto fits = apply_request(R"({"draw":{"name":"a","vendor":4294967295}})");
    ASSERT_TRUE(fits.has_value()) << fits.error().message;
    EXPECT_EQ(fits->draw->vendor, 4294967295u);
}

TEST(GpuChoiceJson, WrittenInKeyOrder) {
    struct Case {
        GpuChoice choice;
        std::string text;
    };
    const Case cases[] = {
        {{std::nullopt, EncodeSoftware{}}, R"({"draw":"auto","encode":"software"})"},
        {{std::nullopt, EncodeAutomatic{}}, R"({"draw":"auto","encode":"auto"})"},
        {{AdapterId{"RTX", 1, 2, "01:00.0", "0x1"},
          AdapterId{"Arc", 3, 4, std::nullopt, std::nullopt}},
         R"({"draw":{"device":2,"luid":"0x1","name":"RTX","pci":"01:00.0","vendor":1},)"
         R"("encode":{"device":4,"name":"Arc","vendor":3}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::to_compact_text(gpu_choice_to_json(c.choice)), c.text);
        auto back = apply_gpu_choice_json(gpu_choice_to_json(c.choice), GpuChoice{});
        ASSERT_TRUE(back.has_value()) << back.error().message;
        EXPECT_EQ(*back, c.choice);
    }
}

TEST(GpuChoiceCell, StoringLogsOnlyChangesAndTellsWhichPartChanged) {
    ::testing::internal::CaptureStderr();
    ChoiceChanges software = set_gpu_choice({std::nullopt, EncodeSoftware{}});
    ChoiceChanges again = set_gpu_choice({std::nullopt, EncodeSoftware{}});
    ChoiceChanges draw = set_gpu_choice({rtx, EncodeSoftware{}});
    ChoiceChanges back = set_gpu_choice({});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[gpu] graphics card choice: draw scenes on Automatic, encode on Software (x264)\n"
              "[gpu] graphics card choice: draw scenes on RTX 3090 (PCI 01:00.0), encode on "
              "Software (x264)\n"
              "[gpu] graphics card choice: draw scenes on Automatic, encode on Automatic\n");
    EXPECT_TRUE(!software.draw && software.encode);
    EXPECT_TRUE(!again.draw && !again.encode);
    EXPECT_TRUE(draw.draw && !draw.encode);
    EXPECT_TRUE(back.draw && back.encode);
    EXPECT_EQ(gpu_choice(), GpuChoice{});
}

TEST(GpuChoiceCell, TheEncodeCardSettingIsTheChosenCardAlone) {
    ::testing::internal::CaptureStderr();
    set_gpu_choice({std::nullopt, rtx});
    EXPECT_EQ(encode_card_setting(), rtx);
    set_gpu_choice({rtx, EncodeSoftware{}});
    EXPECT_EQ(encode_card_setting(), std::nullopt);
    set_gpu_choice({rtx, EncodeAutomatic{}});
    EXPECT_EQ(encode_card_setting(), std::nullopt);
    set_gpu_choice({});
    (void)::testing::internal::GetCapturedStderr();
}

TEST(GpuChoiceCell, AutomaticsCardIsWhatWasLastRecorded) {
    EXPECT_EQ(automatic_card(), std::nullopt);
    record_automatic_card(rtx);
    EXPECT_EQ(automatic_card(), rtx);
    record_automatic_card(std::nullopt);
    EXPECT_EQ(automatic_card(), std::nullopt);
}

TEST(GpuChoiceCell, Labels) {
    EXPECT_EQ(draw_label({}), "Automatic");
    EXPECT_EQ(draw_label({rtx, EncodeAutomatic{}}), "RTX 3090 (PCI 01:00.0)");
    EXPECT_EQ(encode_label(EncodeAutomatic{}), "Automatic");
    EXPECT_EQ(encode_label(EncodeSoftware{}), "Software (x264)");
    EXPECT_EQ(encode_label(AdapterId{"Arc", 0, 0, std::nullopt, "0x1"}), "Arc (LUID 0x1)");
}

}  // namespace
}  // namespace tandra::gpu

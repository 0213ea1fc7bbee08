#include <gtest/gtest.h>

#include <string>

#include "json/record.h"
#include "render/generated/chat_overlay/values/lenient_codec.h"

namespace tandra::chat_overlay {
namespace {

struct Sample {
    std::optional<double> angle;
    std::optional<std::string> color;
    friend bool operator==(const Sample&, const Sample&) = default;
};

template <std::same_as<Sample> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Sample", json::optional("angle", &Self::angle).template with_codec<Lenient<double>>(),
        json::optional("color", &Self::color).template with_codec<Lenient<std::string>>());
}

TEST(LenientCodec, AMistypedMemberCountsAsAbsent) {
    auto read = json::read_text<Sample>(R"({"angle": "ninety", "color": "#fff", "other": 1})");
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, (Sample{std::nullopt, "#fff"}));
    auto numbers = json::read_text<Sample>(R"({"angle": 90, "color": 7})");
    ASSERT_TRUE(numbers);
    EXPECT_EQ(*numbers, (Sample{90.0, std::nullopt}));
}

TEST(LenientCodec, AValueThatIsNoRecordReadsAsNothing) {
    EXPECT_EQ(read_leniently<Sample>(json::Value(3.0)), std::nullopt);
    EXPECT_EQ(read_leniently<Sample>(json::Value(json::Object{})), (Sample{}));
}

}  // namespace
}  // namespace tandra::chat_overlay

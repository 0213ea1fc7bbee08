// The platform editor's encoder question through the C interface, on this machine's FFmpeg and
// cards: the software encoder is always offered, and a hardware encoder is named or the reason
// none opened is given.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "c_interface_support.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

using ffi_testing::take;

TEST(EncoderAvailabilityEntry, OffersSoftwareAndNamesTheHardwareEncoderOrWhyNone) {
    for (const auto& [width, height, fps] :
         {std::tuple{1, 1, 0}, std::tuple{1921, 1081, 60}, std::tuple{-5, -5, -5}}) {
        const std::string answer = take(core_encoder_availability(width, height, fps));
        SCOPED_TRACE(answer);
        auto value = json::parse_json_value(answer);
        ASSERT_TRUE(value.has_value());
        ASSERT_TRUE(value->is_object());
        const json::Value* software = value->find("software");
        ASSERT_NE(software, nullptr);
        EXPECT_EQ(*software, json::Value("x264"));
        const json::Value* hardware = value->find("hardware");
        ASSERT_NE(hardware, nullptr);
        const json::Value* why = value->find("hardware_error");
        if (hardware->is_null()) {
            ASSERT_NE(why, nullptr);
            ASSERT_TRUE(why->is_string());
            EXPECT_NE(why->if_string()->find("h264_nvenc: "), std::string::npos);
        } else {
            EXPECT_TRUE(hardware->is_string());
            EXPECT_EQ(why, nullptr);
        }
    }
}

}  // namespace
}  // namespace tandra

#include <gtest/gtest.h>

#include "answers/parsed/encoder_override.h"
#include "tests/parsed_test_support.h"

namespace tandra {
namespace {

using testing::expect_text_reads;
using testing::expect_value_reads;

TEST(EncoderOverride, EveryMemberMayBeUnsetAndTheWriterLeavesOutTheLastTwo) {
    expect_text_reads(
        read_encoder_override_text,
        {
            {"{}", R"(ok {"lines":null,"fps":null})"},
            {"[]", R"(ok {"lines":null,"fps":null})"},
            {R"({"lines":720,"fps":30})", R"(ok {"lines":720,"fps":30})"},
            {"[null, 60]", R"(ok {"lines":null,"fps":60})"},
            {R"({"kbps":6000,"encoder":"hardware","bitrate":1})",
             R"(ok {"lines":null,"fps":null,"kbps":6000,"encoder":"hardware"})"},
            {R"({"lines":0,"encoder":{"auto":null}})",
             R"(ok {"lines":0,"fps":null,"encoder":"auto"})"},
            {"[1,2,3,\"software\"] \n", R"(ok {"lines":1,"fps":2,"kbps":3,"encoder":"software"})"},
            {R"({"kbps":2.5})",
             "invalid type: floating point `2.5`, expected u32 at line 1 column 11"},
            {R"({"lines":4294967296})",
             "invalid value: integer `4294967296`, expected u32 at line 1 column 19"},
            {R"({"encoder":"x264"})",
             "unknown variant `x264`, expected one of `auto`, `hardware`, `software` at line 1 "
             "column 17"},
            {R"({"fps":30,"fps":60})", "duplicate field `fps` at line 1 column 16"},
            {"[1,2,3,null,5]", "trailing characters at line 1 column 13"},
            {R"("720p")",
             "invalid type: string \"720p\", expected struct EncoderOverride at line 1 "
             "column 6"},
        });
    expect_value_reads(read_encoder_override,
                       {
                           {R"({"fps":30,"encoder":"software"})",
                            R"(ok {"lines":null,"fps":30,"encoder":"software"})"},
                           {"[1,2,3,null,5]", "invalid length 5, expected fewer elements in array"},
                       });
    EncoderOverride bitrate_only;
    bitrate_only.kbps = 6000;
    bitrate_only.encoder = EncoderChoice::hardware;
    EXPECT_EQ(encoder_override_text(bitrate_only),
              R"({"lines":null,"fps":null,"kbps":6000,"encoder":"hardware"})");
}

}  // namespace
}  // namespace tandra

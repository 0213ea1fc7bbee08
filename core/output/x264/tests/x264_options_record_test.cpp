#include <gtest/gtest.h>

#include "json/testing/record_test_support.h"
#include "output/x264/x264_options_json.h"

namespace tandra {
namespace {

using json::testing::expect_value_reads;

TEST(X264Options, SetsNothingUnlessToldAndKeepsAConstantBitrate) {
    const std::string nothing_set =
        R"("preset":null,"tune":null,"profile":null,"rate_control":"cbr","crf":null,)"
        R"("max_kbps":null,"buffer_kbits":null,"bframes":null,"keyint":null})";
    expect_value_reads(
        json::testing::from_value<X264Options>,
        {
            {"{}", "ok {" + nothing_set},
            {"[]", "ok {" + nothing_set},
            {R"({"rate_control":"crf","crf":18.5})",
             R"(ok {"preset":null,"tune":null,"profile":null,"rate_control":"crf","crf":18.5,)"
             R"("max_kbps":null,"buffer_kbits":null,"bframes":null,"keyint":null})"},
            {R"({"rate_control":{"vbr":null},"crf":-2,"keyint":120})",
             R"(ok {"preset":null,"tune":null,"profile":null,"rate_control":"vbr","crf":-2.0,)"
             R"("max_kbps":null,"buffer_kbits":null,"bframes":null,"keyint":120})"},
            {R"({"rate_control":null})", "invalid type: null, expected string or map"},
            {R"({"rate_control":"abr"})",
             "unknown variant `abr`, expected one of `cbr`, `vbr`, `crf`"},
            {R"({"max_kbps":4294967296})", "invalid value: integer `4294967296`, expected u32"},
            {R"({"preset":"fast","unknown":{"a":[]}})",
             R"(ok {"preset":"fast","tune":null,"profile":null,"rate_control":"cbr","crf":null,)"
             R"("max_kbps":null,"buffer_kbits":null,"bframes":null,"keyint":null})"},
        });
}

}  // namespace
}  // namespace tandra

#include <gtest/gtest.h>

#include "answers/parsed/small_records.h"
#include "tests/parsed_test_support.h"

namespace tandra {
namespace {

using testing::expect_value_reads;

TEST(Asset, SizesAreWholeUnsignedNumbersThatNeverWrap) {
    expect_value_reads(
        read_asset,
        {
            {R"({"url":"u","sha256":"d","size":10})",
             R"(ok {"url":"u","sha256":"d","size":10,"width":null,"height":null})"},
            {R"(["u","d",18446744073709551615,1920,1080])",
             R"(ok {"url":"u","sha256":"d","size":18446744073709551615,"width":1920,"height":1080})"},
            {R"({"url":"u","sha256":"d","size":-1})", "invalid value: integer `-1`, expected u64"},
            {R"({"url":"u","sha256":"d","size":1.5})",
             "invalid type: floating point `1.5`, expected u64"},
            {R"({"url":"u","sha256":"d","size":1,"width":4294967296})",
             "invalid value: integer `4294967296`, expected u32"},
            {R"({"url":"u","sha256":"d"})", "missing field `size`"},
            {R"(["u","d"])", "invalid length 2, expected struct Asset with 5 elements"},
        });
}

TEST(X264Options, SetsNothingUnlessToldAndKeepsAConstantBitrate) {
    const std::string nothing_set =
        R"("preset":null,"tune":null,"profile":null,"rate_control":"cbr","crf":null,)"
        R"("max_kbps":null,"buffer_kbits":null,"bframes":null,"keyint":null})";
    expect_value_reads(
        read_x264_options,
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

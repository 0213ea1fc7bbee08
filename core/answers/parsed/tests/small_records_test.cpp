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
             R"(ok {"url":"u","sha256":"d","size":10})"},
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

}  // namespace
}  // namespace tandra

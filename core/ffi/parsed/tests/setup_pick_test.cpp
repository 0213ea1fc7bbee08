#include <gtest/gtest.h>

#include <string>

#include "ffi/parsed/setup_pick.h"
#include "tests/parsed_test_support.h"

namespace tandra {
namespace {

using testing::expect_text_reads;

constexpr std::string_view id = "6f1c2b9e-8d4a-4c3b-9a7e-2f5d1e0c4b3a";

std::string pick(std::string_view members) {
    return std::string(R"({"source":")") + std::string(id) + "\"" + std::string(members) + "}";
}

TEST(SetupPick, TheChoiceStandsBesideTheSourceInOneObject) {
    const std::string read_back = std::string(R"(ok [{"source":")") + std::string(id) +
                                  R"(","viewers":"slider","in_vod":true,"stem":false}])";
    expect_text_reads(
        read_setup_picks,
        {
            {"[]", "ok []"},
            {"[" + pick(R"(,"viewers":"slider","in_vod":true,"stem":false)") + "]", read_back},
            {R"([{"stem":false,"note":1,"in_vod":true,"viewers":"slider","source":")" +
                 std::string(id) + "\"}]",
             read_back},
            {"[" + pick(R"(,"viewers":{"no_slider":null},"in_vod":false,"stem":true)") + "]",
             std::string(R"(ok [{"source":")") + std::string(id) +
                 R"(","viewers":"no_slider","in_vod":false,"stem":true}])"},
            {std::string(R"([[")") + std::string(id) + R"(","slider",true,false]])",
             "invalid type: sequence, expected struct SetupPick at line 1 column 1"},
            {R"([{"viewers":"slider","in_vod":true,"stem":false}])",
             "missing field `source` at line 1 column 48"},
            {R"([{"viewers":"slider"}])", "missing field `source` at line 1 column 21"},
            {"[" + pick(R"(,"source":")" + std::string(id) + "\"") + "]",
             "duplicate field `source` at line 1 column 59"},
            {R"([{"source":7,"viewers":"slider","in_vod":true,"stem":false}])",
             "invalid type: integer `7`, expected a formatted UUID string at line 1 column 12"},
            {"[" + pick(R"(,"viewers":"slider","in_vod":true)") + "]",
             "missing field `stem` at line 1 column 83"},
            {"[" + pick(R"(,"stem":true,"viewers":"slider","in_vod":true,"stem":false)") + "]",
             "duplicate field `stem` at line 1 column 108"},
            {"[" + pick(R"(,"viewers":{"not_sent":{}},"in_vod":true,"stem":false)") + "]",
             std::string(R"(ok [{"source":")") + std::string(id) +
                 R"(","viewers":"not_sent","in_vod":true,"stem":false}])"},
            {"[" + pick(R"(,"viewers":1,"in_vod":true,"stem":false)") + "]",
             "invalid type: integer `1`, expected string or map at line 1 column 89"},
            {"[" + pick(R"(,"viewers":"Slider","in_vod":true,"stem":false)") + "]",
             "unknown variant `Slider`, expected one of `slider`, `no_slider`, `not_sent` at line "
             "1 "
             "column 96"},
        });
}

}  // namespace
}  // namespace tandra

#include <gtest/gtest.h>

#include <vector>

#include "output/encoder_memory/stalled.h"
#include "tests/parsed_test_support.h"

namespace tandra {
namespace {

using testing::expect_value_reads;

TEST(Stalled, NeedsTheEncoderAndTheCard) {
    expect_value_reads(
        testing::read_value_as<Stalled>,
        {
            {R"({"encoder":"h264_nvenc","card":"Arc"})",
             R"(ok {"encoder":"h264_nvenc","card":"Arc","pci":null,"driver":"","why":"","when":0})"},
            {R"({"encoder":"h264_nvenc","card":"Arc","pci":null,"when":18446744073709551615})",
             R"(ok {"encoder":"h264_nvenc","card":"Arc","pci":null,"driver":"","why":"",)"
             R"("when":18446744073709551615})"},
            {R"(["h264_qsv","Iris","8086:9a49","31.0","froze"])",
             R"(ok {"encoder":"h264_qsv","card":"Iris","pci":"8086:9a49","driver":"31.0",)"
             R"("why":"froze","when":0})"},
            {R"({"encoder":"h264_nvenc"})", "missing field `card`"},
            {R"({"encoder":"h264_nvenc","card":"Arc","when":null})",
             "invalid type: null, expected u64"},
            {"[]", "invalid length 0, expected struct Stalled with 6 elements"},
            {R"(["e"])", "invalid length 1, expected struct Stalled with 6 elements"},
            {R"(["e","c",null,"","",0,1])", "invalid length 7, expected fewer elements in array"},
        });
    expect_value_reads(
        testing::read_value_as<std::vector<Stalled>>,
        {
            {R"([{"encoder":"e","card":"c"},["e","c"]])",
             R"(ok [{"encoder":"e","card":"c","pci":null,"driver":"","why":"","when":0},)"
             R"({"encoder":"e","card":"c","pci":null,"driver":"","why":"","when":0}])"},
            {R"([{"encoder":"e","card":"c"},{"encoder":"e"}])", "missing field `card`"},
        });
}

}  // namespace
}  // namespace tandra

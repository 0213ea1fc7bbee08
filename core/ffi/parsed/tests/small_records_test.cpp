#include <gtest/gtest.h>

#include "ffi/parsed/small_records.h"
#include "tests/parsed_test_support.h"

namespace tandra {
namespace {

using testing::expect_value_reads;

TEST(ApplicationIdentity, AnArrayMustReachTheShownName) {
    expect_value_reads(
        read_application_identity,
        {
            {R"({"executable":"game.exe","name":"Game"})",
             R"(ok {"executable":"game.exe","bundle_id":null,"name":"Game"})"},
            {R"(["game.exe",null,"Game"])",
             R"(ok {"executable":"game.exe","bundle_id":null,"name":"Game"})"},
            {R"(["game","org.game","Game"])",
             R"(ok {"executable":"game","bundle_id":"org.game","name":"Game"})"},
            {R"(["game.exe"])",
             "invalid length 2, expected struct ApplicationIdentity with 3 elements"},
            {R"({"executable":"game.exe"})", "missing field `name`"},
            {R"({"name":"Game"})", "missing field `executable`"},
        });
}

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

TEST(Stalled, NeedsTheEncoderAndTheCard) {
    expect_value_reads(
        read_stalled,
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
        read_stalled_list,
        {
            {R"([{"encoder":"e","card":"c"},["e","c"]])",
             R"(ok [{"encoder":"e","card":"c","pci":null,"driver":"","why":"","when":0},)"
             R"({"encoder":"e","card":"c","pci":null,"driver":"","why":"","when":0}])"},
            {R"([{"encoder":"e","card":"c"},{"encoder":"e"}])", "missing field `card`"},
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

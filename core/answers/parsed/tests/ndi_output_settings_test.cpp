#include <gtest/gtest.h>

#include <string>

#include "answers/parsed/ndi_output_settings.h"
#include "tests/parsed_test_support.h"

namespace tandra {
namespace {

using testing::expect_text_reads;

// The settings written back, up to the second sender's name, which is always the default here.
std::string read_back(std::string_view up_to_scene) {
    return "ok " + std::string(up_to_scene) + R"j(,"extra_name":"Tandra Studio (Preview)"})j";
}

TEST(NdiOutputSettings, WhatARequestLeavesOutTakesItsDefault) {
    const std::string defaults =
        read_back(R"({"name":"Tandra Studio","audio":"program","extra":"none","extra_scene":null)");
    expect_text_reads(
        ndi_output_settings_from_request,
        {
            {"{}", defaults},
            {"[]", defaults},
            {"", defaults},
            {" \t\r\n ", defaults},
            {"\xff{", defaults},
            {"{} \n", defaults},
            {R"({"name":"Desk"})",
             read_back(R"({"name":"Desk","audio":"program","extra":"none","extra_scene":null)")},
            {R"(["Desk","tracks"])",
             read_back(R"({"name":"Desk","audio":"tracks","extra":"none","extra_scene":null)")},
            {R"({"extra":"scene","extra_scene":"Intro","other":[1,{"a":2}]})",
             read_back(R"({"name":"Tandra Studio","audio":"program","extra":"scene",)"
                       R"("extra_scene":"Intro")")},
            {R"({"audio":{"tracks":null},"extra_scene":null})",
             read_back(
                 R"({"name":"Tandra Studio","audio":"tracks","extra":"none","extra_scene":null)")},
            {R"({"extra_name":"Side"})",
             R"(ok {"name":"Tandra Studio","audio":"program","extra":"none","extra_scene":null,)"
             R"("extra_name":"Side"})"},
            {R"(["a","program","none",null,"b","c"])", "trailing characters at line 1 column 32"},
            {R"({"audio":"Tracks"})",
             "unknown variant `Tracks`, expected `program` or `tracks` at line 1 column 17"},
            {R"({"extra":"all"})",
             "unknown variant `all`, expected one of `none`, `preview`, `scene` at line 1 column "
             "14"},
            {R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 19"},
            {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12"},
            {"{} x", "trailing characters at line 1 column 4"},
            {"{", "EOF while parsing an object at line 1 column 1"},
        });
}

}  // namespace
}  // namespace tandra

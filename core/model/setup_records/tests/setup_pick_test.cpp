#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/record_io.h"
#include "model/setup_records/setup_pick.h"

namespace tandra {
namespace {

constexpr const char* source_id = "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b";

std::string with_source(const std::string& members) {
    return std::string(R"({"source":")") + source_id + "\"" + members + "}";
}

// "ok" and the pick written back in the model's form, or the read's message.
std::string outcome(const std::string& text) {
    auto picks = read_setup_picks("[" + text + "]");
    if (!picks) {
        return picks.error().text();
    }
    std::string out = "ok";
    for (const AudioSetupEntry& entry : setup_entries_of(*picks)) {
        out += " " + json::to_compact(entry).value();
    }
    return out;
}

TEST(SetupPick, ReadsTheSourceAndTheChoiceBesideIt) {
    const std::string entry = std::string(R"({"node":")") + source_id + R"(","choice":)";
    struct Case {
        std::string text;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {with_source(R"(,"viewers":"slider","in_vod":true,"stem":false)"),
         "ok " + entry + R"({"viewers":"slider","in_vod":true,"stem":false}})"},
        {with_source(R"(,"viewers":{"not_sent":null},"in_vod":false,"stem":true)"),
         "ok " + entry + R"({"viewers":"not_sent","in_vod":false,"stem":true}})"},
        {with_source(R"(,"viewers":{"no_slider":{}},"in_vod":false,"stem":false)"),
         "ok " + entry + R"({"viewers":"no_slider","in_vod":false,"stem":false}})"},
        // Members it does not know are left alone, whatever they hold.
        {with_source(R"(,"viewers":"not_sent","in_vod":false,"stem":false,"extra":5,)"
                     R"("label":{"a":[1,2]})"),
         "ok " + entry + R"({"viewers":"not_sent","in_vod":false,"stem":false}})"},
        // The source may stand anywhere.
        {std::string(R"({"stem":true,"in_vod":true,"viewers":"slider","source":")") + source_id +
             "\"}",
         "ok " + entry + R"({"viewers":"slider","in_vod":true,"stem":true}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
    }
}

TEST(SetupPick, RefusesWithTheFirstFault) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {with_source(R"(,"viewers":"slider","in_vod":true)"), "missing field `stem` at line 1 column 83"},
        {with_source(R"(,"in_vod":true)"), "missing field `viewers` at line 1 column 64"},
        {R"({"viewers":"slider","in_vod":true,"stem":true})", "missing field `source` at line 1 column 47"},
        {with_source(R"(,"viewers":1,"in_vod":false,"stem":false)"),
         "invalid type: integer `1`, expected string or map at line 1 column 90"},
        {with_source(R"(,"viewers":"Slider","in_vod":false,"stem":false)"),
         "unknown variant `Slider`, expected one of `slider`, `no_slider`, `not_sent` at line 1 "
         "column 97"},
        {with_source(R"(,"viewers":"seconds","in_vod":false,"stem":false)"),
         "unknown variant `seconds`, expected one of `slider`, `no_slider`, `not_sent` at line 1 "
         "column 98"},
        {with_source(R"(,"viewers":"none","in_vod":false,"stem":false)"),
         "unknown variant `none`, expected one of `slider`, `no_slider`, `not_sent` at line 1 "
         "column 95"},
        {with_source(R"(,"viewers":"slider","in_vod":1,"stem":false)"),
         "invalid type: integer `1`, expected a boolean at line 1 column 93"},
        {with_source(R"(,"viewers":"slider","viewers":"slider","in_vod":true,"stem":false)"),
         "duplicate field `viewers` at line 1 column 115"},
        {with_source(R"(,"source":"x","viewers":"slider","in_vod":true,"stem":false)"),
         "duplicate field `source` at line 1 column 59"},
        {R"({"source":"nope","viewers":"slider","in_vod":true,"stem":false})",
         "UUID parsing failed: invalid character: found `n` at 1 at line 1 column 17"},
        {std::string(R"([")") + source_id + R"(","slider",true,false])",
         "invalid type: sequence, expected struct SetupPick at line 1 column 1"},
        {"5", "invalid type: integer `5`, expected struct SetupPick at line 1 column 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.text), c.message) << c.text;
    }
}

TEST(SetupPick, AListThatIsNotAnArrayIsRefused) {
    EXPECT_EQ(read_setup_picks("{}").error().text(),
              "invalid type: map, expected a sequence at line 1 column 0");
    EXPECT_EQ(read_setup_picks("[]").value(), std::vector<SetupPick>{});
}

}  // namespace
}  // namespace tandra

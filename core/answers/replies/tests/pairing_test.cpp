#include <gtest/gtest.h>

#include <string>

#include "answers/replies/package_check.h"
#include "answers/replies/pairing_codec.h"
#include "tests/reply_test_support.h"

namespace tandra {
namespace {

using testing::compact;
using testing::parsed;

std::string pairing_outcome(std::string_view text) {
    return testing::read_outcome(read_pairing(parsed(text)), pairing_to_json);
}

constexpr std::string_view default_tuning_text =
    R"("tuning":{"anticipation_ms":20.0,"attack_ms":0.0,"bleed_db":6.0,"blend_ms":40.0,)"
    R"("boost":1.5,"energy":"natural","gain_db":0.0,"gate_db":-57.0,"hold_ms":0.0,)"
    R"("openness":1.0,"range_db":24.0,"release_ms":60.0,"voice_scale":1.0})";

TEST(Pairing, AnEmptyObjectIsAWholePairingWithThePairingTuning) {
    EXPECT_EQ(pairing_outcome("{}"),
              R"(ok {"calibration":null,"custom_names":["","","","",""],"delay_ms":0,)"
              R"("enabled":true,"engine":"phonetic","follow_mute":true,"host":"127.0.0.1",)"
              R"("id":"","name":"","names":"vrm0","port":39539,"protocol":"vmc",)"
              R"("quality":"high","source":"","source_name":"",)" +
                  std::string(default_tuning_text) + "}");
}

TEST(Pairing, MembersReadByTheirOwnRules) {
    struct Case {
        std::string text;
        std::string outcome;  // a piece of the written pairing, or the whole message
    };
    const Case cases[] = {
        // A tuning that leaves members out fills them from the per-member defaults.
        {R"({"tuning":{}})",
         R"("tuning":{"anticipation_ms":20.0,"attack_ms":30.0,"bleed_db":6.0,"blend_ms":40.0,)"
         R"("boost":1.0,"energy":"natural","gain_db":0.0,"gate_db":-50.0,"hold_ms":0.0,)"
         R"("openness":1.0,"range_db":24.0,"release_ms":80.0,"voice_scale":1.0})"},
        {R"({"tuning":{"energy":"lively","boost":2}})", R"("boost":2.0,"energy":"lively")"},
        {R"({"names":{"custom":null}})", R"("names":"custom")"},
        {R"({"names":"visemes15"})", R"("names":"visemes15")"},
        {R"({"calibration":null})", R"("calibration":null)"},
        {R"({"calibration":[[],-20,-3,-60,4.5]})",
         R"("calibration":{"cmn":[],"noise_db":-60.0,"peak_db":-3.0,"seconds":4.5,)"
         R"("speech_db":-20.0})"},
        {R"({"port":70000})", "invalid value: integer `70000`, expected u16"},
        {R"({"port":-1})", "invalid value: integer `-1`, expected u16"},
        {R"({"custom_names":["a","b","c","d"]})",
         "invalid length 4, expected an array of length 5"},
        {R"({"names":"VRM0"})",
         "unknown variant `VRM0`, expected one of `vrm0`, `vrm1`, `viseme`, `custom`, "
         "`visemes15`"},
        {R"({"custom_names":["a","b","c","d","e","f"]})",
         "invalid length 6, expected fewer elements in array"},
        {R"({"custom_names":"a"})", "invalid type: string \"a\", expected an array of length 5"},
        {R"({"quality":"low"})", "unknown variant `low`, expected `standard` or `high`"},
        {R"({"tuning":{"energy":"wild"}})",
         "unknown variant `wild`, expected one of `calm`, `natural`, `lively`"},
        {R"({"delay_ms":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"(["p1","Desk mic","s1","Mic","vmc","10.0.0.2",39540])", R"("host":"10.0.0.2")"},
        {R"(["p1","Desk mic","s1","Mic","vmc","10.0.0.2",39540])", R"("port":39540)"},
        {R"({"tuning":[3,-40]})", R"("gain_db":3.0,"gate_db":-40.0,"hold_ms":0.0)"},
        {"[]", R"("gate_db":-57.0)"},
        {R"(["","","","","vmc","h",1,"vrm0",["","","","",""],"e","high",true,0,true,{},null,1])",
         "invalid length 17, expected fewer elements in array"},
        {R"({"tuning":{"boost":null}})", "invalid type: null, expected f32"},
        {R"({"protocol":"osc"})", "unknown variant `osc`, expected `vmc`"},
        {"5", "invalid type: integer `5`, expected struct Pairing"},
        {R"({"tuning":"x"})", "invalid type: string \"x\", expected struct Tuning"},
        {R"({"calibration":[[],1,2,3]})",
         "invalid length 4, expected struct Calibration with 5 elements"},
        {R"({"calibration":{"cmn":[],"speech_db":1,"peak_db":2,"seconds":3,"x":1}})",
         "missing field `noise_db`"},
    };
    for (const Case& c : cases) {
        std::string outcome = pairing_outcome(c.text);
        if (outcome.starts_with("ok ")) {
            EXPECT_NE(outcome.find(c.outcome), std::string::npos) << c.text << "\n" << outcome;
        } else {
            EXPECT_EQ(outcome, c.outcome) << c.text;
        }
    }
}

TEST(Pairing, ThePairingsListAndTheOtherSettingsRecordsNameWhatTheyExpected) {
    EXPECT_EQ(read_pairings(parsed(R"([{}, 5])")).error().text(),
              "invalid type: integer `5`, expected struct Pairing");
    struct Case {
        std::string text;
        std::string outcome;
    };
    const Case selections[] = {
        {"{}", R"(ok {"canvas":"main"})"},
        {"[]", R"(ok {"canvas":"main"})"},
        {R"({"canvas":"both","other":1})", R"(ok {"canvas":"both"})"},
        {R"({"canvas":"Main"})",
         "unknown variant `Main`, expected one of `main`, `vertical`, `both`"},
        {R"({"canvas":null})", "invalid type: null, expected string or map"},
        {R"({"canvas":"Vertical"})",
         "unknown variant `Vertical`, expected one of `main`, `vertical`, `both`"},
        {R"(["vertical"])", R"(ok {"canvas":"vertical"})"},
        {R"(["vertical","main"])", "invalid length 2, expected fewer elements in array"},
        {"true", "invalid type: boolean `true`, expected struct OutputSelection"},
    };
    for (const Case& c : selections) {
        auto write = [](const OutputSelection& s) {
            json::Object o;
            o.emplace("canvas", s.canvas == OutputCanvas::main       ? "main"
                                : s.canvas == OutputCanvas::vertical ? "vertical"
                                                                     : "both");
            return json::Value(std::move(o));
        };
        EXPECT_EQ(testing::read_outcome(read_output_selection(parsed(c.text)), write), c.outcome)
            << c.text;
    }
    const Case bases[] = {
        {R"({"id":"p","name":"Pack"})", "ok p Pack -"},
        {R"(["p","Pack","Ann"])", "ok p Pack Ann"},
        {R"(["p","Pack"])", "ok p Pack -"},
        {R"(["p"])", "invalid length 1, expected struct BasedOn with 3 elements"},
        {"\"p\"", "invalid type: string \"p\", expected struct BasedOn"},
    };
    for (const Case& c : bases) {
        auto read = read_based_on(parsed(c.text));
        std::string outcome =
            read ? "ok " + read->id + " " + read->name + " " + read->author.value_or("-")
                 : read.error().text();
        EXPECT_EQ(outcome, c.outcome) << c.text;
    }
}

TEST(PackageCheck, ChecksAreAlwaysAnArrayInTheirOrder) {
    json::Object report;
    put_checks_member(report, {});
    EXPECT_EQ(compact(json::Value(report)), R"({"checks":[]})");
    put_checks_member(report, {{"sig", "Signature", CheckStatus::pass, {}},
                               {"size", "Size", CheckStatus::warn, {"big", "very"}},
                               {"abi", "ABI", CheckStatus::pending, {}}});
    EXPECT_EQ(compact(json::Value(report)),
              R"({"checks":[{"details":[],"id":"sig","status":"pass","title":"Signature"},)"
              R"({"details":["big","very"],"id":"size","status":"warn","title":"Size"},)"
              R"({"details":[],"id":"abi","status":"pending","title":"ABI"}]})");
}

}  // namespace
}  // namespace tandra

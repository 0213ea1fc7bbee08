#include <gtest/gtest.h>

#include "import-touchportal/page_conversion.h"
#include "json/write.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/new_id.h"
#include "touch_portal_fixture.h"

namespace tandra::touchportal {
namespace {

using testing_support::PortalCollection;

PageImport converted(const PortalCollection& fixture, std::string_view page_text) {
    const auto page = read_touch_portal_page(page_text);
    EXPECT_TRUE(page) << page.error();
    return page ? convert_touch_portal_page(*page, fixture.state) : PageImport{};
}

std::string steps_text(const Rule& rule) {
    std::string out;
    for (const Step& step : rule.steps) {
        out += write_step(step).value_or("?");
    }
    return out;
}

std::vector<std::string> notes_of(const PageImport& import, std::string_view button) {
    std::vector<std::string> out;
    for (const ImportNote& one : import.notes) {
        if (one.button == button) {
            out.push_back(std::string(note_kind_text(one.kind)) + ": " + one.message);
        }
    }
    return out;
}

void add_rule(ModelState& state, std::string name, std::vector<Step> steps = {},
              std::optional<std::string> imported_from = std::nullopt) {
    Rule rule;
    rule.id = new_id();
    rule.name = std::move(name);
    rule.trigger = TriggerManual{};
    rule.steps = std::move(steps);
    rule.imported_from = std::move(imported_from);
    state.rules.insert_or_assign(rule.id, share(rule));
}

TEST(TouchPortalPageImport, NamesRulesFreelyAndListsButtonsThatDoNothing) {
    PortalCollection fixture;
    add_rule(fixture.state, "intro");
    const PageImport import = converted(fixture, R"({"KEY_TITLE":"Show","BUTTONS":[[
        {"T":"Intro","A":[{"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Intro"}]},
        {"T":"Intro","A":[{"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Intro"},
                          {"KEY_TYPE":"KEY_PRESS_ACTION"}]},
        {"T":"Pause","A":[{"KEY_TYPE":"TIMER_ACTION","KEY_TIMER_VALUE":500}]},
        {"T":"Off","A":[{"KEY_TYPE":"OBS_START_RECORDING_ACTION","kIEn":false}]}
    ]]})");
    ASSERT_EQ(import.proposals.size(), 2u);
    EXPECT_EQ(import.proposals[0].rule.name, "Intro 2");
    EXPECT_EQ(import.proposals[1].rule.name, "Intro 3");
    EXPECT_EQ(import.proposals[1].position, "1-2");
    EXPECT_EQ(import.proposals[1].mapped, 1u);
    EXPECT_EQ(import.proposals[1].total, 2u);
    EXPECT_EQ(import.proposals[1].rule.imported_from, "Touch Portal: Show (1-2)");
    EXPECT_TRUE(import.proposals[1].rule.enabled);
    EXPECT_FALSE(import.proposals[1].rule.put_back);
    EXPECT_EQ(import.empty, (std::vector<std::string>{"Pause", "Off"}));
    EXPECT_EQ(notes_of(import, "Intro"), (std::vector<std::string>{"unsupported: a key press"}));
    EXPECT_EQ(notes_of(import, "Off"),
              (std::vector<std::string>{"skipped: obs start recording action (turned off in "
                                        "Touch Portal)"}));

    const Result<json::Value> written = page_import_to_json(import);
    ASSERT_TRUE(written) << written.error().message;
    const json::Value& first = written->find("proposals")->if_array()->front();
    EXPECT_EQ(first.find("explicit"), nullptr);
    EXPECT_EQ(first.find("unchecked"), nullptr);
    EXPECT_EQ(json::to_compact_text(*written->find("empty")), R"(["Pause","Off"])");
}

TEST(TouchPortalPageImport, IfBlocksNestCloseAndVanishWhenEmpty) {
    const PortalCollection fixture;
    const std::string if_live =
        R"({"KEY_TYPE":"LOGIC_IF_ACTION","kL":[{"vari":"STATE_ID_ON_OBS_STREAMING_STATE","val":"live"}]})";
    const std::string go_intro =
        R"({"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Intro"})";
    const PageImport import = converted(
        fixture, R"({"BUTTONS":[[{"T":"Branch","A":[)" + if_live + "," + go_intro +
                     R"(,{"KEY_TYPE":"LOGIC_ELSE_ACTION"},)" + if_live +
                     R"(,{"KEY_TYPE":"LOGIC_IF_END_ACTION"},{"KEY_TYPE":"LOGIC_IF_END_ACTION"},{"KEY_TYPE":"LOGIC_ELSE_ACTION"},)" +
                     if_live + "," + go_intro + R"(]}]]})");
    ASSERT_EQ(import.proposals.size(), 1u);
    const std::string test = R"({"kind":"output_active","output":"stream"})";
    const std::string to_intro = fixture.filled(R"({"kind":"switch_scene","scene":"{Intro}"})");
    // The inner If held nothing and is gone; the stray Else changes nothing; the last If is
    // closed at the end.
    EXPECT_EQ(steps_text(import.proposals[0].rule),
              R"({"kind":"if","when":)" + test + R"(,"then":[)" + to_intro + R"(]})" +
                  R"({"kind":"if","when":)" + test + R"(,"then":[)" + to_intro + "]}");
}

TEST(TouchPortalPageImport, MoveValueWordsAndTypingTimeFoldIntoTheButton) {
    PortalCollection fixture;
    add_rule(fixture.state, "Ticker",
             {StepSetText{fixture.ids["Title"], "old", 1500}},
             "OBS Move Value: ticker on Title");
    const std::string words = R"({"KEY_TYPE":"PLUGIN_ACTION","kPID":"TouchPortal.OBSExtended",
        "kID":"x.action.sceneSourceFilterPropertyValueSet","kVals":[{"ID":"a.sources","VAL":"Title"},
        {"ID":"a.filters","VAL":"Ticker"},{"ID":"a.filterProperties","VAL":"setting_text"},
        {"ID":"a.value","VAL":"WORDS"}]})";
    const std::string run =
        R"({"KEY_TYPE":"OBS_SET_SOURCE_FILTER_ACTION","KEY_SOURCE_VALUE":"Title","KEY_FILTER":"Ticker","KEY_VISIBILITY":true})";
    const auto wait = [](int ms) {
        return R"({"KEY_TYPE":"TIMER_ACTION","KEY_TIMER_VALUE":)" + std::to_string(ms) + "}";
    };
    const std::string go_intro =
        R"({"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Intro"})";
    const PageImport import = converted(
        fixture, R"({"BUTTONS":[[{"T":"Long","A":[)" + words + "," + run + "," + wait(2000) +
                     R"(]},{"T":"Short","A":[)" + run + "," + wait(1000) + "," + go_intro +
                     R"(]},{"T":"Lost","A":[)" + words + "," + go_intro + "]}]]}");
    ASSERT_EQ(import.proposals.size(), 3u);
    const std::string typed = fixture.filled(
        R"({"kind":"set_text","source":"{Title}","text":"WORDS","typing_ms":1500})");
    EXPECT_EQ(steps_text(import.proposals[0].rule), typed + R"({"kind":"wait","ms":500})");
    EXPECT_TRUE(notes_of(import, "Long").empty());
    EXPECT_EQ(steps_text(import.proposals[1].rule),
              fixture.filled(R"({"kind":"set_text","source":"{Title}","text":"old","typing_ms":1500})"
                             R"({"kind":"switch_scene","scene":"{Intro}"})"));
    EXPECT_EQ(notes_of(import, "Short"),
              (std::vector<std::string>{
                  "check: Move Value \"Ticker\" on \"Title\" types before the next steps run here "
                  "(in OBS it typed alongside them), so they start 500 ms later than in Touch "
                  "Portal"}));
    EXPECT_EQ(notes_of(import, "Lost"),
              (std::vector<std::string>{
                  "unsupported: the words Move Value \"Ticker\" on \"Title\" types next: nothing "
                  "in this button turns it on, and Studio's Move Value automation types its own"}));
}

TEST(TouchPortalPageImport, HideWaitSwitchShowIsProposedAsOneLayerByLayerSwitch) {
    const PortalCollection fixture;
    const auto visibility = [](const char* scene, const char* source, int mode) {
        return std::string(R"({"KEY_TYPE":"OBS_SOURCE_SELECTION_ACTION","KEY_SCENE_VALUE":")") +
               scene + R"(","KEY_SOURCE_VALUE":")" + source + R"(","kV":)" + std::to_string(mode) +
               "}";
    };
    const auto wait = [](int ms) {
        return R"({"KEY_TYPE":"TIMER_ACTION","KEY_TIMER_VALUE":)" + std::to_string(ms) + "}";
    };
    const std::string go_intro =
        R"({"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Intro"})";
    const std::string volume = R"({"KEY_TYPE":"OBS_SET_SOURCE_VOLUME_V2_ACTION","kS":"Camera","kV":100})";
    const PageImport import = converted(
        fixture, R"({"BUTTONS":[[{"T":"Smooth","A":[)" + visibility("Main", "Logo", 2) + "," +
                     wait(500) + "," + go_intro + "," + wait(100) + "," +
                     visibility("Intro", "Camera", 1) + "," + volume + R"(]},{"T":"Quick","A":[)" +
                     visibility("Intro", "Camera", 2) + "," + wait(150) + "," + go_intro + "," +
                     visibility("Intro", "Camera", 1) + "]}]]}");
    ASSERT_EQ(import.proposals.size(), 2u);
    const ButtonProposal& smooth = import.proposals[0];
    ASSERT_TRUE(smooth.explicit_rule);
    EXPECT_EQ(smooth.explicit_rule->steps.size(), 6u);
    // The logo lies in a nested scene: the layers inside go one by one too.
    EXPECT_EQ(steps_text(smooth.rule),
              fixture.filled(R"({"kind":"switch_scene","scene":"{Intro}","transition":{"type":"layer_by_layer","nested":true,"duration_ms":0}})"
                             R"({"kind":"set_volume","source":"{Camera}","gain_db":0.0})"));
    ASSERT_FALSE(notes_of(import, "Smooth").empty());
    EXPECT_TRUE(notes_of(import, "Smooth").back().starts_with(
        "suggestion: hides, waits, switches, then shows: proposed as one switch with Layer by "
        "layer, playing the layers inside groups"));
    EXPECT_FALSE(import.proposals[1].explicit_rule) << "a wait under 200 ms is no pattern";
}

TEST(TouchPortalPageImport, SliderTapsAndLeftoverScenesAreFlagged) {
    PortalCollection fixture;
    const PageImport import = converted(fixture, R"({"BUTTONS":[[
        {"T":"Volume","A":[{"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Intro"},
                           {"KEY_TYPE":"OBS_START_RECORDING_ACTION"}],
         "C":[{"KEY_TYPE":"OBS_SET_SOURCE_VOLUME_V2_ACTION","kS":"Mic"},
              {"KEY_TYPE":"OBS_SET_SOURCE_VOLUME_V2_ACTION","kS":"Camera"}]},
        {"T":"Go","A":[{"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Intro"}],
         "E":[{"KEY_STATE_ID":"STATE_ID_ON_OBS_RECORDING_STATE"},{"KEY_STATE_ID":"STATE_ID_ON_OBS_RECORDING_STATE"}]},
        {"T":"Stop","A":[{"KEY_TYPE":"PLUGIN_ACTION","kID":"com.tandra.quillet.stop",
                          "kVals":[{"ID":"x.confirm","VAL":"Ask"}]},
                         {"KEY_TYPE":"SET_CUSTOM_STATE_ACTION","kSI":"t","kSV":"$time_24h"}]}
    ]]})");
    ASSERT_EQ(import.proposals.size(), 3u);
    EXPECT_EQ(import.proposals[0].total, 1u) << "the tap's scene switch is not counted";
    EXPECT_EQ(notes_of(import, "Volume"),
              (std::vector<std::string>{
                  "skipped: this slider's tap action also switches scene; probably unintended, "
                  "skipped",
                  "suggestion: the slider is Camera's volume: use the Tandra plugin's volume "
                  "slider (audio.volume) for it",
                  "unmapped: source \"Mic\""}));
    EXPECT_TRUE(import.proposals[1].unchecked);
    EXPECT_EQ(notes_of(import, "Go"),
              (std::vector<std::string>{
                  "suggestion: its look follows whether Studio is recording: in the Tandra "
                  "plugin, change it on the state Recording (record.recording)",
                  "suggestion: this button only switches to \"Intro\", as the sliders' leftover "
                  "taps do; probably left over too (brought over unchecked)"}));
    const std::vector<std::string> stop = notes_of(import, "Stop");
    ASSERT_EQ(stop.size(), 2u);
    EXPECT_EQ(stop[0],
              "check: uses $time_24h as {time:HH:mm} (17:07): Touch Portal doesn't publish its "
              "exact format, so check the date format after import (compare a name Studio saves "
              "with one Touch Portal saved)");
    EXPECT_TRUE(stop[1].starts_with("check: Quillet's stop here waits for a second press"));
    EXPECT_EQ(unmapped_messages(import), (std::vector<std::string>{"source \"Mic\""}));
}

TEST(TouchPortalPageImport, ChosenProposalsBecomeOneTransactionOfRules) {
    PortalCollection fixture;
    const PageImport import = converted(fixture, R"({"KEY_TITLE":"Deck","BUTTONS":[[
        {"T":"One","A":[{"KEY_TYPE":"OBS_START_RECORDING_ACTION"}]},
        {"T":"Two","A":[{"KEY_TYPE":"OBS_START_STREAMING_ACTION","kV":1}]}]]})");
    EXPECT_FALSE(chosen_rules_transaction(import, read_choices(testing_support::parsed(
                                                       R"([{"index":7},{"index":"0"},5])"))));
    std::optional<Transaction> chosen = chosen_rules_transaction(
        import, read_choices(testing_support::parsed(
                    R"([{"index":1,"explicit":true},{"index":9},{"index":0}])")));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->label, "Import from Touch Portal (Deck)");
    ASSERT_EQ(chosen->commands.size(), 2u);
    EditHistory history;
    const TransactionResult result = apply_transaction(fixture.state, history, std::move(*chosen));
    ASSERT_TRUE(std::holds_alternative<transaction_results::Committed>(result));
    std::vector<std::string> names;
    for (const auto& [id, rule] : fixture.state.rules) {
        names.push_back(rule->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"One", "Two"}));
}

}  // namespace
}  // namespace tandra::touchportal

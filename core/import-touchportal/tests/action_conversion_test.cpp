#include <gtest/gtest.h>

#include "import-touchportal/action_conversion.h"
#include "import-touchportal/collection_lookups.h"
#include "import-touchportal/if_actions.h"
#include "touch_portal_fixture.h"

namespace tandra::touchportal {
namespace {

using testing_support::outcome_text;
using testing_support::parsed;
using testing_support::PortalCollection;

struct ActionCase {
    const char* action;
    const char* outcome;  // "{name}" stands for that id
};

void expect_outcomes(const PortalCollection& fixture, std::initializer_list<ActionCase> cases) {
    const std::optional<Uuid> canvas = reference_canvas(fixture.state);
    for (const ActionCase& c : cases) {
        EXPECT_EQ(outcome_text(convert_action(parsed(c.action), fixture.state, canvas)),
                  fixture.filled(c.outcome))
            << c.action;
    }
}

TEST(TouchPortalActions, WaitsScenesOutputsAndLayers) {
    const PortalCollection fixture;
    expect_outcomes(
        fixture,
        {
            {R"({"KEY_TYPE":"TIMER_ACTION","KEY_TIMER_VALUE":" 250 "})", R"(step:{"kind":"wait","ms":250})"},
            {R"({"KEY_TYPE":"TIMER_ACTION","KEY_TIMER_VALUE":250.7})", R"(step:{"kind":"wait","ms":250})"},
            {R"({"KEY_TYPE":"TIMER_ACTION","KEY_TIMER_VALUE":-5})", R"(step:{"kind":"wait","ms":0})"},
            {R"({"KEY_TYPE":"TIMER_ACTION","KEY_TIMER_VALUE":99999999})", R"(step:{"kind":"wait","ms":3600000})"},
            {R"({"KEY_TYPE":"TIMER_ACTION","KEY_TIMER_VALUE":"soon"})", R"(step:{"kind":"wait","ms":0})"},
            {R"({"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"main "})",
             R"(step:{"kind":"switch_scene","scene":"{Main}"})"},
            {R"({"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"intro"})",
             R"(step:{"kind":"switch_scene","scene":"{intro}"})"},
            {R"({"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Gone"})", R"(note:unmapped:scene "Gone")"},
            {R"({"KEY_TYPE":"OBS_START_STREAMING_ACTION","kV":2})", R"(step:{"kind":"output","output":"stream","to":"off"})"},
            {R"({"KEY_TYPE":"OBS_START_STREAMING_ACTION"})", R"(step:{"kind":"output","output":"stream","to":"toggle"})"},
            {R"({"KEY_TYPE":"OBS_START_RECORDING_ACTION"})", R"(step:{"kind":"output","output":"record","to":"toggle"})"},
            // The logo is found inside the nested scene; the loop back to Main does not hang.
            {R"({"KEY_TYPE":"OBS_SOURCE_SELECTION_ACTION","KEY_SCENE_VALUE":"Main","KEY_SOURCE_VALUE":"logo","kV":2})",
             R"(step:{"kind":"set_item_visible","item":"{layer:Logo}","visible":false})"},
            {R"({"KEY_TYPE":"OBS_SOURCE_SELECTION_ACTION","KEY_SCENE_VALUE":"Intro","KEY_SOURCE_VALUE":"Camera","kV":1.0})",
             R"(step:{"kind":"toggle_item","item":"{layer:Camera}"})"},
            {R"({"KEY_TYPE":"OBS_SOURCE_SELECTION_ACTION","KEY_SCENE_VALUE":"Main","KEY_SOURCE_VALUE":"Nowhere"})",
             R"(note:unmapped:"Nowhere" in scene "Main")"},
        });
}

TEST(TouchPortalActions, SoundTextScreenshotsAndVariables) {
    const PortalCollection fixture;
    expect_outcomes(
        fixture,
        {
            {R"({"KEY_TYPE":"OBS_TOGGLE_SOURCE_MUTE_ACTION","KEY_SOURCE":"Camera","KEY_STATE":1})",
             R"(step:{"kind":"set_muted","source":"{Camera}","to":"on"})"},
            {R"({"KEY_TYPE":"OBS_TOGGLE_SOURCE_MUTE_ACTION","KEY_SOURCE":"Logo"})",
             R"(note:unmapped:sound of "Logo" (it has no sound in Studio))"},
            {R"({"KEY_TYPE":"OBS_TOGGLE_SOURCE_MUTE_ACTION","KEY_SOURCE":"Mic"})", R"(note:unmapped:source "Mic")"},
            {R"({"KEY_TYPE":"OBS_SET_SOURCE_VOLUME_V2_ACTION","kS":"Camera","kV":0})",
             R"(step:{"kind":"set_volume","source":"{Camera}","gain_db":null})"},
            {R"({"KEY_TYPE":"OBS_SET_SOURCE_VOLUME_V2_ACTION","kS":"Camera","kV":200})",
             R"(step:{"kind":"set_volume","source":"{Camera}","gain_db":0.0})"},
            {R"({"KEY_TYPE":"OBS_SET_SOURCE_TEXT","kS":"Title","kT":"Live at $time_24h {x}"})",
             R"(step:{"kind":"set_text","source":"{Title}","text":"Live at {time:HH:mm} {{x}}"})"},
            {R"({"KEY_TYPE":"OBS_SET_SOURCE_TEXT","kS":"Logo","kT":"x"})",
             R"(note:unmapped:text source "Logo" (it isn't a text layer in Studio))"},
            {R"({"KEY_TYPE":"ON_SOURCE_OUTPUT_TO_FILE","kS":"Intro","kF":"C:\\shots\\pic.PNG","kQ":0})",
             R"(step:{"kind":"screenshot","of":{"kind":"scene","scene":"{Intro}"},"folder":"C:\\shots","name":{"kind":"pattern","pattern":"pic"}})"},
            {R"({"KEY_TYPE":"ON_SOURCE_OUTPUT_TO_FILE","kS":"Camera","kF":"shot.jpeg","kT":"JPG","kQ":250})",
             R"(step:{"kind":"screenshot","of":{"kind":"source","source":"{Camera}"},"name":{"kind":"pattern","pattern":"shot"},"format":{"kind":"jpeg","quality":100}})"},
            {R"({"KEY_TYPE":"ON_SOURCE_OUTPUT_TO_FILE","kS":"Camera","kF":"shot.jpg","kT":"jpeg","kQ":50.5})",
             R"(step:{"kind":"screenshot","of":{"kind":"source","source":"{Camera}"},"name":{"kind":"pattern","pattern":"shot"},"format":{"kind":"jpeg","quality":90}})"},
            {R"({"KEY_TYPE":"ON_SOURCE_OUTPUT_TO_FILE","kS":"None"})", R"(note:unmapped:screenshot of "None")"},
            {R"({"KEY_TYPE":"SET_CUSTOM_STATE_ACTION","kSI":"score","kSV":"$date_us_numeric"})",
             R"(step:{"kind":"set_variable","name":"score","value":"{date:MM/dd/yyyy}"})"},
            {R"({"KEY_TYPE":"TWITCH_GAME_INFO_TO_VALUE_ACTION","kS":"{\"STATE_ID\":\"game\"}"})",
             R"(step:{"kind":"set_variable","name":"game","value":"{game}"})"},
            {R"({"KEY_TYPE":"TWITCH_GAME_INFO_TO_VALUE_ACTION","kS":"{}"})",
             R"(note:unsupported:the Twitch game into a value (no value named))"},
        });
}

TEST(TouchPortalActions, PluginActionsAndDescriptions) {
    PortalCollection fixture;
    const std::string extended = R"("kPID":"TouchPortal.OBSExtended","kID":"gitago.obs.action.)";
    expect_outcomes(
        fixture,
        {
            {R"({"KEY_TYPE":"PLUGIN_ACTION","kID":"com.tandra.quillet.start"})",
             R"(step:{"kind":"output","output":"stream","to":"on"})"},
            {R"({"KEY_TYPE":"PLUGIN_ACTION","kID":"com.tandra.quillet.stop"})",
             R"(step:{"kind":"output","output":"stream","to":"off"})"},
            {R"({"KEY_TYPE":"PLUGIN_ACTION","kID":"x.action.sceneSelect"})", "nothing"},
            {(R"({"KEY_TYPE":"PLUGIN_ACTION",)" + extended +
              R"(sceneSourceFilterVisibilitySet","kVals":[{"ID":"a.sources","VAL":"Camera"},{"ID":"a.filters","VAL":" blur "},{"ID":"a.visibilityActions","VAL":"Toggle"}]})")
                 .c_str(),
             R"(step:{"kind":"toggle_filter","filter":"{Blur}"})"},
            {(R"({"KEY_TYPE":"PLUGIN_ACTION",)" + extended +
              R"(takeSceneSourceScreenshotToFileCustom","kVals":[{"ID":"a.sources","VAL":"Intro"},{"ID":"a.directory","VAL":"D:/caps//"},{"ID":"a.fileName","VAL":"cap.JPG"},{"ID":"a.quality","VAL":"250"}]})")
                 .c_str(),
             R"(step:{"kind":"screenshot","of":{"kind":"scene","scene":"{Intro}"},"folder":"D:/caps","name":{"kind":"pattern","pattern":"cap"},"format":{"kind":"jpeg","quality":100}})"},
            {R"({"KEY_TYPE":"PLUGIN_ACTION","kPID":"com.vendor.tools","kID":"com.vendor.tools.flash."})",
             R"(note:unsupported:flash (tools))"},
            {R"({"KEY_TYPE":"PLUGIN_ACTION","kName":"  ","kID":"x"})", R"(note:unsupported:x (a plugin))"},
            {R"({"KEY_TYPE":"GOTO_PAGE_ACTION","KEY_PAGE_NAME":"pages\\Second"})", R"(note:unsupported:go to page "Second")"},
            {R"({"KEY_TYPE":"MULTI_ACTION_WITH_DELAY"})", R"(note:unsupported:multi action with delay)"},
            {R"({"kV":1})", R"(note:unsupported:)"},
        });
}

TEST(TouchPortalIfs, KnownStatesBecomeOutputTestsAndOthersTextTests) {
    const struct {
        const char* comparisons;
        const char* outcome;
    } cases[] = {
        {R"([{"vari":"STATE_ID_ON_OBS_STREAMING_STATE","cmp":0,"val":"live"}])",
         R"(if:{"kind":"output_active","output":"stream"})"},
        {R"([{"vari":"STATE_ID_ON_OBS_STREAMING_STATE","cmp":1,"val":"live"}])",
         R"(if:{"kind":"output_active","not":true,"output":"stream"})"},
        {R"([{"vari":"STATE_ID_ON_OBS_RECORDING_STATE","val":"  Stopping "}])",
         R"(if:{"kind":"output_active","not":true,"output":"record"})"},
        {R"([{"vari":"STATE_ID_ON_OBS_STREAMING_STATE","val":"live","lc":2},{"vari":"STATE_ID_ON_OBS_STREAMING_STATE","val":"starting"}])",
         R"(if:{"kind":"output_active","output":"stream"})"},
        {R"([{"vari":"STATE_ID_ON_OBS_STREAMING_STATE","val":"live"},{"vari":"STATE_ID_ON_OBS_STREAMING_STATE","val":"starting"}])",
         R"(note:unsupported:an If on OBS's streaming state Studio can't say the same way)"},
        {R"([{"vari":"STATE_ID_ON_OBS_RECORDING_STATE","val":"live","lc":2},{"vari":"STATE_ID_ON_OBS_RECORDING_STATE","val":"stopped"}])",
         R"(note:unsupported:an If on OBS's recording state Studio can't say the same way)"},
        {R"([{"vari":"com.tandra.quillet.live","val":"maybe"}])",
         R"(note:unsupported:an If on Quillet being live Studio can't say the same way)"},
        {R"([{"vari":"scoreboard","cmp":0,"val":"3"}])",
         R"(if:{"kind":"text","matches":"is","text":"{var:scoreboard}","value":"3"})"},
        {R"([{"vari":"STATE_ID_ON_OBS_STREAMING_STATE","val":"live"},{"vari":"x","cmp":-1}])",
         R"(note:unsupported:an If comparing other than "is" or "is not")"},
        {R"([])", R"(note:unsupported:an If with nothing to compare)"},
        {R"([{"vari":"a"},{"vari":"b"}])", R"(note:unsupported:an If with several comparisons)"},
    };
    for (const auto& c : cases) {
        const std::string action =
            std::string(R"({"KEY_TYPE":"LOGIC_IF_ACTION","kL":)") + c.comparisons + "}";
        EXPECT_EQ(outcome_text(convert_if_action(parsed(action))), c.outcome) << c.comparisons;
    }
}

}  // namespace
}  // namespace tandra::touchportal

// The completeness check behind the rule editor's Save button: steps that still miss a choice,
// and a trigger that names something gone.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>

#include "automation/model/step_check.h"

namespace tandra {
namespace {

struct Checked {
    bool complete = true;
    bool seenStep = false;
};

Checked check(const char* steps, const QString& trigger = "manual") {
    Checked result;
    checkSteps(QJsonDocument::fromJson(steps).array(), result.complete, result.seenStep, trigger);
    return result;
}

TEST(StepCheck, StepsThatMissAChoiceMakeTheRuleIncomplete) {
    struct Case {
        const char* steps;
        bool complete;
    };
    const Case cases[] = {
        {R"([{"kind":"if","when":{},"then":[{"kind":"set_item_visible","item":""}]}])", false},
        {R"([{"kind":"if","then":[{"kind":"repeat","steps":[{"kind":"toggle_item","item":""}]}]}])",
         false},
        {R"([{"kind":"if","when":{"kind":"layer_visible","item":""}}])", false},
        {R"([{"kind":"if","when":{"all":[{"scene":""}]}}])", true},
        {R"([{"kind":"while","when":{"scene":""},"steps":[]}])", true},
        {R"([{"kind":"move_to_framing","item":"a","framing":""}])", false},
        {R"([{"kind":"move_to_framing","item":"a"}])", true},
        {R"([{"kind":"switch_scene","scene":null}])", false},
        {R"([{"kind":"timer","op":"add","ms":0,"source":"t"}])", false},
        {R"([{"kind":"timer","op":"remove","source":"t"}])", false},
        {R"([{"kind":"timer","op":"set","ms":0,"source":"t"}])", true},
        {R"([{"kind":"timer","op":"add","ms":1000,"source":"t"}])", true},
        {R"([{"kind":"set_plugin_setting","source":"p","key":"k","switch":"on"}])", true},
        {R"([{"kind":"set_plugin_setting","source":"p","key":"k"}])", false},
        {R"([{"kind":"trigger_plugin_action","source":"p"}])", false},
        {R"([{"kind":"set_variable","name":"","value":"1"}])", false},
        {R"([{"kind":"assign","value":{}}])", false},
        {R"([{"kind":"clip_wall","source":"w","op":"set_folder"}])", false},
        {R"([{"kind":"clip_wall","source":"w","op":"swap","tile":1,"show":""}])", false},
        {R"([{"kind":"clip_wall","source":"w","op":"swap","tile":1}])", true},
        {R"([{"kind":"freeze","to":"on","node":""}])", false},
        {R"([{"kind":"freeze","to":"on"}])", false},
        {R"([{"kind":"freeze","to":"on","wall":"w","tile":2}])", true},
        {R"([{"kind":"label","name":"a","action":{"kind":"screenshot","source":""}}])", false},
        {R"([{"kind":"for","ms":100,"action":{"kind":"set_item_visible","item":""}}])", false},
        {R"([{"kind":"for","ms":100}])", true},
        {R"([{"kind":"show_in_mirror","mirror":"m","source":""}])", true},
        {R"([{"kind":"show_in_mirror","mirror":"m"}])", true},
        {R"([{"kind":"show_in_mirror","mirror":"","source":"s"}])", false},
    };
    for (const Case& c : cases) {
        const Checked result = check(c.steps);
        EXPECT_EQ(result.complete, c.complete) << c.steps;
        EXPECT_TRUE(result.seenStep) << c.steps;
    }
}

TEST(StepCheck, AMirrorOfTheScreenThatSawItNeedsADetectorTrigger) {
    const char* steps = R"([{"kind":"show_in_mirror","mirror":"m","source":null}])";
    EXPECT_TRUE(check(steps, "detect").complete);
    for (const char* trigger : {"manual", "chat", "Detect", ""}) {
        EXPECT_FALSE(check(steps, trigger).complete) << trigger;
    }
}

TEST(StepCheck, NoStepsAtAllIsSeen) {
    const Checked none = check("[]");
    EXPECT_TRUE(none.complete);
    EXPECT_FALSE(none.seenStep);
    EXPECT_TRUE(check(R"([{"kind":"if"}])").seenStep);
    EXPECT_TRUE(check(R"([{"kind":"repeat","steps":[]}])").seenStep);
}

TEST(StepCheck, ATriggerNamingAGoneNodeIsNotAvailable) {
    const QSet<QString> gone{"gone-layer", "gone-detector"};
    struct Case {
        QJsonObject trigger;
        bool available;
    };
    const Case cases[] = {
        {{{"kind", "layer_shown"}, {"item", "gone-layer"}}, false},
        {{{"kind", "detect"}, {"detector", "gone-detector"}, {"start", "a"}}, false},
        {{{"kind", "layer_shown"}, {"item", "here"}}, true},
        {{{"kind", "manual"}}, true},
        // Only the trigger's own members are looked at, not nested texts.
        {{{"kind", "chat"}, {"text", "gone-layer"}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(triggerReferencesAvailable(c.trigger, gone), c.available) << QJsonDocument(c.trigger).toJson().constData();
    }
    EXPECT_TRUE(triggerReferencesAvailable({{"kind", "layer_shown"}, {"item", "gone-layer"}}, {}));
}

}  // namespace
}  // namespace tandra

// What the model writes, as the core's own rule reader takes it: steps read out of rows, nested
// by the step tree and given a hotkey text are committed by "create_rule" and read back unchanged;
// a trigger the check calls not available is one the core refuses.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>
#include <QKeySequence>
#include <QSignalSpy>

#include "automation/model/hotkey_text.h"
#include "automation/model/step_check.h"
#include "automation/model/step_readout.h"
#include "automation/model/step_tree.h"
#include "core/core_client.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

std::string text(const QJsonValue& value) {
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject findRule(const CoreClient& client, const QString& id) {
    for (const QJsonValue& rule : client.readers().collection().value("rules").toArray()) {
        if (rule.toObject().value("id").toString() == id) return rule.toObject();
    }
    return {};
}

// A layer no scene holds: a step may still name it (the core keeps it), a trigger may not.
const QString goneLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-0000000dead0");

class RuleCommit : public ::testing::Test {
  protected:
    void SetUp() override { ids = testing_support::openTwoScenes(client); }
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(RuleCommit, StepsAndHotkeyTheModelWritesReopenAsSaved) {
    const QJsonObject more = object(R"({"kind":"compare","left":{"kind":"reference","name":"var.count"},
        "operator":"greater_than","right":{"kind":"literal","value":{"type":"number","value":3}}})");
    const QJsonObject twice = object(R"({"kind":"arithmetic","operator":"multiply",
        "left":{"kind":"reference","name":"var.count"},
        "right":{"kind":"literal","value":{"type":"number","value":2}}})");
    const QJsonObject three = object(R"({"kind":"literal","value":{"type":"number","value":3}})");
    const StepRowValues rows[] = {
        {"if", {{"condition", more}}, {}},
        {"wait", {{"secs", 2.0}, {"waitMax", 5.0}}, {}},
        {"else_if", {{"condition", more}}, {}},
        {"assign", {{"varName", " count "}, {"scope", "session"}, {"expression", twice}}, {}},
        {"else", {}, {}},
        {"set_variable", {{"varName", "seen"}, {"value", "yes"}}, {}},
        {"end_if", {}, {}},
        {"repeat", {{"expression", three}}, {}},
        {"switch_scene", {{"scene", ids.two}, {"with", ""}}, {}},
        {"wait", {{"secs", 0.001}, {"waitMax", 0.0}}, {}},
        {"end_loop", {}, {}},
        {"show_for", {{"layer", goneLayer}, {"secs", 1.5}}, {}},
        {"stop", {}, {{"tandra.stopMessage", "done"}}},
    };
    QJsonArray flat;
    for (const StepRowValues& row : rows) flat.append(stepJson(row));
    ASSERT_TRUE(stepsBalanced(flat));
    const QJsonArray steps = rowsToSteps(flat);
    bool complete = true;
    bool seen = false;
    checkSteps(steps, complete, seen, "manual");
    EXPECT_TRUE(complete && seen);

    const QKeySequence keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus);
    const QString hotkey = hotkeyText(keys.toString(QKeySequence::PortableText));
    ASSERT_EQ(hotkey, "Ctrl+Shift+Minus");
    const QString id = CoreClient::newId();
    const QJsonObject rule{{"id", id},
                           {"name", "Count"},
                           {"enabled", true},
                           {"trigger", QJsonObject{{"kind", "manual"}}},
                           {"steps", steps},
                           {"concurrency", "skip"},
                           {"hotkey", hotkey}};
    QSignalSpy refused(&client, &CoreClient::commitRejected);
    const bool sent = client.transact(
        "Rule", QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}});
    ASSERT_TRUE(sent && refused.isEmpty()) << refused.value(0).value(0).toString().toStdString();

    const QJsonObject saved = findRule(client, id);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(text(saved.value("steps")), text(steps));
    EXPECT_EQ(saved.value("hotkey").toString(), hotkey);
    EXPECT_EQ(QKeySequence::fromString(hotkeyPortableText(saved.value("hotkey").toString()),
                                       QKeySequence::PortableText),
              keys);
}

TEST_F(RuleCommit, ATriggerOnAGoneLayerIsRefusedByTheCoreAndNotAvailableToTheCheck) {
    const QJsonObject trigger{{"kind", "layer_shown"}, {"item", goneLayer}};
    EXPECT_FALSE(triggerReferencesAvailable(trigger, {goneLayer}));
    const QJsonObject rule{{"id", CoreClient::newId()},
                           {"name", "Gone"},
                           {"enabled", true},
                           {"trigger", trigger},
                           {"steps", QJsonArray{QJsonObject{{"kind", "stop"}}}},
                           {"concurrency", "skip"}};
    QSignalSpy refused(&client, &CoreClient::commitRejected);
    client.transact("Rule", QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}});
    EXPECT_TRUE(findRule(client, rule.value("id").toString()).isEmpty());
    ASSERT_EQ(refused.count(), 1);
    EXPECT_TRUE(refused.value(0).value(0).toString().contains(goneLayer))
        << refused.value(0).value(0).toString().toStdString();
}

}  // namespace
}  // namespace tandra

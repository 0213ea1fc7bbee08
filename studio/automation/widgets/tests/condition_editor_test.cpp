// The condition editor's tree: groups, negation and kept kinds, the "Not" tick, and which JSON an
// untouched or edited editor gives back.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "automation/widgets/tests/json_text.h"
#include "automation/widgets/condition_editor.h"

namespace tandra {
namespace {

using testing_support::jsonObject;
using testing_support::jsonText;

QComboBox* kindCombo(AutomationConditionEditor& editor) {
    return editor.findChild<QComboBox*>();
}
QCheckBox* notCheck(AutomationConditionEditor& editor) { return editor.findChild<QCheckBox*>(); }


QJsonObject nestedGroups(int levels) {
    QJsonObject condition = jsonObject(R"({"kind":"all","conditions":[]})");
    for (int i = 0; i < levels; ++i) {
        condition = QJsonObject{{"kind", "any"}, {"conditions", QJsonArray{condition}}};
    }
    return condition;
}

TEST(ConditionEditor, AnEmptyConditionIsAnEmptyAllGroup) {
    AutomationConditionEditor editor({}, {});
    EXPECT_EQ(kindCombo(editor)->currentText(), "All of these");
    EXPECT_EQ(jsonText(editor.condition()), jsonText(jsonObject(R"({"kind":"all","conditions":[]})")));
    EXPECT_TRUE(editor.isValid());
}

TEST(ConditionEditor, AnUnknownKindIsKeptAndTakesTheNotTick) {
    const QJsonObject foo = jsonObject(R"({"kind":"foo","x":1})");
    AutomationConditionEditor editor({}, foo);
    EXPECT_EQ(kindCombo(editor)->currentText(), "Unavailable (foo)");
    EXPECT_EQ(editor.findChild<QLabel*>()->text(), "This condition is kept as it was");
    EXPECT_EQ(jsonText(editor.condition()), jsonText(foo));
    EXPECT_TRUE(editor.isValid());
    notCheck(editor)->setChecked(true);
    EXPECT_EQ(jsonText(editor.condition()), jsonText(jsonObject(R"({"kind":"foo","x":1,"not":true})")));
}

TEST(ConditionEditor, TheNotTickWritesTrueOrNothing) {
    AutomationConditionEditor editor({}, jsonObject(R"({"kind":"all","conditions":[],"not":true})"));
    EXPECT_TRUE(notCheck(editor)->isChecked());
    EXPECT_EQ(editor.condition().value("not"), QJsonValue(true));
    notCheck(editor)->setChecked(false);
    EXPECT_FALSE(editor.condition().contains("not"));
}

TEST(ConditionEditor, VideoProgressPointsPickTheirEntries) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"kind":"media_progress","point":"finished"})", "Video has finished"},
        {R"({"kind":"media_progress","point":"seconds_left"})", "Video has \u2026 s left"},
        {R"({"kind":"media_progress"})", "Video has played \u2026 %"},
    };
    for (const auto& [condition, label] : cases) {
        AutomationConditionEditor editor({}, jsonObject(condition));
        EXPECT_EQ(kindCombo(editor)->currentText(), QString::fromUtf8(label)) << condition;
    }
}

TEST(ConditionEditor, RowsAddAndRemoveWhileUntouchedRowsKeepTheirKeys) {
    const char* stored = R"({"kind":"any","conditions":[
        {"kind":"scene_on_air","scene":"s1","extra":"kept"},
        {"kind":"foo","y":2}]})";
    AutomationConditionEditor editor({}, jsonObject(stored));
    QSignalSpy changed(&editor, &AutomationConditionEditor::changed);
    auto* add = editor.findChild<QPushButton*>("automationAddCondition");
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_EQ(changed.count(), 1);
    QPushButton* removeFirst = nullptr;
    for (auto* button : editor.findChildren<QPushButton*>()) {
        if (button->text() == "Remove") {
            removeFirst = button;
            break;
        }
    }
    ASSERT_NE(removeFirst, nullptr);
    removeFirst->click();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(jsonText(editor.condition()), jsonText(jsonObject(R"({"kind":"any","conditions":[
        {"kind":"foo","y":2},{"kind":"scene_on_air"}]})")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor.condition().value("conditions").toArray().size(), 2);
}

TEST(ConditionEditor, GroupsDeeperThanTheLimitAreKeptAndInvalid) {
    AutomationConditionEditor editable({}, nestedGroups(6));
    EXPECT_TRUE(editable.isValid());
    AutomationConditionEditor deep({}, nestedGroups(7));
    EXPECT_FALSE(deep.isValid());
    EXPECT_EQ(jsonText(deep.condition()), jsonText(nestedGroups(7)));
    EXPECT_EQ(deep.findChildren<QLabel*>().size(), 1);
    AutomationConditionEditor negated({}, jsonObject(R"({"kind":"not","condition":{"kind":"foo"}})"));
    EXPECT_TRUE(negated.isValid());
}

TEST(ConditionEditor, AKindChangeForgetsTheStoredCondition) {
    AutomationConditionEditor editor({}, jsonObject(R"({"kind":"foo","x":1})"));
    QComboBox* kinds = kindCombo(editor);
    kinds->setCurrentIndex(kinds->findData("not"));
    EXPECT_EQ(jsonText(editor.condition()),
              jsonText(jsonObject(R"({"kind":"not","condition":{"kind":"all","conditions":[]}})")));
    kinds->setCurrentIndex(kinds->findData("foo"));
    notCheck(editor)->setChecked(true);
    EXPECT_EQ(jsonText(editor.condition()), jsonText(jsonObject(R"({"not":true})")));
}

TEST(ConditionEditor, NestedLevelsAreIndented) {
    AutomationConditionEditor editor({}, jsonObject(R"({"kind":"all","conditions":[{"kind":"all"}]})"));
    EXPECT_EQ(editor.layout()->contentsMargins().left(), 0);
    const QList<AutomationConditionEditor*> nested =
        editor.findChildren<AutomationConditionEditor*>();
    ASSERT_EQ(nested.size(), 1);
    EXPECT_EQ(nested.first()->layout()->contentsMargins().left(), 24);
}

}  // namespace
}  // namespace tandra

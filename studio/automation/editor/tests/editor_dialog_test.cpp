// The dialog around the steps: how a blank, a prefilled and a stored rule open, what the trigger
// chooser shows and writes, when Save is enabled, the hotkey, and moving step rows.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>

#include "automation/editor/tests/editor_fixture.h"
#include "theme/drag_reorder.h"

namespace tandra {
namespace {

using testing_support::EditorTest;
using testing_support::object;
using testing_support::text;

using EditorDialog = EditorTest;

TEST_F(EditorDialog, ABlankRuleOpensReadyAndTakesTheConcurrencyOfItsTrigger) {
    auto editor = open({});
    EXPECT_EQ(editor->windowTitle(), "New automation");
    auto* trigger = control<QComboBox>(*editor, "triggerBox");
    EXPECT_EQ(trigger->currentText(), "When this scene goes on air");
    ASSERT_EQ(editor->stepRows().size(), 1);
    EXPECT_EQ(kindOf(editor->stepRows().first())->currentText(), "Move a layer to a framing");
    auto* concurrency = control<QComboBox>(*editor, "concurrencyBox");
    EXPECT_EQ(concurrency->currentText(), "Start over");
    for (const char* box : {"putBackBox", "leaveAloneBox"}) {
        EXPECT_TRUE(control<QCheckBox>(*editor, box)->isChecked()) << box;
        EXPECT_FALSE(control<QCheckBox>(*editor, box)->isVisibleTo(editor.get())) << box;
    }
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "no name yet";

    const std::pair<const char*, const char*> picks[] = {{"chat", "Finish first, then run again"},
                                                         {"manual", "Ignore the new trigger"},
                                                         {"layer_shown", "Start over"},
                                                         {"recording", "Finish first, then run again"}};
    for (const auto& [kind, expected] : picks) {
        trigger->setCurrentIndex(trigger->findData(QLatin1String(kind)));
        EXPECT_EQ(concurrency->currentText(), expected) << kind;
    }
}

TEST_F(EditorDialog, ARuleWithContentKeepsItsConcurrencyWhenTheTriggerChanges) {
    for (const char* json : {R"({"name":"Kept","concurrency":"parallel"})",
                             R"({"id":"r1","name":"Kept","concurrency":"parallel",
                                 "trigger":{"kind":"manual"}})"}) {
        auto editor = open(object(json));
        auto* trigger = control<QComboBox>(*editor, "triggerBox");
        trigger->setCurrentIndex(trigger->findData("chat"));
        EXPECT_EQ(control<QComboBox>(*editor, "concurrencyBox")->currentData().toString(), "parallel");
    }
    EXPECT_EQ(open(object(R"({"name":"Prefilled"})"))->windowTitle(), "New automation");
    EXPECT_EQ(open(object(R"({"id":"r1","name":"Stored"})"))->windowTitle(), "Edit automation");
}

TEST_F(EditorDialog, AVideoPointOpensAtItsValueAndEachPointSetsItsBoxUpAfresh) {
    struct Case {
        const char* trigger;
        const char* choice;
        double value;
    };
    const Case cases[] = {
        {R"({"kind":"media_reached","source":"v","point":"percent","percent":40})", "media_reached/percent", 40},
        {R"({"kind":"media_reached","source":"v","percent":40})", "media_reached/percent", 80},
        {R"({"kind":"media_reached","source":"v","point":"seconds_left","seconds":7.5})",
         "media_reached/seconds_left", 7.5},
    };
    for (const Case& c : cases) {
        QJsonObject rule{{"id", "r"}, {"name", "Video"}, {"trigger", object(c.trigger)}};
        auto editor = open(rule);
        auto* trigger = control<QComboBox>(*editor, "triggerBox");
        auto* point = control<QDoubleSpinBox>(*editor, "pointBox");
        EXPECT_EQ(trigger->currentData().toString(), c.choice) << c.trigger;
        EXPECT_EQ(point->value(), c.value) << c.trigger;
    }
    auto editor = open(QJsonObject{{"id", "r"}, {"name", "Video"}, {"trigger", object(cases[0].trigger)}});
    auto* trigger = control<QComboBox>(*editor, "triggerBox");
    auto* point = control<QDoubleSpinBox>(*editor, "pointBox");
    trigger->setCurrentIndex(trigger->findData("media_reached/seconds_left"));
    EXPECT_EQ(point->maximum(), 86400);
    EXPECT_EQ(point->singleStep(), 0.5);
    EXPECT_EQ(point->value(), 1.5);
    EXPECT_EQ(point->suffix(), " s");
    trigger->setCurrentIndex(trigger->findData("media_reached/percent"));
    EXPECT_EQ(point->maximum(), 100);
    EXPECT_EQ(point->value(), 40);
}

TEST_F(EditorDialog, AStoredTriggerTheChooserLacksIsWrittenBackAsItCame) {
    struct Case {
        const char* stored;
        const char* written;
    };
    const Case cases[] = {
        {R"({"kind":"hologram","strength":3})", R"({"kind":"hologram","strength":3})"},
        {R"({"kind":"media_reached","source":"v","point":"halfway"})",
         R"({"kind":"media_reached","point":"halfway","source":"v"})"},
    };
    for (const Case& c : cases) {
        auto editor = open(QJsonObject{{"id", "r"}, {"name", "Odd"}, {"trigger", object(c.stored)}});
        auto* trigger = control<QComboBox>(*editor, "triggerBox");
        EXPECT_EQ(trigger->currentText(), "Unsupported trigger");
        EXPECT_FALSE(control<QDoubleSpinBox>(*editor, "pointBox")->isVisibleTo(editor.get()));
        EXPECT_EQ(text(editor->rule().value("trigger")), text(object(c.written)));
    }
}

TEST_F(EditorDialog, SaveWaitsForANameAStepAndTheTriggersOwnChoice) {
    auto editor = open({});
    auto* name = control<QLineEdit>(*editor, "ruleName");
    auto* trigger = control<QComboBox>(*editor, "triggerBox");
    QWidget* row = editor->stepRows().first();
    chooseKind(row, "stop");
    name->setText("   ");
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "a blank name";
    name->setText("Ready");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    trigger->setCurrentIndex(trigger->findData("detect"));
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "no detector in the collection";
    trigger->setCurrentIndex(trigger->findData("category_changed"));
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "no category chosen";
    trigger->setCurrentIndex(trigger->findData("manual"));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    auto* onlyIf = control<QCheckBox>(*editor, "onlyIfBox");
    onlyIf->setChecked(true);
    EXPECT_TRUE(editor->saveButton()->isEnabled()) << "a new test is complete";
    onlyIf->setChecked(false);
    EXPECT_FALSE(editor->rule().contains("only_if"));
}

// A trigger's layer (or scene) that is gone is kept and shown, but the core refuses a rule naming
// it: Save stays disabled until another is chosen. A step's gone layer is kept and may be saved.
TEST_F(EditorDialog, ATriggersGoneLayerKeepsSaveDisabledAndAStepsIsKept) {
    const QString gone = "0192f3a0-7a5e-7000-8000-0000000dead0";
    auto editor = open(QJsonObject{
        {"id", "r"},
        {"name", "Gone"},
        {"trigger", QJsonObject{{"kind", "layer_shown"}, {"item", gone}}},
        {"steps", QJsonArray{QJsonObject{{"kind", "set_item_visible"}, {"item", gone}, {"visible", true}}}}});
    auto* layer = control<QComboBox>(*editor, "layerBox");
    EXPECT_EQ(layer->currentText(), "deleted (not available)");
    EXPECT_EQ(editor->rule().value("trigger").toObject().value("item").toString(), gone);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    layer->setCurrentIndex(layer->findData(testing_support::redLayer));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_EQ(editor->rule().value("steps").toArray().first().toObject().value("item").toString(), gone);
}

TEST_F(EditorDialog, ATriggersGoneSceneIsShownAndKeepsSaveDisabled) {
    const QString gone = "0192f3a0-7a5e-7000-8000-0000000dead1";
    auto editor = open(QJsonObject{{"id", "r"},
                                   {"name", "Gone"},
                                   {"trigger", QJsonObject{{"kind", "scene_off_air"}, {"scene", gone}}},
                                   {"steps", QJsonArray{object(R"({"kind":"stop"})")}}});
    auto* scene = control<QComboBox>(*editor, "sceneBox");
    EXPECT_EQ(scene->currentText(), "deleted (not available)");
    EXPECT_EQ(editor->rule().value("trigger").toObject().value("scene").toString(), gone);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    scene->setCurrentIndex(scene->findData(ids.two));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

TEST_F(EditorDialog, TheHotkeyIsWrittenByItsNamesAndReopensAsSaved) {
    const std::pair<QKeyCombination, const char*> keys[] = {
        {Qt::CTRL | Qt::Key_Minus, "Ctrl+Minus"},
        {Qt::CTRL | Qt::Key_Slash, "Ctrl+Slash"},
        {Qt::SHIFT | Qt::Key_Backtab, "Shift+Tab"},
        {Qt::CTRL | Qt::Key_Plus, "Ctrl++"},
        {Qt::META | Qt::SHIFT | Qt::ALT | Qt::Key_F5, "Alt+Shift+Meta+F5"}};
    for (const auto& [combination, expected] : keys) {
        auto editor = open(object(R"({"name":"Keys"})"));
        control<QKeySequenceEdit>(*editor, "hotkeyEdit")->setKeySequence(QKeySequence(combination));
        const QJsonObject rule = editor->rule();
        EXPECT_EQ(rule.value("hotkey").toString(), expected);
        auto reopened = open(rule);
        EXPECT_EQ(reopened->rule().value("hotkey").toString(), expected);
        control<QKeySequenceEdit>(*reopened, "hotkeyEdit")->clear();
        EXPECT_FALSE(reopened->rule().contains("hotkey")) << expected;
    }
}

TEST_F(EditorDialog, AddingAndRemovingRowsChangesTheStepsAndTheCheck) {
    auto editor = open(object(R"({"id":"r","name":"Rows","trigger":{"kind":"manual"},
                                  "steps":[{"kind":"stop"}]})"));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    control<QPushButton>(*editor, "addStep")->click();
    ASSERT_EQ(editor->stepRows().size(), 2);
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "the new step has no layer yet";
    auto* remove = editor->stepRows().last()->findChild<QToolButton*>();
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->toolTip(), "Remove step");
    remove->click();
    EXPECT_EQ(editor->stepRows().size(), 1);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    editor->stepRows().first()->findChild<QToolButton*>()->click();
    EXPECT_TRUE(editor->stepRows().isEmpty());
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "a rule needs a step";
    EXPECT_EQ(text(editor->rule().value("steps")), text(QJsonArray()));
}

// A row moved by its grip's keys (the drag's own way of asking) lands where the move says.
TEST_F(EditorDialog, AStepRowMovedByItsGripTakesItsNewPlace) {
    auto editor = open(object(R"({"id":"r","name":"Order","trigger":{"kind":"manual"},
        "steps":[{"kind":"stop","message":"one"},{"kind":"wait","ms":5},{"kind":"stop","message":"three"}]})"));
    auto* reorder = editor->findChild<DragReorder*>();
    ASSERT_NE(reorder, nullptr);
    ASSERT_TRUE(reorder->moveBy(editor->stepRows().first()->property("tandra.stepId").toString(), 2));
    EXPECT_EQ(text(editor->rule().value("steps")),
              text(object(R"({"s":[{"kind":"wait","ms":5},{"kind":"stop","message":"three"},
                                   {"kind":"stop","message":"one"}]})").value("s")));
}

// Where the core has no global keys the hotkey row says why, and the hotkey is still saved.
TEST(EditorHotkeys, WhereHotkeysCantWorkTheRowSaysWhyAndStillSavesOne) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    CoreClient client;
    testing_support::openTwoScenes(client);
    if (!display.isNull()) qputenv("DISPLAY", display);
    if (!wayland.isNull()) qputenv("WAYLAND_DISPLAY", wayland);
    AutomationEditor editor(client, object(R"({"name":"Keys","hotkey":"Ctrl+Shift+K"})"));
    auto* note = editor.findChild<QLabel*>("Muted");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Hotkeys don't work here: global hotkeys are not available on this system");
    EXPECT_EQ(editor.rule().value("hotkey").toString(), "Ctrl+Shift+K");
}

TEST_F(EditorDialog, BlocksIndentTheirRowsAndAStrayEndKeepsSaveDisabled) {
    auto editor = open(QJsonObject{
        {"name", "Blocks"},
        {"trigger", QJsonObject{{"kind", "manual"}}},
        {"steps", object(R"({"s":[{"kind":"if","when":{"kind":"live"},
            "then":[{"kind":"set_item_visible","item":"0192f3a0-7a5e-7000-8000-00000000d001","visible":true}],
            "otherwise":[{"kind":"set_item_visible","item":"0192f3a0-7a5e-7000-8000-00000000d001","visible":false}]}]})")
                      .value("s")}});
    QList<int> margins;
    QStringList kinds;
    for (QWidget* row : editor->stepRows()) {
        margins.append(row->layout()->contentsMargins().left());
        kinds.append(kindOf(row)->currentData().toString());
    }
    EXPECT_EQ(kinds, QStringList({"if", "show", "else", "hide", "end_if"}));
    EXPECT_EQ(margins, QList<int>({0, 24, 0, 24, 0}));
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    editor->moveStep(editor->stepRows().last()->property("tandra.stepId").toString(), 0);
    EXPECT_EQ(kindOf(editor->stepRows().first())->currentData().toString(), "end_if");
    EXPECT_EQ(editor->stepRows().first()->layout()->contentsMargins().left(), 0);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->moveStep(editor->stepRows().first()->property("tandra.stepId").toString(), 99);
    EXPECT_EQ(kindOf(editor->stepRows().last())->currentData().toString(), "end_if");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

}  // namespace
}  // namespace tandra

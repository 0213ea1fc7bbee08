// The editor and the core's own rule reader on the same rules: a rule the core keeps opens in the
// editor and comes back from it unchanged, and a rule made in the editor and saved through its
// opener is committed by "create_rule", kept as written and reopens as saved; a stored rule goes
// back by "update_rule".

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QSignalSpy>

#include "automation/editor/step_catalogue.h"
#include "automation/editor/tests/editor_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::EditorTest;
using testing_support::object;
using testing_support::text;

using RuleRoundTrip = EditorTest;

QJsonArray storedSteps(const testing_support::TwoScenes& ids) {
    const QString red = testing_support::redLayer;
    const QString blue = testing_support::blueLayer;
    return QJsonArray{
        QJsonObject{{"kind", "set_item_visible"}, {"item", red}, {"visible", false}},
        QJsonObject{{"kind", "switch_scene"}, {"scene", ids.two}},
        QJsonObject{{"kind", "switch_scene"},
                    {"scene", ids.one},
                    {"transition", CoreClient::transitionInfo("fade", 300)}},
        QJsonObject{{"kind", "wait"}, {"ms", 2500}, {"max_ms", 4000}},
        QJsonObject{{"kind", "if"},
                    {"when", object(R"({"kind":"live"})")},
                    {"then", QJsonArray{QJsonObject{
                                 {"kind", "label"},
                                 {"name", "photo"},
                                 {"action", object(R"({"kind":"screenshot","of":{"kind":"program"}})")}}}},
                    {"otherwise", QJsonArray{object(R"({"kind":"stop","message":"done"})")}}},
        QJsonObject{{"kind", "repeat"},
                    {"times", object(R"({"kind":"literal","value":{"type":"number","value":3}})")},
                    {"steps", QJsonArray{object(R"({"kind":"set_variable","name":"x","value":"1"})")}}},
        QJsonObject{{"kind", "for"},
                    {"ms", 1500},
                    {"action", QJsonObject{{"kind", "set_item_visible"}, {"item", blue}, {"visible", true}}}},
        object(R"({"kind":"output","output":"record","to":"on"})"),
        object(R"({"kind":"wait_until","when":{"kind":"live"},"timeout_ms":10000,"on_timeout":"continue"})"),
        QJsonObject{{"kind", "set_item_visible"}, {"item", red}, {"visible", true}},
    };
}

TEST_F(RuleRoundTrip, ARuleTheCoreKeepsOpensAndComesBackUnchanged) {
    const QString id = CoreClient::newId();
    const QJsonObject rule{{"id", id},
                           {"name", "Kept"},
                           {"enabled", true},
                           {"trigger", QJsonObject{{"kind", "layer_shown"}, {"item", testing_support::redLayer}}},
                           {"steps", storedSteps(ids)},
                           {"concurrency", "queue"},
                           {"put_back", true},
                           {"leave_user_changes", false},
                           {"hotkey", "Ctrl+Minus"}};
    QSignalSpy refused(&client, &CoreClient::commitRejected);
    ASSERT_TRUE(client.transact("Rule", QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}}));
    ASSERT_TRUE(refused.isEmpty()) << refused.value(0).value(0).toString().toStdString();
    const QJsonObject kept = saved(id);
    ASSERT_FALSE(kept.isEmpty());

    auto editor = open(kept);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    const QJsonObject back = editor->rule();
    EXPECT_EQ(text(back.value("steps")), text(kept.value("steps")));
    EXPECT_EQ(text(back.value("trigger")), text(kept.value("trigger")));
    for (const char* key : {"id", "name", "concurrency", "put_back", "leave_user_changes", "hotkey"}) {
        EXPECT_EQ(text(back.value(QLatin1String(key))), text(kept.value(QLatin1String(key)))) << key;
    }
}

TEST_F(RuleRoundTrip, ARuleMadeInTheEditorIsCreatedAndReopensAsSaved) {
    QJsonObject written;
    testing_support::whenModal([&written, this](QDialog* dialog) {
        auto* editor = qobject_cast<AutomationEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        editor->findChild<QLineEdit*>("ruleName")->setText("  Made here  ");
        auto* trigger = editor->findChild<QComboBox*>("triggerBox");
        trigger->setCurrentIndex(trigger->findData("layer_hidden"));
        auto* layer = editor->findChild<QComboBox*>("layerBox");
        layer->setCurrentIndex(layer->findData(testing_support::blueLayer));
        editor->findChild<QKeySequenceEdit*>("hotkeyEdit")
            ->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Period));
        QWidget* first = editor->stepRows().first();
        chooseKind(first, "hide");
        field<QComboBox>(first, "layer")->setCurrentIndex(
            field<QComboBox>(first, "layer")->findData(testing_support::redLayer));
        editor->addStep({});
        QWidget* wait = editor->stepRows().last();
        chooseKind(wait, "wait");
        field<QDoubleSpinBox>(wait, "secs")->setValue(0.001);
        editor->addStep({});
        QWidget* scene = editor->stepRows().last();
        chooseKind(scene, "switch_scene");
        field<QComboBox>(scene, "scene")->setCurrentIndex(field<QComboBox>(scene, "scene")->findData(ids.two));
        editor->addStep({});
        QWidget* variable = editor->stepRows().last();
        chooseKind(variable, "set_variable");
        field<QLineEdit>(variable, "varName")->setText(" count ");
        field<QLineEdit>(variable, "value")->setText("{scene}");
        editor->findChild<QCheckBox*>("onlyIfBox")->setChecked(true);
        ASSERT_TRUE(editor->saveButton()->isEnabled());
        written = editor->rule();
        editor->saveButton()->click();
    });
    ASSERT_TRUE(editAutomation(client, {}, nullptr));
    // A new rule's id is made afresh on every read of the dialog: the saved one is found by name.
    QJsonObject kept;
    for (const QJsonValue& rule : client.readers().collection().value("rules").toArray()) {
        if (rule.toObject().value("name").toString() == "Made here") kept = rule.toObject();
    }
    ASSERT_FALSE(kept.isEmpty());
    const QString id = kept.value("id").toString();
    EXPECT_EQ(text(kept.value("trigger")), text(written.value("trigger")));
    EXPECT_EQ(kept.value("hotkey").toString(), "Ctrl+Alt+Period");
    EXPECT_EQ(text(kept.value("steps")),
              text(QJsonArray{
                  QJsonObject{{"kind", "set_item_visible"}, {"item", testing_support::redLayer}, {"visible", false}},
                  object(R"({"kind":"wait","ms":1})"),
                  QJsonObject{{"kind", "switch_scene"}, {"scene", ids.two}},
                  object(R"({"kind":"set_variable","name":"count","value":"{scene}"})")}));
    EXPECT_TRUE(kept.contains("only_if"));

    // "leave_user_changes" is left out: the core keeps it only for triggers that put back.
    auto reopened = open(kept);
    const QJsonObject again = reopened->rule();
    for (const char* key : {"id", "name", "trigger", "steps", "concurrency", "put_back", "hotkey",
                            "only_if"}) {
        EXPECT_EQ(text(again.value(QLatin1String(key))), text(kept.value(QLatin1String(key)))) << key;
    }

    // Saved again, the stored rule is updated in its place.
    testing_support::whenModal([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("ruleName")->setText("Renamed");
        qobject_cast<AutomationEditor*>(dialog)->saveButton()->click();
    });
    const qsizetype rules = client.readers().collection().value("rules").toArray().size();
    ASSERT_TRUE(editAutomation(client, kept, nullptr));
    EXPECT_EQ(saved(id).value("name").toString(), "Renamed");
    EXPECT_EQ(client.readers().collection().value("rules").toArray().size(), rules);
}

// A rule opened with an empty id (a template or an import that wrote "id": "") is a new rule: it
// is given an id of its own and the core creates it.
TEST_F(RuleRoundTrip, ARuleOpenedWithAnEmptyIdIsCreatedAsANewRule) {
    testing_support::whenModal([](QDialog* dialog) {
        auto* editor = qobject_cast<AutomationEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->rule().value("id").toString().isEmpty());
        ASSERT_TRUE(editor->saveButton()->isEnabled());
        editor->saveButton()->click();
    });
    const QJsonObject opened = object(
        R"({"id": "", "name": "From a template", "trigger": {"kind": "manual"},
            "steps": [{"kind": "wait", "ms": 5}]})");
    ASSERT_TRUE(editAutomation(client, opened, nullptr));
    const QJsonArray rules = client.readers().collection().value("rules").toArray();
    ASSERT_EQ(rules.size(), 1);
    const QJsonObject kept = rules.at(0).toObject();
    EXPECT_EQ(kept.value("name").toString(), "From a template");
    EXPECT_EQ(kept.value("id").toString().size(), 36) << "an id of its own";
}

// Each transition the switch step offers is one the core's reader keeps as the editor wrote it.
TEST_F(RuleRoundTrip, EveryTransitionASwitchOffersIsKeptByTheCore) {
    auto editor = open(object(R"({"name":"Switch","trigger":{"kind":"manual"},
                                  "steps":[{"kind":"switch_scene"}]})"));
    QWidget* row = editor->stepRows().first();
    field<QComboBox>(row, "scene")->setCurrentIndex(field<QComboBox>(row, "scene")->findData(ids.two));
    auto* with = field<QComboBox>(row, "with");
    ASSERT_EQ(with->count(), 5) << "the usual one and four built-in kinds";
    for (int entry = 0; entry < with->count(); ++entry) {
        with->setCurrentIndex(entry);
        ASSERT_TRUE(editor->saveButton()->isEnabled());
        const QJsonObject rule = editor->rule();
        QSignalSpy refused(&client, &CoreClient::commitRejected);
        ASSERT_TRUE(client.transact("Rule", QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}}));
        ASSERT_TRUE(refused.isEmpty()) << with->currentText().toStdString() << ": "
                                       << refused.value(0).value(0).toString().toStdString();
        const QJsonObject step = saved(rule.value("id").toString()).value("steps").toArray().first().toObject();
        EXPECT_EQ(text(step), text(rule.value("steps").toArray().first())) << with->currentText().toStdString();
        auto reopened = open(saved(rule.value("id").toString()));
        EXPECT_EQ(field<QComboBox>(reopened->stepRows().first(), "with")->currentIndex(), entry);
    }
    const QJsonObject cut = QJsonDocument::fromJson(with->itemData(2).toString().toUtf8()).object();
    EXPECT_EQ(text(cut), text(CoreClient::transitionInfo("cut", 0)));
}

// Whatever kind a fresh row is given, a rule the editor lets be saved is one the core keeps as
// written: Save is never enabled for a step the core refuses.
TEST_F(RuleRoundTrip, EveryStepKindTheEditorLetsBeSavedIsKeptByTheCore) {
    QStringList kept;
    for (const StepKind& kind : stepKinds()) {
        auto editor = open(object(R"({"name":"Kinds","trigger":{"kind":"manual"}})"));
        QWidget* row = editor->stepRows().first();
        chooseKind(row, kind.key);
        // Each chooser left on nothing takes the first thing the collection offers; names get one.
        for (QComboBox* box : row->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
            if (!box->isVisibleTo(row) || box == kindOf(row) || !box->currentData().toString().isEmpty()) {
                continue;
            }
            for (int entry = 0; entry < box->count(); ++entry) {
                const QString data = box->itemData(entry).toString();
                if (!data.isEmpty() && data != "pick" && data != "tile") {
                    box->setCurrentIndex(entry);
                    break;
                }
            }
        }
        if (auto* name = field<QLineEdit>(row, "varName")) name->setText("count");
        if (auto* target = field<QComboBox>(row, "freezeTarget")) target->setCurrentIndex(1);
        if (!editor->saveButton()->isEnabled()) continue;
        const QJsonObject rule = editor->rule();
        QSignalSpy refused(&client, &CoreClient::commitRejected);
        client.transact("Rule", QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}});
        EXPECT_TRUE(refused.isEmpty()) << kind.key << ": "
                                       << refused.value(0).value(0).toString().toStdString();
        EXPECT_EQ(text(saved(rule.value("id").toString()).value("steps")), text(rule.value("steps")))
            << kind.key;
        kept.append(QLatin1String(kind.key));
    }
    // The layers, scenes and sources of the two scenes fill these at once.
    for (const char* key : {"show", "hide", "switch_scene", "wait", "screenshot", "save_replay",
                            "freeze_still", "output", "wait_transition", "stop", "restart_item",
                            "show_for", "freeze_on", "freeze_toggle", "assign", "set_variable",
                            "toggle_item"}) {
        EXPECT_TRUE(kept.contains(QLatin1String(key))) << key;
    }
}

// Every trigger choice the dialog writes itself, set up as a user would, is kept by the core and
// reopens on the same choice with the same trigger.
TEST_F(RuleRoundTrip, EveryTriggerTheDialogWritesIsKeptAndReopensAsSaved) {
    const QString video = CoreClient::newId();
    QSignalSpy refused(&client, &CoreClient::commitRejected);
    client.transact("Video", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                    {"id", video},
                                                    {"type_id", "tandra.media"},
                                                    {"name", "Clip"},
                                                    {"props", QJsonObject{{"values", QJsonObject()}}}}});
    ASSERT_TRUE(refused.isEmpty()) << refused.value(0).value(0).toString().toStdString();
    struct Case {
        const char* choice;
        std::function<void(AutomationEditor&)> setUp;
    };
    auto choose = [](AutomationEditor& editor, const char* box, const QString& data) {
        auto* chooser = editor.findChild<QComboBox*>(QLatin1String(box));
        chooser->setCurrentIndex(chooser->findData(data));
    };
    const Case cases[] = {
        {"scene_on_air",
         [&](AutomationEditor& editor) {
             choose(editor, "sceneBox", ids.two);
             editor.findChild<QCheckBox*>("stopOffAirBox")->setChecked(true);
         }},
        {"scene_off_air", [&](AutomationEditor& editor) { choose(editor, "sceneBox", ids.one); }},
        {"layer_shown",
         [&](AutomationEditor& editor) { choose(editor, "layerBox", testing_support::blueLayer); }},
        {"media_reached/percent",
         [&](AutomationEditor& editor) {
             choose(editor, "mediaBox", video);
             editor.findChild<QDoubleSpinBox*>("pointBox")->setValue(35);
         }},
        {"media_reached/seconds_left",
         [&](AutomationEditor& editor) {
             choose(editor, "mediaBox", video);
             editor.findChild<QDoubleSpinBox*>("pointBox")->setValue(2.5);
         }},
        {"media_reached/finished", [&](AutomationEditor& editor) { choose(editor, "mediaBox", video); }},
        {"manual", [](AutomationEditor&) {}},
        {"recording", [](AutomationEditor&) {}},
    };
    for (const Case& c : cases) {
        auto editor = open(object(R"({"name":"Triggers","steps":[{"kind":"stop"}]})"));
        auto* trigger = editor->findChild<QComboBox*>("triggerBox");
        trigger->setCurrentIndex(trigger->findData(QLatin1String(c.choice)));
        c.setUp(*editor);
        ASSERT_TRUE(editor->saveButton()->isEnabled()) << c.choice;
        const QJsonObject rule = editor->rule();
        ASSERT_TRUE(client.transact("Rule", QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}}));
        ASSERT_TRUE(refused.isEmpty()) << c.choice << ": " << refused.value(0).value(0).toString().toStdString();
        const QJsonObject kept = saved(rule.value("id").toString());
        EXPECT_EQ(text(kept.value("trigger")), text(rule.value("trigger"))) << c.choice;
        auto reopened = open(kept);
        EXPECT_EQ(reopened->findChild<QComboBox*>("triggerBox")->currentData().toString(), c.choice);
        EXPECT_EQ(text(reopened->rule().value("trigger")), text(rule.value("trigger"))) << c.choice;
    }
}

TEST_F(RuleRoundTrip, ACancelledEditorSendsNothing) {
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    const qint64 revision = client.readers().revision();
    EXPECT_FALSE(editAutomation(client, object(R"({"name":"Never"})"), nullptr));
    EXPECT_EQ(client.readers().revision(), revision);
}

}  // namespace
}  // namespace tandra

// The Automations dock against the real core: its cards and what their switch, Run button and
// menu send, the caption of a run, and the rule its menu opens when the snapshot moved on.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include "automation/editor/automation_editor.h"
#include "automation/panel/automations_panel.h"
#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::menuEntry;
using testing_support::whenModal;
using testing_support::withPopupMenu;

const QString intro = QStringLiteral("0192f3a0-7a5e-7000-8000-0000000ee001");

class AutomationsPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings.path());
        ids = testing_support::openTwoScenes(client);
        ASSERT_NE(client.handle(), nullptr);
    }

    void addRule(const QJsonObject& rule) {
        ASSERT_TRUE(client.transact(
            QStringLiteral("Add"),
            QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}}));
    }

    static QJsonObject manualRule(const QString& id, const QString& name) {
        return QJsonObject{{"id", id},
                           {"name", name},
                           {"enabled", true},
                           {"trigger", QJsonObject{{"kind", "manual"}}},
                           {"hotkey", "Ctrl+Shift+I"},
                           {"imported_from", "touch_portal"},
                           {"steps", QJsonArray{QJsonObject{{"kind", "wait"}, {"ms", 1}}}}};
    }

    QJsonArray rules() const {
        return client.readers().collection().value("rules").toArray();
    }

    QJsonObject rule(const QString& id) const {
        for (const QJsonValue& entry : rules()) {
            if (entry.toObject().value("id").toString() == id) return entry.toObject();
        }
        return {};
    }

    // The cards the panel shows now (those it let go of are deleted first).
    QList<QFrame*> cards(AutomationsPanel& panel) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel.findChildren<QFrame*>(QStringLiteral("FilterCard"));
    }

    static QToolButton* button(QFrame* card, const QString& text) {
        for (QToolButton* b : card->findChildren<QToolButton*>()) {
            if (b->text() == text) return b;
        }
        return nullptr;
    }

    // Opens the card's menu and picks the entry with that text.
    static void pick(QFrame* card, const QString& entry) {
        QToolButton* more = button(card, QStringLiteral("\u22ef"));
        ASSERT_NE(more, nullptr);
        ASSERT_TRUE(withPopupMenu([&] { more->click(); },
                                  [&](QMenu* menu) {
                                      QAction* action = menuEntry(menu, entry);
                                      ASSERT_NE(action, nullptr) << entry.toStdString();
                                      action->trigger();
                                  }));
    }

    QTemporaryDir settings;
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(AutomationsPanelTest, TheSwitchAndDeleteSendTheirEditsAtOnce) {
    addRule(manualRule(intro, "Intro"));
    AutomationsPanel panel(client);
    ASSERT_EQ(cards(panel).size(), 1);
    auto* toggle = cards(panel).front()->findChild<QCheckBox*>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    toggle->setChecked(false);
    EXPECT_FALSE(rule(intro).value("enabled").toBool(true));
    EXPECT_EQ(client.undoLabel(), "Turn automation off");
    ASSERT_EQ(cards(panel).size(), 1) << "the card is made again with its switch off";
    EXPECT_FALSE(cards(panel).front()->findChild<QCheckBox*>()->isChecked());

    pick(cards(panel).front(), QStringLiteral("Delete"));
    EXPECT_TRUE(rules().isEmpty()) << "deleted without a question";
    EXPECT_EQ(client.undoLabel(), "Delete automation");
    EXPECT_TRUE(cards(panel).isEmpty());
    auto* empty = panel.findChild<QLabel*>(QStringLiteral("EmptyState"));
    ASSERT_NE(empty, nullptr);
    client.undo();
    EXPECT_EQ(cards(panel).size(), 1) << "the delete is undone like any edit";
}

TEST_F(AutomationsPanelTest, RunShowsTheRunInTheCaption) {
    addRule(manualRule(intro, "Intro"));
    ASSERT_EQ(core_automation_start(client.handle()), 1);
    AutomationsPanel panel(client);
    auto* caption = cards(panel).front()->findChild<QLabel*>(QStringLiteral("Caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Hasn't run yet");
    button(cards(panel).front(), QStringLiteral("Run"))->click();
    EXPECT_TRUE(eventually([&] { return caption->text() == QString::fromUtf8("Ran just now \u00b7 Run button"); }))
        << caption->text().toStdString();

    QString refused;
    QObject::connect(&client, &CoreClient::commitRejected,
                     [&refused](const QString& message) { refused = message; });
    core_automation_stop(client.handle());
    button(cards(panel).front(), QStringLiteral("Run"))->click();
    EXPECT_EQ(refused, "automations are stopped");
}

TEST_F(AutomationsPanelTest, DuplicateOpensANewCopyAndCancelSendsNothing) {
    addRule(manualRule(intro, "Intro"));
    AutomationsPanel panel(client);
    const QString before = client.undoLabel();
    QString title, name, hotkey;
    whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        name = dialog->findChild<QLineEdit*>(QStringLiteral("ruleName"))->text();
        hotkey = dialog->findChild<QKeySequenceEdit*>(QStringLiteral("hotkeyEdit"))
                     ->keySequence()
                     .toString();
        dialog->reject();
    });
    pick(cards(panel).front(), QStringLiteral("Duplicate\u2026"));
    EXPECT_EQ(title, "New automation") << "the copy has no id";
    EXPECT_EQ(name, "Intro (copy)");
    EXPECT_EQ(hotkey, "") << "a copy doesn't take the hotkey";
    EXPECT_EQ(rules().size(), 1);
    EXPECT_EQ(client.undoLabel(), before);
}

TEST_F(AutomationsPanelTest, EditOpensTheRuleAsItIsNowNotAsTheCardWasBuilt) {
    addRule(manualRule(intro, "Intro"));
    AutomationsPanel panel(client);
    QPointer<QCheckBox> toggle = cards(panel).front()->findChild<QCheckBox*>();
    QJsonObject renamed = rule(intro);
    renamed["name"] = "Renamed";
    renamed["concurrency"] = "parallel";
    ASSERT_TRUE(client.transact("Rename", QJsonArray{QJsonObject{{"cmd", "update_rule"},
                                                                 {"rule", renamed}}}));
    ASSERT_EQ(cards(panel).size(), 1);
    EXPECT_FALSE(toggle.isNull()) << "a new name changes no sentence: the card stays";

    QString name;
    whenModal([&](QDialog* dialog) {
        name = dialog->findChild<QLineEdit*>(QStringLiteral("ruleName"))->text();
        dialog->reject();
    });
    pick(cards(panel).front(), QStringLiteral("Edit\u2026"));
    EXPECT_EQ(name, "Renamed");
}

TEST_F(AutomationsPanelTest, ARuleTheCoreRefusesOpensAgainAsEdited) {
    addRule(manualRule(intro, "Intro"));
    AutomationsPanel panel(client);
    QStringList names;
    int shown = 0;
    whenModal(
        [&](QDialog* dialog) {
            ++shown;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("ruleName"));
            names << name->text();
            if (shown == 1) {
                name->setText("Typed");
                // The rule goes while it is edited: the core refuses the update.
                client.transact("Gone", QJsonArray{QJsonObject{{"cmd", "delete_rule"},
                                                               {"id", intro}}});
                static_cast<AutomationEditor*>(dialog)->saveButton()->click();
            } else {
                dialog->reject();
            }
        },
        [&] { return shown == 2; });
    pick(cards(panel).front(), QStringLiteral("Edit\u2026"));
    EXPECT_EQ(names, QStringList({"Intro", "Typed"}));
}

TEST_F(AutomationsPanelTest, NamesShowAsTextInTheSentence) {
    ASSERT_TRUE(client.transact("Name", QJsonArray{QJsonObject{{"cmd", "rename"},
                                                               {"id", ids.one},
                                                               {"name", "A<B&C"}}}));
    addRule(QJsonObject{{"id", intro},
                        {"name", "On air"},
                        {"enabled", true},
                        {"trigger", QJsonObject{{"kind", "scene_on_air"}, {"scene", ids.one}}},
                        {"steps", QJsonArray{QJsonObject{{"kind", "wait"}, {"ms", 1000}}}}});
    AutomationsPanel panel(client);
    auto* sentence = cards(panel).front()->findChild<QLabel*>(QStringLiteral("Sentence"));
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->textFormat(), Qt::RichText);
    EXPECT_EQ(sentence->text(), "When <b>A&lt;B&amp;C</b> goes on air: wait 1 s");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// A destination is named from the saved platforms and then the saved WHIP destinations, the
// last match winning.
TEST_F(AutomationsPanelTest, AnOutputTriggerNamesItsSavedWhipDestination) {
    QSettings().setValue(
        "destinations/platforms",
        QByteArray(R"([{"id":"both","name":"Platform"},{"id":"p","name":"Twitch"}])"));
    QSettings().setValue(
        "destinations/whip",
        QByteArray(R"([{"id":"w","name":"Studio B"},{"id":"both","name":"A<B"}])"));
    const struct {
        const char* destination;
        const char* sentence;
    } cases[] = {
        {"w", "When <b>Studio B</b> goes live: wait 1 ms"},
        {"p", "When <b>Twitch</b> goes live: wait 1 ms"},
        {"both", "When <b>A&lt;B</b> goes live: wait 1 ms"},
        {"gone", "When <b>an unavailable destination</b> goes live: wait 1 ms"},
    };
    for (const auto& c : cases) {
        QJsonObject rule = manualRule(intro, "Intro");
        rule.insert("trigger", QJsonObject{{"kind", "output_state"},
                                           {"destination", c.destination},
                                           {"event", "live"}});
        EXPECT_EQ(AutomationsPanel::sentence(client, rule), QString::fromUtf8(c.sentence))
            << c.destination;
    }
}

}  // namespace
}  // namespace tandra

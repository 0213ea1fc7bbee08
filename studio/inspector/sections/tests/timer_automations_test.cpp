// A timer's hotkeys menu and the automations it proposes: the rule of each action, the editor
// that completes it, and the rule created only when the user accepts.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/sections/timer_automations.h"
#include "inspector/sections/timer_section.h"
#include "inspector/tests/inspector_fixture.h"

namespace tandra {
namespace {

const QString subathon = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f9");

class TimerAutomations : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact("Timer", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                    {"id", subathon},
                                                                    {"type_id", "tandra.timer"},
                                                                    {"name", "Subathon"}}}));
    }
    void TearDown() override { timers::setAutomationEditor({}); }
    CoreClient client;
};

TEST_F(TimerAutomations, EachActionProposesItsRule) {
    EXPECT_EQ(
        timers::proposedRule(client, subathon, "toggle", 0, false),
        (QJsonObject{{"name", "Subathon: start or pause"},
                     {"enabled", true},
                     {"trigger", QJsonObject{{"kind", "manual"}}},
                     {"steps", QJsonArray{QJsonObject{
                                   {"kind", "timer"}, {"source", subathon}, {"op", "toggle"}}}},
                     {"concurrency", "queue"}}));
    const QJsonObject redeem = timers::proposedRule(client, subathon, "add", 300000, true);
    EXPECT_EQ(redeem.value("name").toString(), "Subathon: add 5 minutes");
    EXPECT_EQ(redeem.value("trigger").toObject(),
              (QJsonObject{{"kind", "chat"}, {"event", "redemption"}, {"platform", "orbisk"}}));
    EXPECT_EQ(redeem.value("steps").toArray().first().toObject().value("ms").toInteger(), 300000);
    EXPECT_EQ(timers::proposedRule(client, subathon, "remove", 1000, false).value("name"),
              "Subathon: take off 1 second");
    EXPECT_EQ(timers::proposedRule(client, subathon, "reset", 0, false).value("name"),
              "Subathon: reset");
}

TEST_F(TimerAutomations, TheMenuOffersHotkeysAndARedemptionForAtLeastASecond) {
    TimerSection section(client, subathon);
    EXPECT_EQ(section.hotkeysButton()->property("menuButton").toBool(), true);
    EXPECT_EQ(section.hotkeysButton()->popupMode(), QToolButton::InstantPopup);
    section.fillHotkeyMenu();
    QStringList texts;
    for (QAction* action : section.hotkeysMenu()->actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts, (QStringList{"Hotkey to start or pause…", "Hotkey to reset…",
                                  "Hotkey to add 5 minutes…", "Hotkey to take off 5 minutes…", "-",
                                  "When a channel point reward is redeemed, add 5 minutes…"}));
}

TEST_F(TimerAutomations, AnAcceptedRuleIsCreatedAndACancelledOneIsNot) {
    QJsonObject seen;
    bool focused = false;
    std::optional<QJsonObject> answer;
    timers::setAutomationEditor([&](const QJsonObject& proposed, bool focusHotkey, QWidget*) {
        seen = proposed;
        focused = focusHotkey;
        return answer;
    });
    QSignalSpy sent(&client, &CoreClient::committed);
    timers::makeAutomation(client, subathon, "toggle", 0, false, nullptr);
    EXPECT_TRUE(focused);
    EXPECT_EQ(seen.value("name").toString(), "Subathon: start or pause");
    EXPECT_EQ(sent.count(), 0);
    answer = seen;
    QSignalSpy refused(&client, &CoreClient::commitRejected);
    timers::makeAutomation(client, subathon, "add", 60000, true, nullptr);
    EXPECT_FALSE(focused);
    ASSERT_EQ(sent.count(), 1) << (refused.isEmpty()
                                       ? std::string()
                                       : refused.first().at(0).toString().toStdString());
    const QJsonObject command = sent.last().at(0).toJsonArray().first().toObject();
    EXPECT_EQ(command.value("cmd").toString(), "create_rule");
    EXPECT_EQ(command.value("rule").toObject().value("name").toString(),
              "Subathon: start or pause");
    EXPECT_EQ(client.undoLabel(), "New automation");
}

TEST_F(TimerAutomations, WithoutAnEditorNothingIsSentAndItSaysSo) {
    QSignalSpy sent(&client, &CoreClient::committed);
    QSignalSpy notices(&client, &CoreClient::notice);
    timers::makeAutomation(client, subathon, "reset", 0, false, nullptr);
    EXPECT_EQ(sent.count(), 0);
    ASSERT_EQ(notices.count(), 1);
}

}  // namespace
}  // namespace tandra

// The screenshot hotkey over the real core (a collection in memory): finding a target's
// automation, the entry's text, and setting the hotkey as a new automation, then editing it.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QMenu>
#include <QPushButton>

#include "core/core_client.h"
#include "settings/screenshot_hotkey.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

const QJsonObject program{{"kind", "program"}};

QJsonObject ruleWith(const QJsonArray& steps, const QString& hotkey, const QString& name) {
    QJsonObject rule{{"name", name}, {"steps", steps}};
    if (!hotkey.isEmpty()) {
        rule.insert("hotkey", hotkey);
    }
    return rule;
}

TEST(ScreenshotHotkey, FindsTheTargetsAutomationPreferringOneWithAHotkey) {
    const QJsonObject shot{{"kind", "screenshot"}, {"of", program}};
    const QJsonObject scene{{"kind", "screenshot"}, {"of", QJsonObject{{"kind", "scene"}, {"scene", "s"}}}};
    const QJsonArray rules{
        ruleWith({shot, shot}, "Ctrl+F1", "two steps"),
        ruleWith({scene}, "Ctrl+F2", "another target"),
        ruleWith({QJsonObject{{"kind", "screenshot"}, {"of", program}, {"folder", "/x"}}}, "Ctrl+F3",
                 "an extra member"),
        ruleWith({shot}, QString(), "first, no hotkey"),
        ruleWith({QJsonObject{{"kind", "label"}, {"action", shot}}}, "Ctrl+F9", "labelled"),
    };
    EXPECT_EQ(screenshots::findRule(rules, program).value("name"), "labelled");
    EXPECT_EQ(screenshots::findRule(QJsonArray{rules[3]}, program).value("name"), "first, no hotkey");
    EXPECT_TRUE(screenshots::findRule(QJsonArray{rules[0], rules[2]}, program).isEmpty());
    EXPECT_EQ(screenshots::hotkeyActionText("Screenshot hotkey", ""), "Screenshot hotkey…");
    EXPECT_EQ(screenshots::hotkeyActionText("Screenshot hotkey", "Ctrl+F9"),
              "Screenshot hotkey (Ctrl+F9)…");
    EXPECT_EQ(screenshots::newRule(program, "Screenshot (program)"),
              QJsonObject({{"name", "Screenshot (program)"},
                           {"enabled", true},
                           {"trigger", QJsonObject{{"kind", "manual"}}},
                           {"steps", QJsonArray{shot}},
                           {"concurrency", "queue"}}));
}

TEST(ScreenshotHotkey, SettingItMakesTheAutomationThenEditsIt) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const auto entryText = [&] {
        QMenu menu;
        screenshots::addHotkeyAction(&menu, client, program, "Screenshot hotkey",
                                     "Screenshot (program)", nullptr);
        return menu.actions().value(0) ? menu.actions()[0]->text() : QString();
    };
    EXPECT_EQ(entryText(), "Screenshot hotkey…");

    // Cancelled: nothing is made.
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(screenshots::setHotkey(client, program, "Screenshot (program)", nullptr));
    EXPECT_TRUE(screenshots::findRule(client.readers().collection().value("rules").toArray(), program)
                    .isEmpty());

    const auto typeHotkey = [](const char* keys) {
        testing_support::whenModal([keys](QDialog* dialog) {
            auto* edit = dialog->findChild<QKeySequenceEdit*>("HotkeyEdit");
            ASSERT_NE(edit, nullptr);
            edit->setKeySequence(QKeySequence(QString::fromLatin1(keys)));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    };
    typeHotkey("Ctrl+F9");
    ASSERT_TRUE(screenshots::setHotkey(client, program, "Screenshot (program)", nullptr));
    const QJsonObject made =
        screenshots::findRule(client.readers().collection().value("rules").toArray(), program);
    EXPECT_EQ(made.value("name"), "Screenshot (program)");
    EXPECT_EQ(made.value("hotkey"), "Ctrl+F9");
    EXPECT_EQ(client.undoLabel(), "New automation");
    EXPECT_EQ(entryText(), "Screenshot hotkey (Ctrl+F9)…");

    typeHotkey("Alt+F10");
    ASSERT_TRUE(screenshots::setHotkey(client, program, "Screenshot (program)", nullptr));
    const QJsonArray rules = client.readers().collection().value("rules").toArray();
    EXPECT_EQ(rules.size(), 1) << "the same automation, edited";
    EXPECT_EQ(screenshots::findRule(rules, program).value("hotkey"), "Alt+F10");
    EXPECT_EQ(client.undoLabel(), "Edit automation");
}

}  // namespace
}  // namespace tandra

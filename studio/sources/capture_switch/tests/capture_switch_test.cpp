// The "Capture" menu's rows from a target list and the commands a choice sends, as tables; the
// submenu over the real core with kept lists of its own.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QMenu>
#include <QMessageBox>

#include "capture/capture_lists.h"
#include "core/core_client.h"
#include "sources/capture_switch/capture_switch.h"
#include "sources/capture_switch/capture_switch_menu.h"
#include "sources/typed_values.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/fake_permissions.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra::capture {
namespace {

QStringList texts(const QList<MenuEntry>& rows) {
    QStringList out;
    for (const MenuEntry& row : rows) {
        out.append(row.text);
    }
    return out;
}

QJsonObject window(const char* id, const char* group, const char* title, const char* exe,
                   bool missing = false, bool current = false) {
    return {{"id", id}, {"group", group}, {"title", title}, {"exe", exe},
            {"missing", missing}, {"current", current}};
}

TEST(CaptureSwitch, AGameCaptureListsTheFrontGameThenGamesThenOtherWindows) {
    const QJsonObject list{
        {"kind", "game"},
        {"targets", QJsonArray{QJsonObject{{"id", "@front"}, {"group", "front"}, {"current", true}},
                               window("Old#3Agame:x:y", "games", "", "", true),
                               window("Racer:r:racer", "games", "Racer", "racer"),
                               window("Notes:n:notes", "windows", "Notes & Co", "")}}};
    const QList<MenuEntry> rows = menuEntries(list);
    EXPECT_EQ(texts(rows), (QStringList{"Whichever game is in front", "Old:game (not open)", "Games",
                                        "Racer  \u00B7  racer", "Other windows", "Notes & Co",
                                        "Pick another\u2026"}));
    EXPECT_TRUE(rows[0].current);
    EXPECT_EQ(rows[2].kind, static_cast<int>(MenuEntry::Heading));
    EXPECT_EQ(rows.last().kind, static_cast<int>(MenuEntry::PickAnother));
    const QJsonObject onlyFront{
        {"kind", "game"}, {"targets", QJsonArray{QJsonObject{{"id", "@front"}, {"group", "front"}}}}};
    EXPECT_EQ(texts(menuEntries(onlyFront)),
              (QStringList{"Whichever game is in front", "No windows to capture", "Pick another\u2026"}));
}

TEST(CaptureSwitch, DisplaysShowSizeAndPlaceAndNoHeadings) {
    const QJsonObject list{
        {"kind", "display"},
        {"targets", QJsonArray{QJsonObject{{"id", "HDMI-1"}, {"group", "displays"}, {"display", "Wide"},
                                           {"width", 1920}, {"height", 1080}, {"position", "top left"},
                                           {"primary", true}},
                               QJsonObject{{"id", "DP-2"}, {"group", "displays"}, {"display", "Side"},
                                           {"width", 0}, {"height", 1080}, {"position", "aside"}},
                               QJsonObject{{"id", "DP-9"}, {"group", "displays"}, {"missing", true}}}}};
    const QList<MenuEntry> rows = menuEntries(list);
    EXPECT_EQ(texts(rows), (QStringList{"Wide \u00B7 1920\u00D71080 \u00B7 top left", "Side \u00B7 aside",
                                        "DP-9 (not connected)"}));
    EXPECT_EQ(rows[0].detail, QStringLiteral("The main display"));
    EXPECT_EQ(texts(menuEntries({{"kind", "display"}, {"targets", QJsonArray{}}})),
              QStringList{"No displays found"});
}

TEST(CaptureSwitch, TheDesktopsDialogIsOfferedAloneWhereItChooses) {
    const QList<MenuEntry> rows = menuEntries(
        {{"kind", "window"}, {"chooser", "system"}, {"targets", QJsonArray{QJsonObject{{"id", "@choose"}}}}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].kind, static_cast<int>(MenuEntry::ChooseAgain));
    EXPECT_TRUE(rows[0].detail.endsWith("pick another window there"));
    const QList<MenuEntry> game = menuEntries(
        {{"kind", "game"}, {"chooser", "system"},
         {"targets", QJsonArray{window("A:a:a", "games", "A", "a"), window("B:b:b", "windows", "B", "")}}});
    EXPECT_TRUE(texts(game).contains("Other windows (XWayland)"));
}

TEST(CaptureSwitch, ChoicesBecomeTheCommandsOfTheirCaptureType) {
    const QJsonObject game{{"id", "g"}, {"type_id", "tandra.game_capture"},
                           {"props", QJsonObject{{"values", QJsonObject{{"pick", typedInt(2)}}}}}};
    Change front = switchCommands(game, "@front");
    EXPECT_EQ(front.label, QStringLiteral("Capture whichever game is in front"));
    ASSERT_EQ(front.commands.size(), 2);
    EXPECT_EQ(front.commands[0].toObject().value("key").toString(), QStringLiteral("capture_mode"));
    EXPECT_EQ(front.commands[1].toObject().value("value").toObject(), typedText(QString()));
    EXPECT_EQ(switchCommands(game, "@choose").commands[0].toObject().value("value").toObject(), typedInt(3));
    const Change display = switchCommands({{"id", "d"}, {"type_id", "tandra.display_capture"}}, "DP-2");
    EXPECT_EQ(display.label, QStringLiteral("Display"));
    EXPECT_EQ(display.commands[0].toObject(), setPropertyCommand("d", "display", typedText("DP-2")));
    EXPECT_EQ(switchCommands({{"id", "w"}, {"type_id", "tandra.window_capture"}}, "T:c:e").commands.size(), 1);
    EXPECT_EQ(positionLabel("bottom right"), QStringLiteral("bottom right"));
    EXPECT_EQ(positionLabel("elsewhere"), QStringLiteral("elsewhere"));
}

TEST(CaptureSwitchMenu, TheSubmenuSwitchesTheDisplayAsOneStep) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QString source = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0d1");
    ASSERT_TRUE(client.transact(
        "Add", QJsonArray{QJsonObject{{"cmd", "create_source"}, {"id", source},
                                      {"type_id", "tandra.display_capture"}, {"name", "Screen"},
                                      {"props", QJsonObject{{"values", QJsonObject{{"display", typedText("A")}}}}}}}));
    ListSources sources;
    sources.displays = [] {
        return QJsonArray{QJsonObject{{"id", "A"}, {"name", "Left"}, {"width", 800}, {"height", 600}},
                          QJsonObject{{"id", "B"}, {"name", "Right"}, {"width", 800}, {"height", 600}}};
    };
    sources.windows = [] { return QJsonArray{}; };
    sources.chooser = [] { return 0; };
    CaptureLists::instance().setSources(sources, true);
    QMenu layerMenu;
    EXPECT_EQ(addSwitchMenu(&layerMenu, client, testing_support::redSource, "layer", nullptr), nullptr);
    QMenu* submenu = addSwitchMenu(&layerMenu, client, source, "layer", nullptr);
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->objectName(), QStringLiteral("CaptureSwitchMenu"));
    CaptureLists::instance().refresh();
    ASSERT_TRUE(testing_support::eventually([] { return CaptureLists::instance().isLoaded(); }));
    fill(submenu, client, source, "layer", nullptr);
    QAction* right = nullptr;
    for (QAction* action : submenu->actions()) {
        if (action->data().toString() == "B") {
            right = action;
        }
        if (action->data().toString() == "A") {
            EXPECT_TRUE(action->isChecked());
        }
    }
    ASSERT_NE(right, nullptr);
    right->trigger();
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Display"));
    EXPECT_EQ(client.readers().source(source).value("props").toObject().value("values").toObject()
                  .value("display").toObject().value("v").toString(), QStringLiteral("B"));
    CaptureLists::instance().setSources(ListSources::system(), false);
}

TEST(CaptureSwitchMenu, WithoutTheScreenPermissionTheMenuAsksForIt) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QString source = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0d2");
    ASSERT_TRUE(client.transact(
        "Add", QJsonArray{QJsonObject{{"cmd", "create_source"}, {"id", source},
                                      {"type_id", "tandra.window_capture"}, {"name", "Editor"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}}}}));
    testing_support::FakePermissions fake(0);
    fake.set(permissions::Screen, permissions::NotYet);
    CaptureLists::instance().setSources(ListSources::system(), false);
    QWidget owner;
    QMenu submenu;
    fill(&submenu, client, source, "layer", &owner);
    ASSERT_EQ(submenu.actions().size(), 1);
    QAction* allow = submenu.actions().first();
    EXPECT_EQ(allow->text(), QString::fromUtf8("Allow screen recording…"));
    QString asked;
    testing_support::whenModal([&asked](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        asked = box != nullptr ? box->windowTitle() + " / " + box->text() : QString();
        for (QAbstractButton* button : box != nullptr ? box->buttons() : QList<QAbstractButton*>()) {
            if (button->text() == "Not now") {
                button->click();
                return;
            }
        }
        dialog->reject();
    });
    allow->trigger();
    EXPECT_EQ(asked, "Screen and app audio / Tandra Studio needs your OK for this.");
    EXPECT_FALSE(CaptureLists::instance().isLoaded()) << "nothing was listed";
}

}  // namespace
}  // namespace tandra::capture

// The chat overlay section over a client in memory: what a new overlay shows on a 1080-line
// canvas, lengths in pixels of the reference height, what each control sends, a chat theme's name
// emptied by a look edit, name colours and platforms, and the inspector building it.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/chat_overlay/chat_overlay_section.h"
#include "inspector/sections/chat_overlay/tests/chat_overlay_fixture.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"
#include "testing/scratch_settings.h"
#include "widgets/font_catalog.h"
#include "widgets/font_picker.h"
#include "widgets/preset_spin_box.h"
#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

using testing_support::chat;
using testing_support::chatLayer;
using testing_support::ChatOverlayTest;
using testing_support::setCommand;

TEST_F(ChatOverlayTest, ANewOverlayShowsItsDefaultsInPixels) {
    ChatOverlaySection section(client, chat);
    ASSERT_DOUBLE_EQ(section.referenceHeight(), 1080);
    EXPECT_DOUBLE_EQ(section.boxWidth()->value(), 540);
    EXPECT_DOUBLE_EQ(section.boxHeight()->value(), 810);
    EXPECT_DOUBLE_EQ(section.textSize()->value(), 28);
    EXPECT_DOUBLE_EQ(section.radiusSpin()->value(), 13);
    EXPECT_DOUBLE_EQ(section.gapSpin()->value(), 8);
    EXPECT_EQ(section.fadeSpin()->text(), "Stay");
    EXPECT_EQ(section.countSpin()->text(), "As many as fit");
    EXPECT_EQ(section.emoteCombo()->currentText(), "Medium");
    EXPECT_EQ(section.badgesCombo()->currentText(), "Compact");
    EXPECT_EQ(section.weightCombo()->currentText(), "Medium");
    EXPECT_EQ(section.orderCombo()->currentText(), "Newest at the bottom");
    EXPECT_EQ(section.alignCombo()->currentText(), "Left");
    EXPECT_EQ(section.entranceCombo()->currentText(), "Slide in");
    EXPECT_EQ(section.fontPicker()->family(), "Inter");
    for (const char* key : {"show_chat", "show_events", "show_platform", "show_pronouns",
                            "show_featured", "hide_commands"}) {
        EXPECT_TRUE(section.showSwitch(key)->isChecked()) << key;
    }
    EXPECT_FALSE(section.showSwitch("hide_bots")->isChecked());
    for (const char* key : {"orbisk", "owncast", "rumble"}) {
        EXPECT_TRUE(section.platform(key)->isChecked()) << key;
    }
    EXPECT_EQ(section.roleButton("mod_color")->toolTip(), "Their own colors");
}

TEST_F(ChatOverlayTest, TheBoxGoesOutAsFractionsInOneUndoStep) {
    ChatOverlaySection section(client, chat);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.boxWidth()->setValue(960);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("size", typedVec2(960.0 / 1080, 810.0 / 1080))});
    EXPECT_EQ(client.undoLabel(), "Chat box size");
    section.boxHeight()->setValue(700);
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(stored("size").isUndefined());
}

TEST_F(ChatOverlayTest, StoredValuesShowHeldToTheirControls) {
    store("text_size", typedFloat(0.5));
    store("weight", typedFloat(650));
    store("emote_size", typedFloat(1.4));
    store("show_roles", typedBool(false));
    QSignalSpy sent(&client, &CoreClient::committed);
    ChatOverlaySection section(client, chat);
    EXPECT_DOUBLE_EQ(section.textSize()->value(), 400);
    EXPECT_EQ(section.weightCombo()->currentText(), "Regular");
    EXPECT_EQ(section.emoteCombo()->currentText(), "Medium");
    EXPECT_EQ(section.badgesCombo()->currentText(), "None");
    store("emote_size", typedFloat(3));
    store("weight", typedFloat(700));
    store("badges", typedEnum("all"));
    sent.clear();
    section.refresh();
    EXPECT_EQ(section.emoteCombo()->currentText(), "Huge");
    EXPECT_EQ(section.weightCombo()->currentText(), "Bold");
    EXPECT_EQ(section.badgesCombo()->currentText(), "All");
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(ChatOverlayTest, ALookEditEmptiesTheThemeNameInTheSameStep) {
    store("theme", typedText("Neon"));
    ChatOverlaySection section(client, chat);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.emoteCombo()->setCurrentIndex(2);
    emit section.emoteCombo()->activated(2);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("emote_size", typedFloat(1.6)),
                          setCommand("theme", typedText(""))}));
    EXPECT_EQ(client.undoLabel(), "Emote size");
    emit section.emoteCombo()->activated(2);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("emote_size", typedFloat(1.6))});
}

TEST_F(ChatOverlayTest, SwitchesPlatformsAndNameColoursSend) {
    store("hide_platforms", typedText("rumble,,orbisk"));
    store("theme", typedText("Neon"));
    ChatOverlaySection section(client, chat);
    EXPECT_FALSE(section.platform("orbisk")->isChecked());
    EXPECT_TRUE(section.platform("owncast")->isChecked());
    EXPECT_FALSE(section.platform("rumble")->isChecked());
    section.platform("orbisk")->click();
    EXPECT_EQ(stored("hide_platforms").toString(), "rumble");
    EXPECT_EQ(client.undoLabel(), "Chat overlay platforms");
    EXPECT_EQ(stored("theme").toString(), "Neon");
    section.showSwitch("hide_bots")->click();
    EXPECT_EQ(stored("hide_bots").toBool(), true);
    EXPECT_EQ(client.undoLabel(), "Hide bots: on");
    store("mod_color", typedColor(Qt::green));
    store("theme", typedText("Neon"));
    section.refresh();
    EXPECT_EQ(section.roleButton("mod_color")->toolTip(),
              "Click to change or use their own colors");
    section.resetRoleColor("mod_color", "Mod");
    EXPECT_TRUE(stored("mod_color").isUndefined());
    EXPECT_EQ(client.undoLabel(), "Mod name color");
    EXPECT_EQ(stored("theme").toString(), "Neon");
}

TEST_F(ChatOverlayTest, AFontPickedGoesOutAsTheFamily) {
    FontCatalog::instance().setFamiliesForTest({"Inter", "Rialto"});
    ChatOverlaySection section(client, chat);
    section.fontPicker()->openPopup();
    ASSERT_NE(section.fontPicker()->popup(), nullptr);
    emit section.fontPicker()->popup()->chosen("Rialto");
    EXPECT_EQ(stored("font_family").toString(), "Rialto");
    EXPECT_EQ(client.undoLabel(), "Chat font");
    section.fontPicker()->popup()->close();
}

TEST_F(ChatOverlayTest, TheInspectorBuildsItForAChatLayer) {
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, chatLayer, chat, 5, {0, 0}, 1));
    InspectorPanel panel(client);
    panel.showItem(chatLayer);
    ASSERT_NE(panel.sections().chatOverlay(), nullptr);
}

}  // namespace
}  // namespace tandra

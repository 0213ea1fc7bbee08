// The chat overlay's Theme and Look rows: built-in themes applied in one step, the theme name the
// row shows, saving, deleting, exporting and importing chat themes, and the three looks.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/sections/chat_overlay/chat_overlay_section.h"
#include "inspector/sections/chat_overlay/chat_themes_built_in.h"
#include "inspector/sections/chat_overlay/tests/chat_overlay_fixture.h"
#include "looks/chat_theme_file.h"
#include "looks/chat_theme_store.h"
#include "sources/typed_values.h"
#include "testing/qt_eventually.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::ChatOverlayTest;
using testing_support::setCommand;

QStringList keysOf(const QJsonArray& commands) {
    QStringList keys;
    for (const QJsonValue& command : commands) {
        keys.append(command.toObject().value("key").toString());
    }
    return keys;
}

void choose(QComboBox* box, const QString& text) {
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
    emit box->activated(at);
}

TEST_F(ChatOverlayTest, ABuiltInThemeIsAppliedInOneStepWithItsName) {
    ChatOverlaySection section(client, testing_support::chat);
    QStringList names;
    for (const ChatTheme& theme : builtInChatThemes()) {
        names.append(theme.first);
    }
    EXPECT_EQ(names, (QStringList{"Bubbles", "Over gameplay", "Panel", "Big and bold", "Alerts",
                                  "Minimal"}));
    QSignalSpy sent(&client, &CoreClient::committed);
    choose(section.themeCombo(), "Minimal");
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(keysOf(sent.last().at(0).toJsonArray()),
              (QStringList{"badges", "color", "entrance", "fade_after", "gap", "look",
                           "show_platform", "show_pronouns", "show_roles", "text_size", "weight",
                           "theme"}));
    EXPECT_EQ(client.undoLabel(), "Chat theme: Minimal");
    section.refresh();
    EXPECT_EQ(section.themeCombo()->currentText(), "Minimal");

    choose(section.themeCombo(), "Panel");
    EXPECT_TRUE(stored("background").isObject());
    choose(section.themeCombo(), "Over gameplay");
    EXPECT_DOUBLE_EQ(stored("radius").toDouble(), 0.016);
    EXPECT_EQ(stored("look").toString(), "lines");
    section.refresh();
    EXPECT_TRUE(section.lookButton("lines")->isChecked());
    EXPECT_FALSE(section.bubbleColorButton()->isEnabled());

    // Custom sends nothing; a look edit empties the name and the row falls back to it.
    const int before = static_cast<int>(sent.count());
    choose(section.themeCombo(), "Custom");
    EXPECT_EQ(sent.count(), before);
    section.textSize()->setValue(40);
    EXPECT_EQ(keysOf(sent.last().at(0).toJsonArray()), (QStringList{"text_size", "theme"}));
    section.refresh();
    EXPECT_EQ(section.themeCombo()->currentText(), "Custom");
}

TEST_F(ChatOverlayTest, TheBubbleColoursAreStoredAtTheirChannelSteps) {
    ChatOverlaySection section(client, testing_support::chat);
    choose(section.themeCombo(), "Bubbles");
    const QJsonObject background = stored("background").toObject();
    EXPECT_DOUBLE_EQ(background.value("a").toDouble(), 0.7199969291687012);
    EXPECT_DOUBLE_EQ(background.value("r").toDouble(), 0.06999313086271286);
}

TEST_F(ChatOverlayTest, AnOlderThemeWithoutBadgesGetsThemFromItsRoles) {
    ChatOverlaySection section(client, testing_support::chat);
    const QJsonObject old{{"show_roles", typedBool(false)}};
    ASSERT_TRUE(saveChatThemes(QJsonArray{QJsonObject{{"name", "Old"}, {"props", old}}}));
    section.reloadThemes();
    QSignalSpy sent(&client, &CoreClient::committed);
    choose(section.themeCombo(), "Old");
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("badges", typedEnum("none")),
                          setCommand("show_roles", typedBool(false)),
                          setCommand("theme", typedText("Old"))}));
    EXPECT_EQ(loadChatThemes().at(0).toObject().value("props").toObject(), old);
}

TEST_F(ChatOverlayTest, SavingKeepsOneThemeOfANameAndDeletingRemovesOnlyTheSavedOne) {
    ChatOverlaySection section(client, testing_support::chat);
    section.saveThemeNamed("   ");
    EXPECT_TRUE(loadChatThemes().isEmpty());
    store("weight", typedFloat(700));
    section.saveThemeNamed(" Mine ");
    section.saveThemeNamed("Panel");
    store("weight", typedFloat(800));
    section.saveThemeNamed("Mine");
    const QJsonArray saved = loadChatThemes();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.at(0).toObject().value("name").toString(), "Panel");
    EXPECT_EQ(saved.at(1).toObject().value("name").toString(), "Mine");
    EXPECT_EQ(saved.at(1).toObject().value("props").toObject(),
              (QJsonObject{{"weight", typedFloat(800)}}));
    EXPECT_EQ(stored("theme").toString(), "Mine");
    EXPECT_EQ(client.undoLabel(), "Chat theme: Mine");
    section.refresh();
    EXPECT_EQ(section.themeCombo()->currentText(), "Mine");
    EXPECT_TRUE(section.deleteThemeAction()->isEnabled());

    // A saved theme named like a built-in one: the built-in one is shown, the saved one deleted.
    store("theme", typedText("Panel"));
    section.refresh();
    EXPECT_EQ(section.themeCombo()->currentIndex(), section.themeCombo()->findText("Panel"));
    EXPECT_TRUE(section.deleteThemeAction()->isEnabled());
    section.deleteThemeAction()->trigger();
    ASSERT_EQ(loadChatThemes().size(), 1);
    EXPECT_EQ(loadChatThemes().at(0).toObject().value("name").toString(), "Mine");
    EXPECT_EQ(section.themeCombo()->currentText(), "Panel");
    EXPECT_FALSE(section.deleteThemeAction()->isEnabled());
}

TEST_F(ChatOverlayTest, AnExportedLookImportsAsASavedThemeAndIsApplied) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    store("weight", typedFloat(600));
    store("hide_platforms", typedText("rumble"));
    ChatOverlaySection section(client, testing_support::chat);
    const QString path = files.filePath("My look.tandrachat");
    ASSERT_TRUE(section.exportLookTo(path, "Chat theme"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_EQ(text, chatThemeFileText("Chat theme", QJsonObject{{"weight", typedFloat(600)}}));
    EXPECT_FALSE(section.exportLookTo(files.filePath("no/such/folder/x.tandrachat"), "x"));

    // A file without a name is named after itself.
    QJsonObject top = QJsonDocument::fromJson(text).object();
    top.remove("name");
    QFile nameless(path);
    ASSERT_TRUE(nameless.open(QIODevice::WriteOnly | QIODevice::Truncate));
    nameless.write(QJsonDocument(top).toJson());
    nameless.close();
    store("weight", typedFloat(400));
    section.importThemeFile(path);
    ASSERT_TRUE(testing_support::eventually([&] { return stored("theme").toString() == "My look"; }));
    EXPECT_EQ(stored("weight").toDouble(), 600);
    EXPECT_EQ(loadChatThemes().last().toObject().value("name").toString(), "My look");
    EXPECT_EQ(section.themeCombo()->currentText(), "My look");
}

TEST_F(ChatOverlayTest, AFileThatIsNoChatThemeIsRefusedPlainly) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString path = files.filePath("other.tandrachat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"tandra": "gradient", "name": "X", "props": {"weight": {"t": "float", "v": 1}}})");
    file.close();
    ChatOverlaySection section(client, testing_support::chat);
    QString warning;
    testing_support::whenModal([&warning](QDialog* dialog) {
        warning = dialog->findChild<QLabel*>("qt_msgbox_label")->text();
        dialog->reject();
    });
    section.importThemeFile(path);
    ASSERT_TRUE(testing_support::eventually([&] { return !warning.isEmpty(); }));
    EXPECT_EQ(warning, "That file isn't a Tandra chat theme.");
    EXPECT_TRUE(loadChatThemes().isEmpty());
    EXPECT_FALSE(stored("weight").isDouble());
}

TEST_F(ChatOverlayTest, ALookButtonSendsItsLookEvenWhenChecked) {
    ChatOverlaySection section(client, testing_support::chat);
    EXPECT_TRUE(section.lookButton("bubbles")->isChecked());
    section.lookButton("panel")->click();
    EXPECT_EQ(stored("look").toString(), "panel");
    EXPECT_EQ(client.undoLabel(), "Chat look: Panel");
    section.refresh();
    EXPECT_TRUE(section.lookButton("panel")->isChecked());
    EXPECT_FALSE(section.lookButton("bubbles")->isChecked());
    QSignalSpy sent(&client, &CoreClient::committed);
    section.lookButton("panel")->click();
    EXPECT_EQ(sent.count(), 1);
}

}  // namespace
}  // namespace tandra

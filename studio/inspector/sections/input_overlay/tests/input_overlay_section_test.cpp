// The input overlay section over a client in memory and layout files of the test's own: what it
// says of each preset, the rows the layout asks for, the files it sends, and the mouse settings.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/input_overlay/input_overlay_facts.h"
#include "inspector/sections/input_overlay/input_overlay_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"
#include "testing/when_modal.h"
#include "testing/file_dialog_choice.h"

namespace tandra {
namespace {

const QString overlay = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0d9");
const QString overlayLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0d9");

constexpr const char* keysAndMouse = R"({"version": 508, "overlay_width": 320,
    "overlay_height": 120, "elements": [
    {"type": 1, "code": 48, "pos": [0, 0], "mapping": [0, 0, 40, 40]},
    {"type": 3, "code": 1, "pos": [50, 0], "mapping": [40, 0, 40, 40]}]})";

QJsonObject setCommand(const QString& key, const QJsonObject& value) {
    return {{"cmd", "set_property"}, {"node", overlay}, {"key", key}, {"value", value}};
}

class InputOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ids = testing_support::openTwoScenes(client);
        ASSERT_TRUE(
            client.transact("Overlay", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                              {"id", overlay},
                                                              {"type_id", "tandra.input_overlay"},
                                                              {"name", "Keys"}}}));
    }
    QString file(const QString& name, const QByteArray& text) const {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return path;
    }
    void store(const QString& key, const QJsonObject& value) {
        ASSERT_TRUE(client.transact("Set", QJsonArray{setCommand(key, value)}));
    }
    QJsonValue stored(const char* key) const {
        return testing_support::valuesOf(client, overlay).value(key).toObject().value("v");
    }
    QTemporaryDir folder;
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(InputOverlayTest, ANewOverlayAsksForAPreset) {
    InputOverlaySection section(client, overlay);
    EXPECT_EQ(section.layoutLabel()->text(), "None chosen");
    EXPECT_EQ(section.textureLabel()->text(), "None chosen");
    EXPECT_EQ(section.caption()->text(),
              "Choose a preset's layout and texture (the same files OBS's Input Overlay uses).");
    EXPECT_FALSE(section.isRowShown(section.gamepadCombo()));
    EXPECT_FALSE(section.isRowShown(section.sensitivitySpin()));
    EXPECT_FALSE(section.isRowShown(section.permissionNote()));
    EXPECT_FALSE(section.isRowShown(section.allowButton()));
    EXPECT_EQ(section.sensitivitySpin()->value(), 50);
    EXPECT_EQ(section.deadZoneSpin()->value(), 0);
}

TEST_F(InputOverlayTest, APresetIsSummedUpAndShowsItsMouseRows) {
    store("config", typedPath(file("keys.json", keysAndMouse)));
    InputOverlaySection section(client, overlay);
    EXPECT_EQ(section.caption()->text(), "Choose the preset's texture (its picture of every key).");
    store("texture", typedPath(folder.filePath("gone.png")));
    section.refresh();
    EXPECT_EQ(section.textureLabel()->text(), "gone.png (not found)");
    EXPECT_TRUE(section.caption()->text().startsWith("Preset image not found: "));
    store("texture", typedPath(file("keys.png", "png")));
    section.refresh();
    EXPECT_EQ(section.caption()->text(), "Shows 1 key, the mouse · 320 × 120");
    EXPECT_EQ(section.layoutLabel()->text(), "keys.json");
    EXPECT_EQ(section.layoutLabel()->toolTip(), folder.filePath("keys.json"));
    EXPECT_TRUE(section.isRowShown(section.sensitivitySpin()));
    EXPECT_TRUE(section.isRowShown(section.deadZoneSpin()));
    EXPECT_FALSE(section.isRowShown(section.gamepadCombo()));
}

TEST_F(InputOverlayTest, AnUnreadableLayoutSaysWhyAndShowsNoRows) {
    store("config", typedPath(file("other.json", R"({"name": "not a layout"})")));
    InputOverlaySection section(client, overlay);
    EXPECT_TRUE(section.caption()->text().startsWith("This layout has no elements"));
    EXPECT_FALSE(section.isRowShown(section.sensitivitySpin()));
}

TEST_F(InputOverlayTest, ALayoutBringsItsPictureOnlyWhenNoneIsThere) {
    const QString layout = file("pad.json", keysAndMouse);
    const QString picture = file("pad.png", "png");
    EXPECT_EQ(inputoverlay::matchingTexture(layout), picture);
    InputOverlaySection section(client, overlay);
    QSignalSpy sent(&client, &CoreClient::committed);
    testing_support::whenModal([layout](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle(), "Choose an input overlay layout");
        testing_support::chooseFile(files, layout);
        static_cast<QDialog*>(files)->accept();
    });
    section.chooseLayout();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("config", typedPath(layout)),
                          setCommand("texture", typedPath(picture))}));
    EXPECT_EQ(client.undoLabel(), "Input overlay layout");
    const QString other = file("other.png", "png");
    store("texture", typedPath(other));
    testing_support::whenModal([layout](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        testing_support::chooseFile(files, layout);
        static_cast<QDialog*>(files)->accept();
    });
    section.chooseLayout();
    EXPECT_EQ(sent.last().at(0).toJsonArray(), QJsonArray{setCommand("config", typedPath(layout))});
    EXPECT_EQ(stored("texture").toString(), other);
}

TEST_F(InputOverlayTest, TheMouseSettingsSendWhenTheirEditingEnds) {
    store("config", typedPath(file("keys.json", keysAndMouse)));
    store("mouse_sensitivity", typedFloat(80));
    InputOverlaySection section(client, overlay);
    EXPECT_EQ(section.sensitivitySpin()->value(), 80);
    QSignalSpy sent(&client, &CoreClient::committed);
    emit section.sensitivitySpin()->editingFinished();
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("mouse_sensitivity", typedInt(80))});
    EXPECT_EQ(client.undoLabel(), "Mouse sensitivity");
    section.deadZoneSpin()->setValue(12);
    EXPECT_EQ(sent.count(), 1);
    emit section.deadZoneSpin()->editingFinished();
    EXPECT_EQ(stored("mouse_deadzone").toInt(), 12);
    EXPECT_EQ(client.undoLabel(), "Mouse dead zone");
}

TEST_F(InputOverlayTest, TheInspectorBuildsItForAnInputOverlayLayer) {
    ASSERT_TRUE(
        testing_support::addFreeLayer(client, ids.one, overlayLayer, overlay, 5, {0, 0}, 1));
    InspectorPanel panel(client);
    panel.showItem(overlayLayer);
    ASSERT_NE(panel.sections().inputOverlay(), nullptr);
}

}  // namespace
}  // namespace tandra

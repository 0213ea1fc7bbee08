// A video layer's rows in the inspector over a client in memory: the file chosen in the form's own
// dialog, speed steps merging into one undo step, and the rows a playlist brings.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "core/core_client.h"
#include "settings/reveal.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "testing/qt_eventually.h"
#include "testing/file_dialog_choice.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::valuesOf;

const QString videoSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b1");
const QString videoLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b1");

QString touch(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

bool openWithVideo(CoreClient& client, const QString& file) {
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, videoLayer, videoSource);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 2);
    layer.insert("item", item);
    return client.transact(
        "Video",
        QJsonArray{
            QJsonObject{{"cmd", "create_source"},
                        {"id", videoSource},
                        {"type_id", "tandra.media"},
                        {"name", "Clip"},
                        {"props",
                         QJsonObject{{"values", QJsonObject{{"file", QJsonObject{{"t", "path"},
                                                                                 {"v", file}}}}}}}},
            layer});
}

bool rowShown(const InspectorPanel& panel, const QString& key) {
    // Widgets added to a shown form are shown on the next turn of the event loop.
    QCoreApplication::processEvents();
    const FieldRow* row = panel.sourceRow(key);
    return row != nullptr && row->widget()->isVisibleTo(&panel);
}

TEST(MediaRows, AFileChosenInTheFormsDialogIsOneUndoStep) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = touch(dir, "first.mp4");
    const QString second = touch(dir, "second.mp4");
    CoreClient client;
    ASSERT_TRUE(openWithVideo(client, first));
    InspectorPanel panel(client);
    panel.show();
    panel.showItem(videoLayer);
    FieldRow* row = panel.sourceRow("file");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->fileLabel()->text(), "first.mp4");
    EXPECT_EQ(row->fileLabel()->toolTip(), first);
    row->chooseButton()->click();
    QFileDialog* dialog = row->fileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget()->window(), panel.window());
    EXPECT_EQ(dialog->windowTitle(), "Choose a video or sound");
    EXPECT_EQ(QFileInfo(dialog->directory().absolutePath()), QFileInfo(dir.path()));
    // The form waits for its own dialog before it is built anew.
    const int rebuilds = panel.rebuildCount();
    ASSERT_TRUE(client.transact("Save framing", QJsonArray{QJsonObject{{"cmd", "save_framing"},
                                                                       {"item", videoLayer},
                                                                       {"id", CoreClient::newId()},
                                                                       {"name", "Close"}}}));
    EXPECT_EQ(panel.rebuildCount(), rebuilds);
    EXPECT_NE(row->fileDialog(), nullptr);
    testing_support::chooseFile(dialog, second);
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(storedText(valuesOf(client, videoSource), "file"), second);
    EXPECT_EQ(client.undoLabel(), "Change media file");
    ASSERT_TRUE(eventually([&] { return panel.rebuildCount() > rebuilds; }));
    EXPECT_EQ(panel.sourceRow("file")->fileLabel()->text(), "second.mp4");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(panel.sourceRow("file")->fileLabel()->text(), "first.mp4");
}

TEST(MediaRows, TheFileRowShowsItsFileInTheFileManager) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = touch(dir, "first.mp4");
    QStringList shown;
    setRevealLauncher([&shown](const QString& path, bool folder) {
        shown << QString(folder ? "open " : "select ") + QDir::fromNativeSeparators(path);
        return true;
    });
    CoreClient client;
    ASSERT_TRUE(openWithVideo(client, first));
    InspectorPanel panel(client);
    panel.showItem(videoLayer);
    FieldRow* row = panel.sourceRow("file");
    ASSERT_NE(row, nullptr);
    QAbstractButton* reveal = row->revealButton();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->text(), "Show in Files");
    EXPECT_EQ(reveal->toolTip(), "Open the folder this file is in, with the file selected");
    reveal->click();
    // The file moved away since: its folder shows.
    ASSERT_TRUE(QFile::remove(first));
    reveal->click();
    EXPECT_EQ(shown, (QStringList{"select " + first, "open " + dir.path()}));
    setRevealLauncher({});
}

TEST(MediaRows, PlaylistChoiceKeepsTheFileFirstAndShowsThePlaylistRows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = touch(dir, "first.mp4");
    const QString second = touch(dir, "second.mp4");
    const QString third = touch(dir, "third.mp4");
    CoreClient client;
    ASSERT_TRUE(openWithVideo(client, first));
    InspectorPanel panel(client);
    panel.show();
    panel.showItem(videoLayer);
    FieldRow* row = panel.sourceRow("file");
    ASSERT_NE(row->playlistButton(), nullptr);
    EXPECT_EQ(row->playlistButton()->toolTip(),
              "Add more videos or songs to play one after another");
    row->playlistButton()->click();
    QFileDialog* dialog = row->fileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Add videos or sounds to play after it");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    emit dialog->filesSelected({second, third});
    static_cast<QDialog*>(dialog)->reject();
    const QJsonObject files = valuesOf(client, videoSource).value("files").toObject();
    EXPECT_EQ(files, (QJsonObject{{"t", "opaque"}, {"v", QJsonArray{first, second, third}}}));
    EXPECT_EQ(client.undoLabel(), "Make a playlist");
    EXPECT_FALSE(rowShown(panel, "file"));
    EXPECT_TRUE(rowShown(panel, "shuffle"));
    EXPECT_EQ(panel.sourceRow("loop")->toggle()->text(), "Start over after the last");
}

TEST(MediaRows, ACancelledChoiceSendsNothing) {
    CoreClient client;
    ASSERT_TRUE(openWithVideo(client, "/nowhere/gone.mp4"));
    InspectorPanel panel(client);
    panel.show();
    panel.showItem(videoLayer);
    FieldRow* row = panel.sourceRow("file");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->fileLabel()->text(), "gone.mp4 (not found)");
    QSignalSpy committed(&client, &CoreClient::committed);
    row->chooseButton()->click();
    ASSERT_NE(row->fileDialog(), nullptr);
    row->fileDialog()->reject();
    EXPECT_EQ(committed.count(), 0);
    EXPECT_EQ(storedText(valuesOf(client, videoSource), "file"), "/nowhere/gone.mp4");
}

TEST(MediaRows, SpeedStepsInARowAreOneUndoStep) {
    CoreClient client;
    ASSERT_TRUE(openWithVideo(client, "/v/a.mp4"));
    InspectorPanel panel(client);
    panel.showItem(videoLayer);
    QDoubleSpinBox* speed = panel.sourceRow("speed")->numberBox();
    EXPECT_EQ(speed->value(), 1);
    speed->setValue(1.5);
    speed->setValue(2);
    EXPECT_DOUBLE_EQ(storedFloat(valuesOf(client, videoSource), "speed", 0), 2);
    EXPECT_EQ(client.undoLabel(), "Media speed");
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(valuesOf(client, videoSource).contains("speed"));
    EXPECT_EQ(speed->value(), 1);
}

TEST(MediaRows, APlaylistShowsItsOwnRowsWithoutARebuild) {
    CoreClient client;
    ASSERT_TRUE(openWithVideo(client, "/v/a.mp4"));
    InspectorPanel panel(client);
    panel.show();
    panel.showItem(videoLayer);
    EXPECT_TRUE(rowShown(panel, "file"));
    EXPECT_FALSE(rowShown(panel, "shuffle"));
    EXPECT_EQ(panel.sourceRow("loop")->toggle()->text(), "Loop");
    EXPECT_TRUE(panel.sourceRow("restart_when_shown")->toggle()->isChecked());
    EXPECT_TRUE(panel.sourceRow("clear_when_done")->toggle()->isChecked());
    EXPECT_FALSE(panel.sourceRow("unload_when_hidden")->toggle()->isChecked());
    const int rebuilds = panel.rebuildCount();
    ASSERT_TRUE(client.transact(
        "Make a playlist",
        QJsonArray{QJsonObject{
            {"cmd", "set_property"},
            {"node", videoSource},
            {"key", "files"},
            {"value", QJsonObject{{"t", "opaque"}, {"v", QJsonArray{"/v/a.mp4", "/v/b.mp4"}}}}}}));
    EXPECT_EQ(panel.rebuildCount(), rebuilds);
    EXPECT_FALSE(rowShown(panel, "file"));
    EXPECT_TRUE(rowShown(panel, "shuffle"));
    QCheckBox* loop = panel.sourceRow("loop")->toggle();
    EXPECT_EQ(loop->text(), "Start over after the last");
    loop->click();
    EXPECT_TRUE(storedBool(valuesOf(client, videoSource), "loop", false));
    EXPECT_EQ(client.undoLabel(), "Start over after the last");
    ASSERT_TRUE(client.undo());
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(rowShown(panel, "file"));
    EXPECT_FALSE(rowShown(panel, "shuffle"));
    EXPECT_EQ(loop->text(), "Loop");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(InspectorScroll, TheWheelOverAnUnfocusedNumberBoxLeavesItsValue) {
    CoreClient client;
    ASSERT_TRUE(openWithVideo(client, "/v/a.mp4"));
    InspectorPanel panel(client);
    panel.resize(320, 200);
    panel.show();
    panel.showItem(videoLayer);
    QDoubleSpinBox* speed = panel.sourceRow("speed")->numberBox();
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->focusPolicy(), Qt::StrongFocus);
    const QPointF at(speed->width() / 2.0, speed->height() / 2.0);
    QWheelEvent wheel(at, speed->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(speed, &wheel);
    EXPECT_EQ(speed->value(), 1);
    EXPECT_FALSE(valuesOf(client, videoSource).contains("speed"));
}

}  // namespace
}  // namespace tandra

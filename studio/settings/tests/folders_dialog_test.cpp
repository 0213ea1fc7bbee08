// The files and folders window over a real core's collection, and the recordings folder picker
// on a scratch settings store.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QMap>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "settings/folders_dialog.h"
#include "settings/recordings_folder_picker.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

QJsonObject typed(const char* kind, const QString& value) {
    return {{"t", kind}, {"v", value}};
}

QJsonObject source(const QString& id, const char* type, const QString& name, const QJsonObject& values) {
    return {{"cmd", "create_source"}, {"id", id}, {"type_id", type}, {"name", name},
            {"props", QJsonObject{{"values", values}}}};
}

QString touch(const QTemporaryDir& dir, const QString& name) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return file.fileName();
}

class FilesAndFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        QString error;
        ASSERT_TRUE(client_.open(QString(), &error)) << error.toStdString();
    }
    void TearDown() override { QSettings().clear(); }

    QTemporaryDir settings_;
    QTemporaryDir files_;
    CoreClient client_;
};

// The sources' files as the core keeps them: missing ones first, then by name; a web address is
// no file, a filter's file is listed under "source › filter", two sources of one file are two rows.
TEST_F(FilesAndFolders, TheFileListComesFromTheSourcesAndTheirFilters) {
    const QString logo = touch(files_, "logo.png");
    const QString camera = CoreClient::newId();
    ASSERT_TRUE(client_.transact(
        "Sources",
        QJsonArray{source(CoreClient::newId(), "tandra.image", "Banner", {{"file", typed("path", logo)}}),
                   source(CoreClient::newId(), "tandra.image", "Also logo", {{"file", typed("path", logo)}}),
                   source(CoreClient::newId(), "tandra.image", "Gone", {{"file", typed("path", files_.filePath("gone.png"))}}),
                   source(CoreClient::newId(), "tandra.media", "Stream", {{"file", typed("path", "https://example.org/a.mp4")}}),
                   source(camera, "tandra.color", "Camera", {}),
                   QJsonObject{{"cmd", "add_filter"}, {"source", camera}, {"id", CoreClient::newId()},
                               {"type_id", "tandra.filter.mask"}, {"name", "Mask"},
                               {"props", QJsonObject{{"values", QJsonObject{{"file", typed("path", files_.filePath("mask.png"))}}}}},
                               {"enabled", true}}}));
    QStringList rows;
    for (const FileUse& use : collectionFileUses(client_.readers().collection())) {
        rows << use.label + " = " + QFileInfo(use.path).fileName();
    }
    EXPECT_EQ(rows, (QStringList{QString::fromUtf8("Camera › Mask = mask.png"), "Gone = gone.png",
                                 "Also logo = logo.png", "Banner = logo.png"}));

    FoldersDialog dialog(client_);
    EXPECT_EQ(dialog.windowTitle(), "Files and folders");
    QStringList headings;
    for (QLabel* label : dialog.findChildren<QLabel*>("SectionLabel")) {
        headings << label->text();
    }
    EXPECT_EQ(headings, (QStringList{"STUDIO'S FOLDERS", "FILES YOUR SCENES USE (4, 2 MISSING)"}));
    QStringList shown;
    for (QLabel* label : dialog.findChildren<QLabel*>("Muted")) {
        shown << label->text();
    }
    // An in-memory collection has no folder; a missing file says so, a present one doesn't.
    EXPECT_TRUE(shown.contains("(none chosen)"));
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(files_.filePath("gone.png")) + "  (missing)"));
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(logo)));
    EXPECT_NE(dialog.findChild<RecordingsFolderPicker*>(), nullptr);
}

TEST_F(FilesAndFolders, ACollectionWithoutFilesSaysNoneYet) {
    FoldersDialog dialog(client_);
    QStringList captions;
    for (QLabel* label : dialog.findChildren<QLabel*>("Caption")) {
        captions << label->text();
    }
    EXPECT_EQ(captions, QStringList{"None yet: pictures, videos and sounds you add show up here."});
    EXPECT_EQ(dialog.findChildren<QLabel*>("SectionLabel").last()->text(), "FILES YOUR SCENES USE (0)");
}

// Each row of a path grid of the dialog: its name, then what the path label says.
QMap<QString, QString> pathRows(const QDialog& dialog) {
    QMap<QString, QString> rows;
    for (QGridLayout* grid : dialog.findChildren<QGridLayout*>()) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            QLayoutItem* name = grid->itemAtPosition(row, 0);
            QLayoutItem* path = grid->itemAtPosition(row, 1);
            auto* nameLabel = name ? qobject_cast<QLabel*>(name->widget()) : nullptr;
            auto* pathLabel = path ? qobject_cast<QLabel*>(path->widget()) : nullptr;
            if (nameLabel && pathLabel) {
                rows.insert(nameLabel->text(), pathLabel->text());
            }
        }
    }
    return rows;
}

// The settings file the studio wrote is shown as there; the presets' folder, which Studio makes
// when it first keeps a preset, says it isn't there yet until it is.
TEST_F(FilesAndFolders, TheSettingsAndPresetsRowsSayWhatIsThere) {
    QTemporaryDir config;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const auto restore = qScopeGuard([&] {
        if (savedConfig.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", savedConfig);
        }
    });
    QSettings().setValue("replay/seconds", 30);
    QSettings().sync();
    const QString settingsFile = QSettings().fileName();
    ASSERT_TRUE(QFileInfo(settingsFile).isFile());
    const QString presets = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ASSERT_TRUE(presets.startsWith(config.path()));
    ASSERT_FALSE(QFileInfo::exists(presets));
    {
        const QMap<QString, QString> rows = pathRows(FoldersDialog(client_));
        EXPECT_EQ(rows.value("Settings"), QDir::toNativeSeparators(settingsFile));
        EXPECT_EQ(rows.value("Presets"), QDir::toNativeSeparators(presets) + "  (not created yet)");
    }
    ASSERT_TRUE(QDir().mkpath(presets));
    EXPECT_EQ(pathRows(FoldersDialog(client_)).value("Presets"), QDir::toNativeSeparators(presets));
}

TEST_F(FilesAndFolders, ThePickerTakesUsableFoldersAndSaysWhyNotOthers) {
    QTemporaryDir chosen;
    {
        SCOPED_TRACE("stored on commit only");
        RecordingsFolderPicker picker(client_, false);
        EXPECT_EQ(picker.folder(), CoreClient::defaultMediaFolder());
        EXPECT_TRUE(picker.pathLabel()->toolTip().contains("  (default)"));
        EXPECT_FALSE(picker.resetButton()->isEnabled());
        picker.setFolder(chosen.path());
        EXPECT_EQ(picker.folder(), QDir::cleanPath(chosen.path()));
        EXPECT_TRUE(picker.resetButton()->isEnabled());
        EXPECT_EQ(CoreClient::mediaFolder(), CoreClient::defaultMediaFolder());
        EXPECT_EQ(picker.commit(), QString());
        EXPECT_EQ(CoreClient::mediaFolder(), QDir::cleanPath(chosen.path()));
        EXPECT_EQ(picker.commit(), QString());
    }
    {
        SCOPED_TRACE("stored at once; a file is no folder to save in");
        RecordingsFolderPicker picker(client_, true);
        const QString file = touch(files_, "not-a-folder");
        picker.setFolder(file);
        EXPECT_FALSE(picker.errorLabel()->isHidden());
        EXPECT_FALSE(picker.errorLabel()->text().isEmpty());
        EXPECT_EQ(picker.folder(), QDir::cleanPath(chosen.path()));
        picker.resetButton()->click();
        EXPECT_TRUE(picker.errorLabel()->isHidden());
        EXPECT_EQ(CoreClient::mediaFolder(), CoreClient::defaultMediaFolder());
        EXPECT_FALSE(picker.resetButton()->isEnabled());
    }
}

}  // namespace
}  // namespace tandra

// Importing an OBS collection the way a user does, on the real X server the main road's program
// starts: "Import from OBS…" shows the collections OBS keeps, the picked one goes through the
// real core, and the box on the screen says what needs attention before "Open it" opens it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "sources/collections.h"
#include "sources/obs_import_picker.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/header_bar.h"
#include "window/main_window.h"

namespace {

using tandra::testing_support::eventually;

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QPushButton* buttonWithText(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text().remove('&') == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(ImportUnderXvfb, AnOBSCollectionPickedFromTheMenuIsImportedAndOpened) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir top;
    tandra::testing_support::keepSettingsIn(top.filePath("settings"));
    // OBS's folders in a config home of the test's own: one collection beside its profile.
    const QString obs = top.filePath("config/obs-studio");
    writeFile(obs + "/user.ini", "[Basic]\nSceneCollectionFile=Show\nProfileDir=Main\n");
    writeFile(obs + "/basic/profiles/Main/basic.ini",
              "[Output]\nMode=Advanced\n[AdvOut]\nRecRB=true\nRecRBTime=45\n");
    writeFile(obs + "/basic/scenes/Show.json",
              R"({"name":"Show","sources":[
                    {"id":"scene","name":"Intro","uuid":"11111111-1111-4111-8111-111111111111"},
                    {"id":"zz_plugin","name":"Odd"}]})");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", top.filePath("config").toUtf8());

    const QString collections = top.filePath("collections");
    const QString first = collections + "/first";
    QDir().mkpath(first);
    tandra::CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(first, &error)) << error.toStdString();
    tandra::MainWindow window(client, "first", QString());
    window.setCollectionsFolder(collections);
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));

    bool pickerScanned = false;
    bool boxOnScreen = false;
    QString boxText, boxInformative;
    bool done = false;
    tandra::testing_support::whenModal(
        [&](QDialog* dialog) {
            if (auto* picker = qobject_cast<tandra::ObsImportPicker*>(dialog)) {
                pickerScanned = eventually([&] { return picker->scanned(); });
                auto* list = picker->findChild<QListWidget*>("ObsCollections");
                QPushButton* import = buttonWithText(picker, "Import");
                if (list == nullptr || list->count() != 1 || import == nullptr) {
                    ADD_FAILURE() << "the picker lists no collection";
                    picker->reject();
                    return;
                }
                list->setCurrentRow(0);
                import->click();
                return;
            }
            done = true;
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (box == nullptr) {
                ADD_FAILURE() << "unexpected " << dialog->windowTitle().toStdString();
                dialog->reject();
                return;
            }
            boxOnScreen = tandra::testing_support::exposed(box);
            boxText = box->text();
            boxInformative = box->informativeText();
            QPushButton* open = buttonWithText(box, "Open it");
            if (open == nullptr) {
                ADD_FAILURE() << "no \"Open it\"";
                box->reject();
                return;
            }
            open->click();
        },
        [&] { return done; });
    QMenu menu;
    emit window.headerBar()->collectionMenuRequested(&menu);
    QAction* entry = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->text() == QString::fromUtf8("Import from OBS…")) {
            entry = action;
        }
    }
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    if (hadConfig) {
        qputenv("XDG_CONFIG_HOME", savedConfig);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }

    EXPECT_TRUE(pickerScanned);
    EXPECT_TRUE(boxOnScreen);
    EXPECT_EQ(boxText, "\"Show\" was imported. Your OBS files weren't changed.");
    EXPECT_TRUE(boxInformative.endsWith(" Details below.")) << boxInformative.toStdString();
    EXPECT_EQ(QDir::cleanPath(client.folder()), collections + "/show");
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Tandra Studio · Show"));
    EXPECT_EQ(QSettings().value("replay/seconds").toInt(), 45);
}

}  // namespace

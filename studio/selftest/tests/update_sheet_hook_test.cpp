// The update sheet's pictures over the real sheet and controller, the updater scripted: which
// pictures each road through the sheet leaves and the code it ends with.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include "diagnostics/updates/update_controller.h"
#include "selftest/hooks/shell/update_sheet_hook.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra::selftest {
namespace {

using testing_support::eventually;

QJsonObject object(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// The updater as the test scripts it: "status" answers `now`, "install" starts a download.
struct Updater {
    QJsonObject now = object(R"({"state": "checking"})");
    QJsonObject installing = object(R"({"state": "downloading", "version": "2.0.0", "progress": 0.5})");

    UpdaterCalls calls() {
        UpdaterCalls table;
        table.configure = [this](const QByteArray&) { return now; };
        table.request = [this](const char* op) {
            if (QByteArray(op) == "install") {
                now = installing;
            }
            return now;
        };
        table.account = [] { return QJsonObject(); };
        table.startDetached = [](const QString&) { return false; };
        table.reveal = [](const QString&) {};
        table.quit = [] {};
        return table;
    }
};

class UpdateSheetShots : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.filePath("settings"));
        QSettings().clear();
        qunsetenv("TANDRA_UPDATE_CHANNEL");
    }

    // Starts the run; `code` is -1 until it ends.
    void start() {
        followUpdateSheet(&controller, &context, base(), [this](int ended) { code = ended; });
    }
    void tell(const char* status) {
        updater.now = object(status);
        controller.poll();
    }
    QString base() const { return folder.filePath("update"); }
    bool shot(const QString& state) const { return QFileInfo::exists(base() + "-" + state + ".png"); }
    QStringList shots() const {
        QStringList names = QDir(folder.path()).entryList({"update-*.png"}, QDir::Files, QDir::Name);
        return names;
    }

    QTemporaryDir folder;
    Updater updater;
    QObject context;
    UpdateController controller{nullptr, updater.calls()};
    int code = -1;
};

TEST(UpdateSheetBase, OnlyAFinalLowerCasePngIsTakenOff) {
    EXPECT_EQ(updateSheetBase("shots/update.png"), "shots/update");
    EXPECT_EQ(updateSheetBase("shots/update.PNG"), "shots/update.PNG");
    EXPECT_EQ(updateSheetBase("shots/update"), "shots/update");
    EXPECT_EQ(updateSheetBase(""), "");
}

TEST_F(UpdateSheetShots, ACheckThatEndsIsPicturedInItsStateAndEndsWithZero) {
    struct Case {
        const char* status;
        QStringList shots;
    };
    for (const Case& c : {Case{R"({"state": "idle", "latest": "1.0.0"})", {"update-checking.png", "update-uptodate.png"}},
                          Case{R"({"state": "error", "error": "Couldn't reach Tandra's downloads."})",
                               {"update-checking.png", "update-error.png"}}}) {
        SCOPED_TRACE(c.status);
        for (const QString& name : shots()) {
            QFile::remove(folder.filePath(name));
        }
        code = -1;
        updater.now = object(R"({"state": "checking"})");
        start();
        ASSERT_TRUE(eventually([&] { return shot("checking"); }));
        // A finished check without the newest version named is still running.
        tell(R"({"state": "idle", "latest": ""})");
        tell(c.status);
        ASSERT_TRUE(eventually([&] { return code != -1; }));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(shots(), c.shots);
        if (QWidget* sheet = controller.sheet()) {
            sheet->close();
        }
        ASSERT_TRUE(eventually([&] { return controller.sheet() == nullptr; }));
    }
}

TEST_F(UpdateSheetShots, AnOfferIsPicturedThroughItsNotesTheLiveWaitAndTheDownload) {
    start();
    ASSERT_TRUE(eventually([&] { return shot("checking"); }));
    tell(R"({"state": "available", "version": "2.0.0", "current_version": "1.0.0",
             "notes": "# Tandra Studio 2.0.0\n\n- Faster starts",
             "earlier": [{"version": "1.5.0", "date": "", "notes": "- Fewer crashes"}]})");
    // Installing is asked after the live picture; the download shows past a fifth.
    ASSERT_TRUE(eventually([&] { return shot("downloading"); })) << shots().join(", ").toStdString();
    EXPECT_EQ(code, -1);
    tell(R"({"state": "ready", "version": "2.0.0"})");
    ASSERT_TRUE(eventually([&] { return code != -1; }));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shots(), (QStringList{"update-available-earlier.png", "update-available-end.png", "update-available.png",
                                    "update-checking.png", "update-downloading.png", "update-live.png",
                                    "update-ready.png"}));
}

TEST_F(UpdateSheetShots, AFailedDownloadEndsWithSixAndAClosedSheetWithThree) {
    updater.installing = object(R"({"state": "downloading", "version": "2.0.0", "progress": 0.2})");
    start();
    ASSERT_TRUE(eventually([&] { return shot("checking"); }));
    tell(R"({"state": "available", "version": "2.0.0", "earlier": []})");
    ASSERT_TRUE(eventually([&] { return shot("live"); }));
    ASSERT_TRUE(eventually([&] { return updater.now.value("state").toString() == "downloading"; }));
    tell(R"({"state": "error", "error": "The download failed."})");
    ASSERT_TRUE(eventually([&] { return code != -1; }));
    EXPECT_EQ(code, 6);
    // No notes of earlier releases, and a fifth of the download is not yet past a fifth.
    EXPECT_EQ(shots(), (QStringList{"update-available.png", "update-checking.png", "update-download-error.png",
                                    "update-live.png"}));

    controller.sheet()->close();
    ASSERT_TRUE(eventually([&] { return controller.sheet() == nullptr; }));
    code = -1;
    updater.now = object(R"({"state": "checking"})");
    start();
    ASSERT_TRUE(eventually([&] { return controller.sheet() != nullptr; }));
    controller.sheet()->close();
    tell(R"({"state": "idle", "latest": "1.0.0"})");
    ASSERT_TRUE(eventually([&] { return code != -1; }));
    EXPECT_EQ(code, 3);
}

}  // namespace
}  // namespace tandra::selftest

// Stream keys on a computer where no keyring answers, over the real core in two runs of this
// program that share their settings (the second run is the studio started again): where the key is
// typed the form says it is kept only until Tandra Studio closes; after the restart the Go live
// window asks the core whether the saved key is really there and says it is gone, not "ready",
// and the form asks for it again.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <memory>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "live/go_live_dialog.h"
#include "live/platforms/platform_core.h"
#include "live/platforms/platforms_dialog.h"
#include "live/platforms/saved_platforms.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

const char* const kPhase = "TANDRA_TEST_KEYRINGLESS_PHASE";
const char* const kSettings = "TANDRA_TEST_KEYRINGLESS_SETTINGS";
const QString kKeyringText = QStringLiteral("Kept until Tandra Studio closes: this computer has no keyring");

const char* const kCatalog = R"([
 {"id":"custom","name":"Custom RTMP / SRT","color":"#8E8E93","canvases":["main"],"servers":[],
  "key_help":"your server","key_optional":true}
])";

// Runs this test alone in a new process of this program: no keyring answers there (no session
// bus, no memory switch), and its settings live in `settings`.
void runPhase(const QString& phase, const QString& settings) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TANDRA_ACCOUNT_STORE"));
    // The run's share of the program's cases is not the child's: it runs this one case.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/tandra-bus"));
    env.insert(QString::fromLatin1(kPhase), phase);
    env.insert(QString::fromLatin1(kSettings), settings);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()),
                                    QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()));
    child.start(QCoreApplication::applicationFilePath(), {filter});
    ASSERT_TRUE(child.waitForFinished(120000)) << phase.toStdString();
    const std::string output = QString::fromUtf8(child.readAll()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

QJsonObject goLiveRecord(const QJsonObject& saved) {
    return {{"kind", "platform"},
            {"platform", saved.value("platform")},
            {"server", saved.value("server")},
            {"name", saved.value("name")},
            {"dest", saved.value("id")},
            {"canvas", "main"},
            {"canvas_info", QJsonObject{{"resolution", QJsonArray{1920, 1080}}}}};
}

class Entries {
  public:
    Entries() {
        library_ = dlopen(TANDRA_FAKE_PLATFORM_ENTRIES, RTLD_NOW | RTLD_GLOBAL);
        EXPECT_NE(library_, nullptr) << dlerror();
        auto* script = reinterpret_cast<void (*)(const char*, const char*, int)>(dlsym(library_, "fake_sign_in_script"));
        EXPECT_NE(script, nullptr);
        platforms::setEntryLibraryForTests(library_);
        script("core_platform_catalog", kCatalog, 0);
        script("core_encode_advice", R"({"recommended_kbps":6000,"max_kbps":8000,"min_kbps":1000,"summary":"1080p"})", 0);
        script("core_hardware_encoders", R"({"hardware":null,"software":"x264"})", 0);
    }
    ~Entries() { platforms::setEntryLibraryForTests(nullptr); }

  private:
    void* library_ = nullptr;
};

// The form of a new destination: the note stands under the key; the key typed is saved, and the
// record says so (never the key itself).
void savePhase() {
    Entries entries;
    PlatformsDialog dialog{QJsonObject{}};
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>("PlatformList");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().startsWith("Custom RTMP")) {
            list->setCurrentRow(i);
        }
    }
    auto* note = dialog.findChild<QLabel*>("PlatformKeyringNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), kKeyringText);
    EXPECT_TRUE(note->isVisibleTo(&dialog));
    dialog.findChild<QLineEdit*>("PlatformName")->setText("Local nginx");
    for (auto* combo : dialog.findChildren<QComboBox*>()) {
        if (combo->accessibleName() == "Server") {
            combo->setEditText("rtmp://127.0.0.1:1935/live");
        }
    }
    dialog.findChild<QLineEdit*>("PlatformKey")->setText("studio-key");
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Add") {
            button->click();
        }
    }
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const QJsonArray saved = savedPlatforms();
    ASSERT_EQ(saved.size(), 1);
    const QJsonObject record = saved[0].toObject();
    EXPECT_TRUE(record.value("key_saved").toBool());
    EXPECT_FALSE(QJsonDocument(record).toJson().contains("studio-key")) << "the record holds no key";
    EXPECT_EQ(core_stream_key_exists(record.value("id").toString().toUtf8().constData()), 1);

    // In this run the key is there.
    GoLiveDialog golive(goLiveRecord(record));
    EXPECT_EQ(golive.findChild<QLabel*>("GoLiveKeyReason")->text(), "Local nginx \u00b7 ready");
}

// The studio started again: the key kept in memory is gone, and the window says so.
void restartPhase() {
    Entries entries;
    const QJsonArray saved = savedPlatforms();
    ASSERT_EQ(saved.size(), 1);
    const QJsonObject record = saved[0].toObject();
    ASSERT_EQ(core_stream_key_exists(record.value("id").toString().toUtf8().constData()), 0);

    GoLiveDialog golive(goLiveRecord(record));
    golive.show();
    EXPECT_EQ(golive.findChild<QLabel*>("GoLiveKeyReason")->text(),
              "Local nginx \u00b7 key kept only until Tandra Studio closed");
    EXPECT_EQ(golive.findChildren<QLabel*>("GoLiveStatus").value(0)->text(), "Needs a key");
    // Said once: the sentence names the missing keyring, no second note repeats it.
    bool told = false;
    for (QLabel* label : golive.findChildren<QLabel*>()) {
        if (label->text().contains("Local nginx's stream key was kept only until Tandra Studio closed")) {
            told = true;
            EXPECT_EQ(label->text().count("keyring"), 1) << label->text().toStdString();
            EXPECT_FALSE(label->text().contains(kKeyringText)) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(golive.keyBox(0)->isVisibleTo(&golive));

    std::unique_ptr<PlatformsDialog> editor(PlatformsDialog::openEditor(record, {}));
    EXPECT_EQ(editor->findChild<QLineEdit*>("PlatformKey")->placeholderText(),
              "Paste your stream key again: it is no longer stored");
    EXPECT_TRUE(editor->findChild<QLabel*>("PlatformKeyringNote")->isVisibleTo(editor.get()));
}

TEST(KeyringlessKeys, AKeyKeptUntilTheStudioClosesIsSaidWhereItIsTypedAndMissedAfterARestart) {
    const QByteArray phase = qgetenv(kPhase);
    if (phase.isEmpty()) {
        QTemporaryDir settings;
        ASSERT_TRUE(settings.isValid());
        ASSERT_NO_FATAL_FAILURE(runPhase(QStringLiteral("save"), settings.path()));
        ASSERT_NO_FATAL_FAILURE(runPhase(QStringLiteral("restart"), settings.path()));
        return;
    }
    testing_support::keepSettingsIn(QString::fromLocal8Bit(qgetenv(kSettings)));
    const QJsonObject state =
        QJsonDocument::fromJson(takeCoreString(core_credential_store_state())).object();
    ASSERT_TRUE(state.value("stream_keys").toObject().value("fallback").toBool())
        << "no keyring may answer here: " << QJsonDocument(state).toJson().toStdString();
    if (phase == "save") {
        savePhase();
    } else {
        restartPhase();
    }
}

}  // namespace
}  // namespace tandra

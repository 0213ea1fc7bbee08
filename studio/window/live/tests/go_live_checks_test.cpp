// The Go live window's stream-key checks over the real core's credential store (kept in memory):
// a platform without a key says so and offers its settings, a key typed there clears the note;
// the check's texts as a table; and what the main window hands the Go live window (its audio
// plan, the platform editor).

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/live/destinations.h"
#include "window/live/go_live_dialog.h"
#include "window/live/go_live_providers.h"
#include "window/live/key_checks.h"
#include "window/main_window.h"

namespace tandra {
namespace {

class GoLiveChecksTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        qputenv("TANDRA_ACCOUNT_STORE", "memory");
        takeCoreString(core_stream_key_set("golive-check-1", ""));
    }
    void TearDown() override {
        golive::setPlatformEditorProvider({});
        takeCoreString(core_stream_key_set("golive-check-1", ""));
        QSettings().clear();
    }
    static QJsonObject platformRecord() {
        // A platform of the catalogue that needs a key, not signed in.
        return QJsonObject{{"kind", "platform"}, {"dest", "golive-check-1"}, {"platform", "kick"},
                           {"server", "rtmp://a.example/live"}, {"name", "Mine"}};
    }

    QTemporaryDir settings_;
};

TEST_F(GoLiveChecksTest, TheNotesOfACheck) {
    EXPECT_TRUE(keychecks::notes({}).isEmpty());
    EXPECT_FALSE(keychecks::needsAttention({{"per_stream", true}}));
    const struct {
        QJsonObject check;
        QString note;
    } rows[] = {
        {{{"missing", true}}, "No stream key yet: paste the one from the platform's dashboard."},
        {{{"refused", true}}, "The server refused this stream key last time."},
        {{{"same_as_last", true}},
         "This platform gives a new key for every stream, and this is the last stream's key."},
        {{{"duplicate_with", QJsonArray{"A & B", "C"}}},
         "Same server and key as A & B, C: only one of them gets through."},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(keychecks::needsAttention(row.check)) << row.note.toStdString();
        EXPECT_EQ(keychecks::notes(row.check), QStringList({row.note}));
    }
}

TEST_F(GoLiveChecksTest, APlatformWithoutAKeyIsShownAndItsSettingsOpen) {
    const QJsonArray records{platformRecord(), QJsonObject{{"kind", "whip"}, {"url", "https://w/x"}, {"name", "W"}}};
    ASSERT_TRUE(keychecks::anyNeedsAttention(records));
    const QJsonArray checks = keychecks::check(records);
    ASSERT_EQ(checks.size(), 2);
    EXPECT_TRUE(checks[0].toObject().value("missing").toBool());
    EXPECT_EQ(checks[1].toObject(), QJsonObject()) << "only platforms are checked";

    QString edited;
    golive::setPlatformEditorProvider([&edited](const QString& id, QWidget*) {
        edited = id;
        takeCoreString(core_stream_key_set(id.toUtf8().constData(), "live_abc"));
        return QJsonObject{{"id", id}};
    });
    GoLiveDialog dialog(records);
    ASSERT_EQ(dialog.keyNotes().size(), 2);
    EXPECT_TRUE(dialog.keyNotes()[0]->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.keyNotes()[0]->text(), "No stream key yet: paste the one from the platform's dashboard.");
    EXPECT_FALSE(dialog.keyNotes()[1]->isVisibleTo(&dialog));
    auto* open = dialog.findChild<QPushButton*>("OpenPlatform");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "Open Mine…");
    EXPECT_TRUE(open->isVisibleTo(&dialog));
    open->click();
    EXPECT_EQ(edited, "golive-check-1");
    EXPECT_FALSE(dialog.keyNotes()[0]->isVisibleTo(&dialog)) << "the key is there now";
    EXPECT_FALSE(open->isVisibleTo(&dialog));
    EXPECT_FALSE(keychecks::anyNeedsAttention(records));
}

TEST_F(GoLiveChecksTest, TheWindowHandsOverItsAudioPlanAndPlatformEditor) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    {
        MainWindow window(client, "Test", QString());
        EXPECT_EQ(golive::audioPlan(), client.audioRouting(false));
        ASSERT_TRUE(golive::canEditPlatforms());
        EXPECT_EQ(golive::editPlatform("nobody", &window), QJsonObject()) << "no such platform";
        destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
            {"id", "jazz"}, {"platform", "custom"}, {"name", "Jazz"}, {"server", "rtmp://b.example/live"}}});
        testing_support::whenModal([](QDialog* editor) { editor->reject(); });
        EXPECT_EQ(golive::editPlatform("jazz", &window), QJsonObject()) << "cancelled";
    }
    // The window is gone: the providers answer nothing.
    EXPECT_EQ(golive::audioPlan(), QJsonObject());
    EXPECT_EQ(golive::editPlatform("jazz", nullptr), QJsonObject());
}

}  // namespace
}  // namespace tandra

// A game capture's "Sound from" rows over a core in memory: what they show from the stored
// choice, the app list they open, the one step each choice sends, and the Hearing line.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QWidget>

#include "core/core_client.h"
#include "inspector/audio/capture_sound_rows.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "mixer/apps/application_audio_picker.h"
#include "mixer/apps/application_audio_popup.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QString gameSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0e1");
const QString gameLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0e1");
const QJsonObject kPlayer{
    {"executable", "/opt/apps/tone-player"}, {"bundle_id", QJsonValue::Null}, {"name", "Tone"}};

ApplicationSources runningPlayer() {
    return {[] {
                return QJsonObject{
                    {"applications", QJsonArray{QJsonObject{{"identity", kPlayer},
                                                            {"executable_name", "tone-player"},
                                                            {"producing_audio", true}}}},
                    {"background", QJsonArray{}},
                    {"error", QJsonValue::Null}};
            },
            {}};
}

// A game capture on "One" whose own sound is captured.
bool openWithGameCapture(CoreClient& client, bool sound) {
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, gameLayer, gameSource);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 2);
    layer.insert("item", item);
    QJsonArray commands{QJsonObject{{"cmd", "create_source"},
                                    {"id", gameSource},
                                    {"type_id", "tandra.game_capture"},
                                    {"name", "Game"}},
                        layer};
    if (sound) {
        commands.append(
            QJsonObject{{"cmd", "set_capture_sound"}, {"source", gameSource}, {"on", true}});
    }
    return client.transact("Game", commands);
}

QJsonObject storedApplication(const CoreClient& client) {
    return soundApplication(client.readers().source(gameSource));
}

struct SoundRows {
    CoreClient client;
    QWidget host;
    QFormLayout* block = new QFormLayout(&host);
    CaptureSoundRows* rows = nullptr;
    SoundRows() {
        EXPECT_TRUE(openWithGameCapture(client, true));
        rows = new CaptureSoundRows(client, gameSource, block, runningPlayer());
        host.show();
    }
    bool pickerShown() const { return block->isRowVisible(rows->picker()); }
};

TEST(CaptureSoundRows, EachChoiceIsAnUndoStepOfItsOwnThatStoresOrClearsTheApplication) {
    CoreClient client;
    ASSERT_TRUE(openWithGameCapture(client, true));
    const QJsonValue chosen = QJsonObject{{"t", "opaque"}, {"v", kPlayer}};
    const auto storedValue = [&client] {
        return recordValues(client.readers().source(gameSource)).value("sound_application");
    };
    client.setSoundApplication(gameSource, kPlayer);
    EXPECT_EQ(client.undoLabel(), "Sound from");
    EXPECT_EQ(storedValue(), chosen);
    EXPECT_EQ(storedApplication(client), kPlayer);
    // The same app again is a second step, not merged with the first.
    client.setSoundApplication(gameSource, kPlayer);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.undoLabel(), "Sound from");
    EXPECT_EQ(storedValue(), chosen);
    ASSERT_TRUE(client.redo());

    client.setSoundApplication(gameSource, {});
    EXPECT_EQ(client.undoLabel(), "Sound from automatically");
    EXPECT_TRUE(storedApplication(client).isEmpty());
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(storedApplication(client), kPlayer);

    // Neither an empty id nor one that names no source sends anything.
    for (const QString& id : {QString(), QStringLiteral("0192f3a0-7a5e-7000-8000-00000000ffff")}) {
        client.setSoundApplication(id, {});
        EXPECT_EQ(client.undoLabel(), "Sound from");
        EXPECT_EQ(storedApplication(client), kPlayer);
    }
}

TEST(CaptureSoundRows, HearingReadsTheSourcesEntry) {
    const QJsonArray levels{
        QJsonObject{{"source", "other"}, {"hearing", "Not this"}},
        QJsonObject{{"source", gameSource}, {"hearing", "Tone Game"}, {"state", "ok"}},
    };
    const QJsonArray quiet{QJsonObject{{"source", gameSource}, {"state", "reconnecting"}}};
    EXPECT_EQ(hearingText(levels, gameSource), "Tone Game");
    EXPECT_EQ(hearingText(quiet, gameSource), QStringLiteral("Reconnecting…"));
    EXPECT_EQ(hearingText(levels, "missing"), QStringLiteral("Waiting…"));
    EXPECT_EQ(hearingText({}, gameSource), QStringLiteral("Waiting…"));
}

TEST(CaptureSoundRows, OneAppOpensTheListAndSendsOnlyThePick) {
    SoundRows f;
    QComboBox* from = f.rows->soundFrom();
    EXPECT_EQ(from->objectName(), "CaptureSoundFrom");
    EXPECT_EQ(from->currentData().toString(), "auto");
    EXPECT_FALSE(f.pickerShown());
    // What the core's levels say the capture hears, kept current.
    EXPECT_TRUE(eventually([&] {
        const QString text = f.rows->hearing()->text();
        return !text.isEmpty() && text == hearingText(f.client.audioLevels(), gameSource);
    }));

    const QString undoBefore = f.client.undoLabel();
    const int app = from->findData("app");
    from->setCurrentIndex(app);
    emit from->activated(app);
    EXPECT_TRUE(f.pickerShown());
    EXPECT_EQ(f.client.undoLabel(), undoBefore) << "nothing is sent before a pick";
    ApplicationAudioPopup* popup = ApplicationAudioPopup::current();
    ASSERT_NE(popup, nullptr) << "the app list opens at once";
    EXPECT_EQ(popup->ownerKey(), gameSource);
    // A change meanwhile keeps "One app" while its list is open.
    f.rows->refresh();
    EXPECT_EQ(from->currentData().toString(), "app");
    ASSERT_TRUE(eventually([&] { return popup->shownIdentities().contains(kPlayer); }));
    popup->activate(kPlayer);
    EXPECT_EQ(storedApplication(f.client), kPlayer);
    EXPECT_EQ(f.client.undoLabel(), "Sound from");

    // Back to the game: null goes out; its undo brings the app back on the rows.
    const int automatic = from->findData("auto");
    from->setCurrentIndex(automatic);
    emit from->activated(automatic);
    EXPECT_TRUE(storedApplication(f.client).isEmpty());
    EXPECT_EQ(f.client.undoLabel(), "Sound from automatically");
    EXPECT_FALSE(f.pickerShown());
    // The undo comes from elsewhere (a combo with the focus is left as the user set it).
    from->clearFocus();
    ASSERT_TRUE(f.client.undo());
    EXPECT_EQ(from->currentData().toString(), "app");
    EXPECT_TRUE(f.pickerShown());
    EXPECT_EQ(f.rows->picker()->chooserButton()->text(), "Tone");
}

TEST(CaptureSoundRows, TheInspectorShowsThemOnlyWhileTheGamesSoundIsCaptured) {
    for (const bool sound : {true, false}) {
        CoreClient client;
        ASSERT_TRUE(openWithGameCapture(client, sound));
        InspectorPanel panel(client);
        panel.showItem(gameLayer);
        const bool shown = panel.findChild<QComboBox*>("CaptureSoundFrom") != nullptr;
        EXPECT_EQ(shown, sound);
        EXPECT_EQ(panel.findChild<ApplicationAudioPicker*>("CaptureSoundApp") != nullptr, sound);
    }
}

}  // namespace
}  // namespace tandra

// The client's thin questions over the real core in memory: a copy's answer pasted onto another
// layer or source and sent lands there; without a core every question answers empty and asks
// nothing; the fire log and chat sound switches are kept and handed over.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <tuple>

#include "core/core_client.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::blueLayer;
using testing_support::blueSource;
using testing_support::redLayer;
using testing_support::redSource;

std::string text(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

class CoreQueries : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings.path());
        QSettings().clear();
    }
    void TearDown() override { QSettings().clear(); }

    QJsonObject item(const CoreClient& client, const QString& id) const {
        const StateReaders& state = client.readers();
        const QString canvas = state.mainCanvas().value("id").toString();
        for (const QString& scene : state.sceneOrder()) {
            for (const QJsonValue& value : state.layoutItems(canvas, scene)) {
                if (value.toObject().value("id").toString() == id) {
                    return value.toObject();
                }
            }
        }
        return {};
    }

    QTemporaryDir settings;
};

TEST_F(CoreQueries, WithoutACoreEveryQuestionAnswersEmpty) {
    CoreClient client;
    EXPECT_TRUE(client.automationRuns().isEmpty());
    EXPECT_TRUE(client.copySettings(redSource).isEmpty());
    EXPECT_TRUE(client.copyStyle(redLayer, {"corners"}).isEmpty());
    EXPECT_TRUE(client.copyTransform(redLayer).isEmpty());
    EXPECT_TRUE(client.pasteFilters(redLayer, {blueLayer}).isEmpty());
    EXPECT_TRUE(client.pasteSettings({{"props", QJsonObject()}}, {blueSource}).isEmpty());
    EXPECT_TRUE(client.pasteStyle({{"corners", 4}}, {blueLayer}).isEmpty());
    EXPECT_TRUE(client.pasteTransform({{"pos", QJsonArray{0, 0}}}, {blueLayer}).isEmpty());
    EXPECT_TRUE(client.replaceSource({{"item", redLayer}, {"source", blueSource}}).isEmpty());
    EXPECT_TRUE(client.hotkeyProblem().isEmpty());
    EXPECT_TRUE(client.viewerMixPlan(false, 2, 0).isEmpty());
    EXPECT_TRUE(client.soundPlan(redSource).isEmpty());
    EXPECT_TRUE(client.smartDefaults({}, true).isEmpty());
    EXPECT_EQ(client.runRule(redSource), "Studio isn't ready");
    client.setChatSounds(true);
    EXPECT_FALSE(QSettings().contains("chat/sounds/on")) << "storing it is the caller's";
}

// A desktop without a display server has no global keys: the open core says so in its own words.
TEST_F(CoreQueries, WithoutADisplayHotkeysSayWhyTheyCantWork) {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    EXPECT_EQ(client.hotkeyProblem(), "global hotkeys are not available on this system");
    if (!display.isNull()) qputenv("DISPLAY", display);
    if (!wayland.isNull()) qputenv("WAYLAND_DISPLAY", wayland);
}

// What a copy answers is what its paste takes: one moved layer's transform ends up on another,
// the red source's settings on the blue source, once the plans are sent; a replace puts the blue
// source in the red layer.
TEST_F(CoreQueries, ACopyPastedAndSentLandsOnTheOtherLayer) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    // Two smaller layers above the blue one, each moved: full-canvas layers take no transform.
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString moved = CoreClient::newId();
    const QString other = CoreClient::newId();
    QJsonArray adds;
    int number = 2;
    for (const auto& [id, pos, scale] : {std::tuple{moved, QPointF(120, 80), 0.5},
                                         std::tuple{other, QPointF(10, 10), 0.25}}) {
        QJsonObject add = testing_support::fullLayer(ids.two, canvas, id, redSource);
        QJsonObject layer = add.value("item").toObject();
        layer.insert("scene_item_id", number++);
        layer.insert("placement", testing_support::freePlacement(pos, scale));
        add.insert("item", layer);
        adds.append(add);
    }
    ASSERT_TRUE(client.transact("Add", adds));

    const QJsonObject transform = client.copyTransform(moved);
    ASSERT_TRUE(transform.contains("transform")) << text(transform);
    const QJsonObject pasted = client.pasteTransform(transform.value("transform").toObject(), {other});
    ASSERT_TRUE(pasted.value("commands").isArray()) << text(pasted);
    EXPECT_TRUE(pasted.contains("report"));
    ASSERT_TRUE(client.transact("Paste", pasted.value("commands").toArray())) << text(pasted);
    EXPECT_EQ(item(client, other).value("placement"), item(client, moved).value("placement"));

    const QJsonObject settings = client.copySettings(redSource);
    ASSERT_TRUE(settings.contains("settings")) << text(settings);
    const QJsonObject settingsPlan =
        client.pasteSettings(settings.value("settings").toObject(), {blueSource});
    ASSERT_TRUE(client.transact("Paste", settingsPlan.value("commands").toArray())) << text(settingsPlan);
    EXPECT_EQ(client.copySettings(blueSource).value("settings").toObject().value("props"),
              settings.value("settings").toObject().value("props"));

    const QJsonObject style = client.copyStyle(redLayer, {"blend"});
    ASSERT_TRUE(style.contains("style")) << text(style);
    const QJsonObject stylePlan = client.pasteStyle(style.value("style").toObject(), {blueLayer});
    EXPECT_TRUE(stylePlan.value("commands").isArray()) << text(stylePlan);

    // A layer's filters onto another: a plan, even with nothing to carry.
    EXPECT_TRUE(client.pasteFilters(redLayer, {blueLayer}).contains("commands"));
    // The blue source in the red layer's place.
    const QJsonObject replaced = client.replaceSource({{"item", redLayer}, {"source", blueSource}});
    ASSERT_TRUE(replaced.value("commands").isArray()) << text(replaced);
    ASSERT_TRUE(client.transact("Replace", replaced.value("commands").toArray()));
    EXPECT_EQ(item(client, redLayer).value("content").toObject().value("source").toString(),
              blueSource);
}

TEST_F(CoreQueries, AutomationsAndSoundAreAskedOfTheOpenCore) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    // An id that names no automation is refused with the core's reason.
    const QString refused = client.runRule(CoreClient::newId());
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_NE(refused, "Studio isn't ready");
    // A colour has no sound: no channel, no plan.
    EXPECT_TRUE(client.soundPlan(redSource).isEmpty());
    EXPECT_TRUE(client.smartDefaults({redSource}, false).isEmpty());
    EXPECT_TRUE(client.viewerMixPlan(false, 2, 0).contains("transitions_id"));
    EXPECT_TRUE(CoreClient::sourceTypeInfo("tandra.audio_input", "Mic").contains("visibility"));
}

TEST_F(CoreQueries, TheFireLogSwitchIsKeptAndHandedOver) {
    EXPECT_TRUE(CoreClient::fireLogEnabled()) << "on in a fresh profile";
    CoreClient client;
    testing_support::openTwoScenes(client);
    for (const bool on : {false, true, false}) {
        client.setFireLog(on);
        EXPECT_EQ(CoreClient::fireLogEnabled(), on);
        EXPECT_EQ(QSettings().value("automation/fire_log").toBool(), on);
    }
}

}  // namespace
}  // namespace tandra

// The sources on air as a table over collections: the program scene's sources, through nested
// scenes (once each, a loop walked once, no deeper than 16), the vertical canvas's program while it
// is active, a scene without a vertical layout lending its main one; and over the real core, the
// Go live window's silent-sound hint stays empty while sound plays.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/live/go_live_providers.h"
#include "window/live/live_control.h"
#include "window/live/sources_on_air.h"
#include "window/main_window.h"

namespace tandra {
namespace {

QJsonObject sourceLayer(const QString& source) {
    return QJsonObject{{"content", QJsonObject{{"kind", "source"}, {"source", source}}}};
}

QJsonObject sceneLayer(const QString& scene) {
    return QJsonObject{{"content", QJsonObject{{"kind", "scene"}, {"scene", scene}}}};
}

QJsonObject scene(const QString& id, const QJsonObject& layouts) {
    return QJsonObject{{"id", id}, {"layouts", layouts}};
}

QJsonObject on(const QString& canvas, const QJsonArray& items) {
    return QJsonObject{{canvas, QJsonObject{{"items", items}}}};
}

StateReaders collection(const QJsonArray& scenes, const QJsonObject& program, const QString& verticalPresence) {
    return StateReaders(QJsonObject{{"collection", QJsonObject{
        {"canvases", QJsonArray{QJsonObject{{"id", "m"}, {"role", "main"}},
                                QJsonObject{{"id", "v"}, {"role", "vertical"}, {"presence", verticalPresence}}}},
        {"scenes", scenes},
        {"program", program}}}});
}

TEST(SourcesOnAir, ThroughNestedScenesOnceEach) {
    const QJsonArray scenes{
        scene("a", on("m", {sourceLayer("mic"), sceneLayer("b"), sceneLayer("b")})),
        scene("b", on("m", {sourceLayer("cam"), sceneLayer("a")})),  // a loop back to "a"
        scene("c", on("m", {sourceLayer("off air")})),
    };
    EXPECT_EQ(onair::sourcesOnAir(collection(scenes, {{"m", "a"}}, "hidden")), QSet<QString>({"mic", "cam"}));
    EXPECT_TRUE(onair::sourcesOnAir(collection(scenes, {}, "hidden")).isEmpty()) << "nothing on air";
}

TEST(SourcesOnAir, TheVerticalCanvasWhileActive) {
    const QJsonArray scenes{
        scene("a", on("m", {sourceLayer("main only")})),
        // "t" has a vertical layout of its own; "u" lends its main one.
        scene("t", QJsonObject{{"m", QJsonObject{{"items", QJsonArray{sourceLayer("t main")}}}},
                               {"v", QJsonObject{{"items", QJsonArray{sourceLayer("t tall"), sceneLayer("u")}}}}}),
        scene("u", on("m", {sourceLayer("u main")})),
    };
    const QJsonObject program{{"m", "a"}, {"v", "t"}};
    EXPECT_EQ(onair::sourcesOnAir(collection(scenes, program, "active")),
              QSet<QString>({"main only", "t main", "t tall", "u main"}));
    EXPECT_EQ(onair::sourcesOnAir(collection(scenes, program, "hidden")), QSet<QString>({"main only"}));
}

TEST(SourcesOnAir, NoDeeperThanSixteen) {
    QJsonArray scenes;
    for (int i = 0; i < 20; ++i) {
        scenes.append(scene(QString::number(i), on("m", {sourceLayer(QStringLiteral("s%1").arg(i)),
                                                          sceneLayer(QString::number(i + 1))})));
    }
    const QSet<QString> found = onair::sourcesOnAir(collection(scenes, {{"m", "0"}}, "hidden"));
    EXPECT_TRUE(found.contains("s16"));
    EXPECT_FALSE(found.contains("s17"));
}

TEST(SourcesOnAir, TheSilentHintIsEmptyWhileSoundPlays) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    EXPECT_FALSE(window.live()->silentSound().silent);
    EXPECT_EQ(golive::silentHint(), "");
    QSettings().clear();
}

}  // namespace
}  // namespace tandra

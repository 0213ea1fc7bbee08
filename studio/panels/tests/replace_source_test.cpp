// Replacing the source a layer shows: the notice's parts, the natural sizes the planner is
// given, and a replacement from the layer menu over the real core.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>

#include "core/core_client.h"
#include "panels/add_source_menu.h"
#include "panels/layers_panel.h"
#include "panels/replace_source.h"
#include "preview/geometry/scene_geometry.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

TEST(ReplaceSource, TheNoticeSaysWhatChangedOnTheWay) {
    struct {
        QJsonObject report;
        const char* notice;
    } const rows[] = {
        {{}, "Replaced with Cam"},
        {{{"dropped", QJsonArray{QJsonArray{"Key", "x"}, QJsonArray{"Blur"}}},
          {"crop_rescaled", true},
          {"renamed", QJsonArray{"Cam", "Cam (old)"}}},
         "Replaced with Cam; filters that don't suit it left out: Key, Blur; crop scaled to its "
         "size; the old source is now \"Cam (old)\" in Sources & Scenes"},
        {{{"renamed", QJsonArray{"Cam"}}}, "Replaced with Cam"},
        {{{"renamed", QJsonArray{"a", "b", "c"}}, {"crop_rescaled", false}}, "Replaced with Cam"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(replaceNotice(row.report, "Cam"), QString::fromUtf8(row.notice));
    }
}

QJsonObject typed(const QString& type, const QJsonObject& values) {
    return {{"id", "s"}, {"type_id", type}, {"props", QJsonObject{{"values", values}}}};
}

TEST(ReplaceSource, NaturalSizes) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const StateReaders& state = client.readers();
    const QJsonObject color =
        typed("tandra.color", {{"size", QJsonObject{{"t", "vec2"}, {"v", QJsonArray{0.5, 0.25}}}}});
    EXPECT_EQ(naturalSourceSize(state, color), QSizeF(540, 270));
    EXPECT_EQ(naturalSourceSize(state, typed("tandra.color", {})), std::nullopt);
    EXPECT_EQ(naturalSourceSize(state, typed("obs.color", {})), std::nullopt);
    EXPECT_EQ(naturalSourceSize(state, typed("", {})), std::nullopt);
    // A picture whose file is gone: unknown, so no sizes go to the planner.
    const QJsonObject gone =
        typed("tandra.image", {{"file", QJsonObject{{"t", "path"}, {"v", "/nonexistent.png"}}}});
    EXPECT_EQ(naturalSourceSize(state, gone), std::nullopt);
    EXPECT_TRUE(replaceSizes(state, color, gone).isNull());
    EXPECT_EQ(replaceSizes(state, color, color).toObject().value("new").toArray(),
              (QJsonArray{540, 270}));
}

// A capture's size: the layout size set for a screen capture, else the live picture's, else the
// layout size set for a camera.
TEST(ReplaceSource, NaturalSizesOfCaptures) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const StateReaders& state = client.readers();
    QObject owner;
    SceneGeometry::setLiveSizeProvider(&owner, [](const QString& id, QSize* size) {
        if (id != "live") {
            return false;
        }
        *size = QSize(1920, 1080);
        return true;
    });
    const auto source = [](const char* id, const char* type, const char* layout) {
        QJsonObject values;
        if (*layout) {
            values.insert("layout_size", QJsonObject{{"t", "text"}, {"v", layout}});
        }
        return QJsonObject{
            {"id", id}, {"type_id", type}, {"props", QJsonObject{{"values", values}}}};
    };
    const struct {
        QJsonObject source;
        std::optional<QSizeF> size;
    } rows[] = {
        {source("live", "tandra.display_capture", "1280 x 720"), QSizeF(1280, 720)},
        {source("live", "tandra.window_capture", ""), QSizeF(1920, 1080)},
        {source("dark", "tandra.game_capture", "800×600"), QSizeF(800, 600)},
        {source("live", "tandra.camera", "640x480"), QSizeF(1920, 1080)},
        {source("dark", "tandra.camera", "640X480"), QSizeF(640, 480)},
        {source("dark", "tandra.camera", "0x480"), std::nullopt},
        {source("dark", "tandra.browser", "640x480"), std::nullopt},
        {source("live", "tandra.browser", ""), QSizeF(1920, 1080)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QJsonDocument(row.source).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(naturalSourceSize(state, row.source), row.size);
    }
}

TEST(ReplaceSource, ALayerShowsAnotherSourceInOneStep) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    LayersPanel panel(client);
    QSignalSpy notices(&client, &CoreClient::notice);
    ASSERT_TRUE(replaceLayerSource(client, testing_support::redLayer, testing_support::blueSource));
    EXPECT_EQ(client.undoLabel(), "Replace Red with Blue");
    const QJsonObject layer = findLayer(client.readers(), testing_support::redLayer);
    EXPECT_EQ(layer.value("content").toObject().value("source"), testing_support::blueSource);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().at(0).toString().startsWith("Replaced with Blue"));
    // A layer that is gone: nothing is sent and nothing is said.
    const int said = static_cast<int>(notices.size());
    EXPECT_FALSE(replaceLayerSource(client, "0192f3a0-7a5e-7000-8000-00000000ffff",
                                    testing_support::redSource));
    EXPECT_EQ(notices.size(), said);
    // A layer found only in another scene's layout is still replaced.
    ASSERT_TRUE(replaceLayerSource(client, testing_support::blueLayer, testing_support::redSource));
    EXPECT_EQ(findLayer(client.readers(), testing_support::blueLayer)
                  .value("content")
                  .toObject()
                  .value("source"),
              testing_support::redSource);
    (void)ids;
}

TEST(ReplaceSource, FromTheAddMenuForTheLayer) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    LayersPanel panel(client);
    panel.showAddMenu(testing_support::redLayer);
    panel.addMenu()->hide();
    QAction* color = nullptr;
    for (QAction* action : panel.addMenu()->actions()) {
        if (action->text() == "Color") {
            color = action;
        }
    }
    ASSERT_NE(color, nullptr);
    color->trigger();
    // Nothing else shows Red: it steps aside and the new source takes its name.
    EXPECT_EQ(client.undoLabel(), "Replace Red with Red");
    const QString shown = findLayer(client.readers(), testing_support::redLayer)
                              .value("content")
                              .toObject()
                              .value("source")
                              .toString();
    EXPECT_NE(shown, testing_support::redSource);
    EXPECT_EQ(client.readers().source(shown).value("type_id"), "tandra.color");
    EXPECT_EQ(client.readers().displayName(shown), "Red");
    EXPECT_EQ(client.readers().displayName(testing_support::redSource), "Red (replaced)");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.readers().displayName(testing_support::redSource), "Red");
    EXPECT_TRUE(client.readers().source(shown).isEmpty());

    // Shown by another layer too, Red keeps its name and the new source has its own.
    ASSERT_TRUE(replaceLayerSource(client, testing_support::blueLayer, testing_support::redSource));
    panel.showAddMenu(testing_support::redLayer);
    panel.addMenu()->hide();
    color = nullptr;
    for (QAction* action : panel.addMenu()->actions()) {
        if (action->text() == "Color") {
            color = action;
        }
    }
    ASSERT_NE(color, nullptr);
    color->trigger();
    EXPECT_EQ(client.undoLabel(), "Replace Red with Color");
    const QString second = findLayer(client.readers(), testing_support::redLayer)
                               .value("content")
                               .toObject()
                               .value("source")
                               .toString();
    EXPECT_EQ(client.readers().displayName(second), "Color");
    EXPECT_EQ(client.readers().displayName(testing_support::redSource), "Red");
}

}  // namespace
}  // namespace tandra

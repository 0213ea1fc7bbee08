// The fixture edits of the checks, sent to the real core and read back from its state, and the
// measures the checks take of where layers land: tolerances, bounds, corners through a nested
// scene, where a layer lives, a pinned live size.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QRandomGenerator>

#include <cmath>

#include "core/core_client.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/routines.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using namespace testing_support;

QJsonArray transformPair(const QJsonObject& item, const char* key) {
    return item.value("placement").toObject().value("transform").toObject().value(key).toArray();
}

QJsonArray vec2Of(const StateReaders& state, const QString& sourceId, const char* key) {
    return sourceValuesOf(state, sourceId).value(key).toObject().value("v").toArray();
}

QString sourceOfLayer(const StateReaders& state, const QString& layerId) {
    return itemById(state, layerId).value("content").toObject().value("source").toString();
}

TEST(FixtureBuilders, SourcesAndLayersAreOrdinaryStepsOfTheCore) {
    CoreClient client;
    openTwoScenes(client);
    const StateReaders& state = client.readers();

    const QString backdrop = createSource(client, "tandra.color", "Backdrop", QJsonObject());
    EXPECT_EQ(state.source(backdrop).value("name").toString(), "Backdrop");
    EXPECT_EQ(client.undoLabel(), "Add Backdrop");

    const PlaceInto into = editedSceneOnMainCanvas(client);
    const QString placed = placeSource(client, into, backdrop, 0.4, 0.3, 0.6, 7.5, 24);
    const QJsonObject item = itemById(state, placed);
    ASSERT_FALSE(item.isEmpty()) << "the layer is in the edited scene";
    EXPECT_EQ(client.undoLabel(), "Place");
    EXPECT_EQ(item.value("crop").toObject().value("left").toInt(), 24);
    EXPECT_EQ(item.value("crop").toObject().value("top").toInt(), 0);
    EXPECT_EQ(transformPair(item, "scale"), (QJsonArray{0.6, 0.6}));
    EXPECT_DOUBLE_EQ(itemTransform(client, placed).value("rotation").toDouble(), 7.5);
    EXPECT_TRUE(itemTransform(client, placed.toUpper()).isEmpty()) << "ids are compared exactly";

    const QJsonObject unsent = addItemCommand(into, backdrop, 0.1, 0.2, false);
    const QString unsentId = unsent.value("item").toObject().value("id").toString();
    EXPECT_FALSE(unsent.value("item").toObject().value("visible").toBool());
    EXPECT_TRUE(itemById(state, unsentId).isEmpty()) << "the command is only built";
    ASSERT_TRUE(client.transact("Place", QJsonArray{unsent}));
    EXPECT_FALSE(itemById(state, unsentId).value("visible").toBool(true));

    // A colour layer in pixels of a 1080-pixel canvas, under a name no source has yet.
    const double height = editedCanvasHeight(client);
    ASSERT_EQ(height, 1080);
    const QString panel = addColorLayer(client, height, "Backdrop", QColor(10, 20, 30), 120, 600, 480, 300);
    const QJsonObject panelItem = itemById(state, panel);
    ASSERT_FALSE(panelItem.isEmpty());
    EXPECT_EQ(client.undoLabel(), "Add Backdrop") << "labelled with the name asked for";
    const QString panelSource = sourceOfLayer(state, panel);
    EXPECT_EQ(state.source(panelSource).value("name").toString(), "Backdrop 2");
    const QJsonArray pos = transformPair(panelItem, "pos");
    EXPECT_NEAR(pos.at(0).toDouble(), 120.0 / 1080, 1e-9);
    EXPECT_NEAR(pos.at(1).toDouble(), 600.0 / 1080, 1e-9);
    const QJsonArray size = vec2Of(state, panelSource, "size");
    EXPECT_NEAR(size.at(0).toDouble(), 480.0 / 1080, 1e-6);
    EXPECT_NEAR(size.at(1).toDouble(), 300.0 / 1080, 1e-6);

    // A source made unplaced, then placed by a whole layer record.
    const QString inner = addColorSource(client, height, "Inner", QColor(46, 134, 193), 400, 200);
    EXPECT_EQ(itemForSource(state, inner), "") << "not placed";
    const QJsonObject record = itemJson("source", inner, 0.2, 0.1, 0.5, 12);
    ASSERT_TRUE(client.transact("Place", QJsonArray{QJsonObject{{"cmd", "add_item"}, {"scene", into.scene},
                                                                {"canvas", into.canvas}, {"item", record}}}))
        << QJsonDocument(record).toJson().toStdString();
    EXPECT_EQ(itemForSource(state, inner), record.value("id").toString());
    EXPECT_NEAR(vec2Of(state, inner, "size").at(0).toDouble(), 400.0 / 1080, 1e-6);

    const QJsonObject hint = sizeHintValue(0, 1920, 1080);
    EXPECT_NEAR(hint.value("v").toArray().at(0).toDouble(), 1920.0 / 1080, 1e-12) << "1080 stands for a missing height";
    EXPECT_EQ(hint.value("v").toArray().at(1).toDouble(), 1);
}

TEST(FixtureBuilders, AnEditTheCoreRefusesIsWrittenAsARefusal) {
    static QStringList warnings;
    warnings.clear();
    CoreClient client;
    openTwoScenes(client);
    QObject context;
    reportRefusals(client, &context, "layers-drag");
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && text.startsWith("layers-drag: refused: ")) {
            warnings << text;
        }
    });
    client.transact("Place", QJsonArray{QJsonObject{{"cmd", "add_item"}, {"scene", "no-such-scene"}}});
    qInstallMessageHandler(previous);
    EXPECT_FALSE(warnings.isEmpty()) << warnings.join('|').toStdString();
}

TEST(FixtureBuilders, RandomDrawsRepeatWithTheirSeedAndStayInTheirRanges) {
    struct Case {
        double p;
        int minimum;
        int maximum;  // of 1000 draws giving -1
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1000, 1000}, Case{0.25, 200, 300}}) {
        QRandomGenerator random(7);
        int negative = 0;
        for (int i = 0; i < 1000; ++i) {
            negative += randomSign(random, c.p) < 0 ? 1 : 0;
        }
        EXPECT_GE(negative, c.minimum) << c.p;
        EXPECT_LE(negative, c.maximum) << c.p;
    }

    for (const bool gentle : {true, false}) {
        SCOPED_TRACE(gentle ? "gentle" : "free");
        QRandomGenerator first(42);
        QRandomGenerator second(42);
        int bounded = 0;
        for (int i = 0; i < 400; ++i) {
            const QJsonObject transform = randomTransform(first, gentle);
            ASSERT_EQ(transform, randomTransform(second, gentle)) << "the same seed, the same transforms";
            const QJsonArray pos = transform.value("pos").toArray();
            EXPECT_GE(pos.at(0).toDouble(), 0.2);
            EXPECT_LT(pos.at(0).toDouble(), 1.2);
            EXPECT_GE(pos.at(1).toDouble(), 0.15);
            EXPECT_LT(pos.at(1).toDouble(), 0.8);
            for (const QJsonValue& factor : transform.value("scale").toArray()) {
                EXPECT_GE(std::abs(factor.toDouble()), 0.35);
                EXPECT_LT(std::abs(factor.toDouble()), 1.3);
            }
            if (transform.contains("skew")) {
                EXPECT_LT(std::abs(transform.value("skew").toDouble()), gentle ? 30.0 : 45.0);
            }
            if (transform.contains("bounds")) {
                ++bounded;
                const QStringList kinds{"stretch", "fit", "fill", "scale_to_width", "scale_to_height", "max_only"};
                EXPECT_TRUE(kinds.contains(transform.value("bounds").toObject().value("kind").toString()));
            }
        }
        if (gentle) {
            EXPECT_EQ(bounded, 0) << "a gentle transform never has a bounds box";
        } else {
            EXPECT_GT(bounded, 150);
            EXPECT_LT(bounded, 250);
        }
    }
}

TEST(GeometryProbes, TolerancesAreStrictAndNaNNeverMatches) {
    EXPECT_TRUE(near(0.1 + 0.2, 0.3));
    EXPECT_FALSE(near(1, 1 + 2e-9));
    EXPECT_FALSE(within(1, 1.5, 0.5)) << "a difference equal to the tolerance fails";
    EXPECT_TRUE(within(1, 1.4, 0.5));
    EXPECT_FALSE(near(std::nan(""), std::nan("")));
    EXPECT_FALSE(sameRect(QRectF(0, 0, 1, 1), QRectF(0, 0, 1, 1 + 1e-8)));
    EXPECT_TRUE(sameRect(QRectF(0, 0, 1, 1), QRectF(1e-10, 0, 1, 1)));
    EXPECT_TRUE(sameRectWithin(QRectF(0, 0, 1, 1), QRectF(0.01, 0, 1, 1), 0.1));
}

TEST(GeometryProbes, CornersFollowTheNestedScenesAndHomesNameWhereALayerLives) {
    CoreClient client;
    const TwoScenes scenes = openTwoScenes(client);
    const StateReaders& state = client.readers();
    const SceneGeometry geometry(state, 0);
    const double aspect = geometry.canvasAspect();

    // The red layer fills scene One: its bounds and corners are the canvas.
    EXPECT_TRUE(sameRectWithin(layerBounds(client, redLayer), QRectF(0, 0, aspect, 1), 1e-6))
        << layerBounds(client, redLayer).width();
    const QList<QPointF> full = layerCorners(geometry, client, redLayer);
    ASSERT_EQ(full.size(), 4);
    EXPECT_LT(cornerError(full, {{0, 0}, {aspect, 0}, {aspect, 1}, {0, 1}}), 1e-6);
    EXPECT_EQ(layerHome(geometry, client, redLayer, scenes.two), "top");

    // Scene Two shown at half size from the middle of One: its blue layer's corners move with it.
    const PlaceInto into = editedSceneOnMainCanvas(client);
    const QJsonObject nested = itemJson("scene", scenes.two, 0.5, 0.25, 0.5, 0);
    ASSERT_TRUE(client.transact("Nest", QJsonArray{QJsonObject{{"cmd", "add_item"}, {"scene", into.scene},
                                                               {"canvas", into.canvas}, {"item", nested}}}));
    const SceneGeometry after(client.readers(), 0);
    const QList<QPointF> blue = layerCorners(after, client, blueLayer);
    ASSERT_EQ(blue.size(), 4);
    EXPECT_LT(cornerError(blue, {{0.5, 0.25}, {0.5 + aspect / 2, 0.25}, {0.5 + aspect / 2, 0.75}, {0.5, 0.75}}),
              1e-6)
        << blue.at(0).x() << "," << blue.at(0).y() << " " << blue.at(2).x() << "," << blue.at(2).y();
    EXPECT_EQ(layerHome(after, client, blueLayer, scenes.two), "inner");
    EXPECT_EQ(layerHome(after, client, "no-such-layer", scenes.two), "gone");
    EXPECT_TRUE(layerCorners(after, client, "no-such-layer").isEmpty());
}

TEST(GeometryProbes, APinnedSizeAnswersForItsSourceAndHandsTheRestOn) {
    const LiveSizeProvider before = [](const QString& id, QSize* out) {
        if (id != "camera") {
            return false;
        }
        *out = QSize(640, 480);
        return true;
    };
    const LiveSizeProvider pinned = pinnedSourceSize("display", QSize(2560, 1440), before);
    QSize size(1, 1);
    EXPECT_TRUE(pinned("display", nullptr));
    EXPECT_TRUE(pinned("display", &size));
    EXPECT_EQ(size, QSize(2560, 1440));
    EXPECT_TRUE(pinned("camera", &size));
    EXPECT_EQ(size, QSize(640, 480));
    size = QSize(1, 1);
    EXPECT_FALSE(pinnedSourceSize("display", QSize(2560, 1440), {})("camera", &size));
    EXPECT_EQ(size, QSize(1, 1)) << "left as it was";
}

}  // namespace
}  // namespace tandra::selftest

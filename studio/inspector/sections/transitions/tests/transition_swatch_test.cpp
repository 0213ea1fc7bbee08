// The sample card of the layer transitions section: the visible amount along each ease, the toss's
// flight, what a run shows at each moment, how each kind of transition draws the card, and Play
// in the section running both directions without sending anything.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonArray>
#include <QPainter>
#include <QSignalSpy>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/sections/transitions/layer_transition.h"
#include "inspector/sections/transitions/layer_transitions_section.h"
#include "inspector/sections/transitions/transition_motion.h"
#include "inspector/sections/transitions/transition_swatch.h"
#include "inspector/tests/inspector_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

std::string text(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject record(const QString& effect, const QJsonObject& extra = {}) {
    QJsonObject t = extra;
    t.insert("effect", effect);
    return t;
}

TEST(TransitionMotion, EasesAlongTheirCurves) {
    struct Case {
        const char* ease;
        bool showing;
        double p;
        double expected;
    };
    const Case cases[] = {
        {"linear", true, 0.3, 0.3},          {"linear", true, 1.5, 1.0},
        {"ease_in", true, 0.5, 0.125},       {"ease_out", true, 0.5, 0.875},
        {"ease_in_out", true, 0.25, 0.0625}, {"something else", true, 0.75, 0.9375},
        {"back", true, 0.9, 1.01431422},     {"back", false, 0.1, -0.01431422},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(easeValue(c.ease, c.showing, c.p), c.expected, 1e-6) << c.ease << " " << c.p;
    }
}

TEST(TransitionMotion, ProgressFollowsDirectionReverseAndEase) {
    struct Case {
        QJsonObject transition;
        bool showing;
        double p;
        double expected;
    };
    const QJsonObject easeIn{{"ease", "ease_in"}};
    const Case cases[] = {
        {record("fade", easeIn), true, 0.5, 0.125},
        {record("fade", easeIn), false, 0.5, 0.875},
        {record("fade", QJsonObject{{"ease", "ease_in"}, {"reverse", true}}), true, 0.5, 0.875},
        {record("fade", QJsonObject{{"ease", "linear"}, {"reverse", true}}), false, 0.2, 0.8},
        // A toss is never eased, so reverse gives the same fraction.
        {record("toss", easeIn), true, 0.3, 0.3},
        {record("toss", QJsonObject{{"ease", "ease_in"}, {"reverse", true}}), true, 0.3, 0.3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(transitionProgress(c.transition, c.showing, c.p), c.expected, 1e-9)
            << text(c.transition) << " " << c.showing << " " << c.p;
    }
}

TEST(TransitionMotion, ATossFliesInLandsAndRests) {
    const QJsonObject params;
    const TossState thrown = tossState(params, 20, 0);
    EXPECT_DOUBLE_EQ(thrown.opacity, 0);
    EXPECT_DOUBLE_EQ(thrown.travel, 1);
    EXPECT_DOUBLE_EQ(thrown.scale, 1.6);
    EXPECT_DOUBLE_EQ(thrown.rotation, 20);
    EXPECT_DOUBLE_EQ(tossState(params, 20, 0.06).opacity, 1);
    const TossState landed = tossState(params, 20, 0.65);
    EXPECT_NEAR(landed.travel, 0, 1e-12);
    EXPECT_NEAR(landed.scale, 1, 1e-12);
    EXPECT_NEAR(landed.rotation, 0, 1e-12);
    const TossState wobbling = tossState(params, -20, 0.7);
    EXPECT_GT(wobbling.scale, 1);
    EXPECT_GT(wobbling.rotation, 0);  // the wobble turns against a negative spin
    const TossState rest = tossState(params, 20, 1.2);
    EXPECT_EQ(std::tuple(rest.travel, rest.scale, rest.rotation, rest.opacity),
              std::tuple(0.0, 1.0, 0.0, 1.0));
}

TEST(TransitionMotion, OffsetsLeaveTheFrameOnTheirSide) {
    const QRectF frame(0, 0, 200, 100);
    const QRectF card(50, 20, 100, 60);
    struct Case {
        const char* side;
        QPointF offscreen;
        QPointF edge;
    };
    const Case cases[] = {
        {"right", {150, 0}, {10, 0}},
        {"top", {0, -80}, {0, -10}},
        {"bottom", {0, 80}, {0, 10}},
        {"left", {-150, 0}, {-10, 0}},
        {"sideways", {-150, 0}, {-10, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(offscreenOffset(frame, card, c.side), c.offscreen) << c.side;
        EXPECT_EQ(edgeOffset(c.side, 10), c.edge) << c.side;
    }
}

TEST(TransitionSwatch, ARunWaitsShowsHoldsHidesAndRests) {
    const QJsonObject show = record("fade", QJsonObject{{"duration_ms", 300}, {"delay_ms", 500}});
    const QJsonObject hide = record("fade", QJsonObject{{"duration_ms", 200}, {"delay_ms", 100}});
    struct Case {
        qint64 t;
        bool running;
        bool card;
        QJsonObject drawn;
        int phase;
        QString text;
    };
    const Case cases[] = {
        {100, true, false, {}, 0, "Waiting to show"},
        {650, true, true, show, 0, "Showing"},
        {1000, true, true, {}, 0, ""},
        {1550, true, true, {}, 0, "Waiting to hide"},
        {1700, true, true, hide, 1, "Hiding"},
        {1900, true, false, {}, 0, "Hidden"},
        {2600, true, true, {}, 0, ""},
        {0, false, true, {}, 0, "Play shows, then hides it"},
    };
    for (const Case& c : cases) {
        const TransitionSwatch::Moment m = TransitionSwatch::momentAt(show, hide, c.t, c.running);
        EXPECT_EQ(m.card, c.card) << c.t;
        EXPECT_EQ(m.record, c.drawn) << c.t;
        EXPECT_EQ(m.phase, c.phase) << c.t;
        EXPECT_EQ(m.text, c.text) << c.t;
    }
    EXPECT_DOUBLE_EQ(TransitionSwatch::momentAt(show, hide, 650, true).x, 0.5);
    EXPECT_DOUBLE_EQ(TransitionSwatch::momentAt(show, hide, 1700, true).x, 0.5);
}

TEST(TransitionSwatch, AtOnceBothWaysShowsTheCardThenHidesIt) {
    EXPECT_EQ(TransitionSwatch::momentAt({}, {}, 300, true).text, "");
    EXPECT_TRUE(TransitionSwatch::momentAt({}, {}, 300, true).card);
    EXPECT_EQ(TransitionSwatch::momentAt({}, {}, 1000, true).text, "Hidden");
    EXPECT_FALSE(TransitionSwatch::momentAt({}, {}, 1000, true).card);
    TransitionSwatch swatch;
    EXPECT_EQ(swatch.totalLength(), 1400);
    EXPECT_FALSE(swatch.running());
    EXPECT_EQ(swatch.moment().text, "Play shows, then hides it");
}

// Draws one moment of a transition on a transparent 200 x 96 strip.
class SwatchDrawing : public ::testing::Test {
  protected:
    QImage draw(const QJsonObject& transition, double x, int phase = 0) {
        QImage image(200, 96, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        swatch.drawTransition(painter, swatch.frameRect(), swatch.sampleRect(), transition, x,
                              phase);
        return image;
    }
    // Whether the card covers that point fully.
    static bool covered(const QImage& image, QPointF at) {
        const QColor pixel = image.pixelColor(at.toPoint());
        const QColor accent = ThemeManager::instance().color("color.accent");
        return pixel.alpha() == 255 && std::abs(pixel.red() - accent.red()) < 4;
    }
    void SetUp() override { swatch.resize(200, 96); }
    TransitionSwatch swatch;
};

TEST_F(SwatchDrawing, EachKindPlacesTheCardAsItsMomentSays) {
    const QRectF s = swatch.sampleRect();
    const QPointF left(s.left() + 8, s.center().y() - 15);
    const QPointF right(s.right() - 8, s.center().y() - 15);
    const QPointF high(s.center().x() + 20, s.top() + 6);
    const QPointF low(s.center().x() + 20, s.bottom() - 6);
    const QPointF above(s.center().x() + 20, s.top() - 10);
    struct Case {
        const char* name;
        QJsonObject transition;
        double x;
        QList<QPointF> on;
        QList<QPointF> off;
    };
    const QJsonObject top{{"edge", "top"}};
    const Case cases[] = {
        {"at rest", {}, 1, {left, right, high, low}, {above}},
        {"unknown kind", record("sparkle"), 0, {left, right}, {above}},
        {"zoom from nothing", record("zoom"), 0, {}, {left, right, high, low}},
        {"slide from outside", record("slide", top), 0, {}, {left, right, high, low}},
        {"slide a quarter down", record("slide", QJsonObject{{"edge", "top"},
                                                              {"params", QJsonObject{{"distance", 0.25}}}}),
         0, {high, above}, {low}},
        {"half a wipe", record("wipe"), 0.5, {left}, {right}},
        {"half a wipe from the right", record("wipe", QJsonObject{{"edge", "right"}}), 0.5, {right},
         {left}},
        {"a roll at its end", record("roll"), 1, {left, right}, {}},
        {"a pack without frames fades", record("pack"), 1, {left, right}, {}},
        {"a blur at its end", record("blur"), 1, {left, right}, {}},
        {"a toss at its landing", record("toss"), 0.65, {left, right}, {above}},
    };
    for (const Case& c : cases) {
        const QImage image = draw(c.transition, c.x);
        for (const QPointF& at : c.on) {
            EXPECT_TRUE(covered(image, at)) << c.name << " " << at.x() << "," << at.y();
        }
        for (const QPointF& at : c.off) {
            EXPECT_EQ(image.pixelColor(at.toPoint()).alpha(), 0)
                << c.name << " " << at.x() << "," << at.y();
        }
    }
}

TEST_F(SwatchDrawing, HalfwayFadesAndPacksAreHalfSeen) {
    const QPointF middle = swatch.sampleRect().center() + QPointF(30, 0);
    for (const QJsonObject& t : {record("fade"), record("pack"), record("move")}) {
        const int alpha = draw(t, 0.5).pixelColor(middle.toPoint()).alpha();
        EXPECT_NEAR(alpha, 128, 6) << text(t);
    }
}

TEST_F(SwatchDrawing, AFlipPastFlatTurnsTheOtherWay) {
    // Past its rest (an overshooting ease), the card narrows again, turned the other way.
    const QRectF s = swatch.sampleRect();
    const QImage flat = draw(record("flip"), 1);
    const QImage over = draw(record("flip"), 1.3);
    const QPoint edge(static_cast<int>(s.right()) - 2, static_cast<int>(s.center().y()));
    EXPECT_EQ(flat.pixelColor(edge).alpha(), 255);
    EXPECT_EQ(over.pixelColor(edge).alpha(), 0);
}

class SwatchSection : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::openWithText(client); }
    CoreClient client;
};

TEST_F(SwatchSection, PlayRunsBothDirectionsOnTheLayersNameAndSendsNothing) {
    QJsonObject show = customTransition({}, "fade");
    show.insert("delay_ms", 20000);
    ASSERT_TRUE(client.transact(
        "Set", QJsonArray{itemTransitionCommand(testing_support::redLayer, true, show)}));
    LayerTransitionsSection section(client, testing_support::redLayer);
    section.resize(300, 600);
    section.refresh();
    TransitionSwatch* swatch = section.swatch();
    EXPECT_FALSE(section.sampleName().isEmpty());
    EXPECT_EQ(swatch->label(), section.sampleName());
    const QString undo = client.undoLabel();
    QSignalSpy sent(&client, &CoreClient::committed);
    section.playButton()->click();
    EXPECT_TRUE(swatch->running());
    EXPECT_EQ(swatch->moment().text, "Waiting to show");
    const QImage shot = swatch->grab().toImage();
    const QPoint middle = swatch->sampleRect().center().toPoint() * shot.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor(middle), ThemeManager::instance().color("color.preview.backdrop"));
    section.playButton()->click();
    EXPECT_EQ(swatch->moment().text, "Waiting to show");
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(client.undoLabel(), undo);
}

TEST_F(SwatchSection, RandomSpinsAndSidesAreDrawnForEachRun) {
    const QJsonObject toss = record(
        "toss", QJsonObject{{"edge", "top"},
                            {"params", QJsonObject{{"spin", 30},
                                                   {"random_spin", true},
                                                   {"random_side", true}}}});
    const QStringList sides{"left", "right", "top", "bottom"};
    TransitionSwatch swatch;
    for (int run = 0; run < 8; ++run) {
        swatch.play(toss, record("toss", QJsonObject{{"edge", "right"}}), "Card");
        EXPECT_LE(std::abs(swatch.spin(0)), 30);
        EXPECT_TRUE(sides.contains(swatch.side(0))) << swatch.side(0).toStdString();
        EXPECT_EQ(swatch.side(1), "right");
        EXPECT_EQ(swatch.spin(1), 14);
    }
}

}  // namespace
}  // namespace tandra

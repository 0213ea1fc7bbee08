// The snapping rules as tables: which target pulls, by how much, and the settings' bounds.

#include <gtest/gtest.h>

#include <QVariant>

#include "preview/editing/snapping.h"

namespace tandra {
namespace {

TEST(Snapping, TheClosestPairWithinTheDistancePullsAndTheFirstOfEqualsWins) {
    const struct {
        const char* name;
        QList<double> candidates;
        QList<double> targets;
        double distance;
        bool found;
        double delta;
        double target;
    } cases[] = {
        {"in reach", {100}, {104}, 6, true, 4, 104},
        {"at the distance", {100}, {94}, 6, true, -6, 94},
        {"just out of reach", {100}, {106.5}, 6, false, 0, 0},
        {"the closer of two targets", {100}, {95, 102}, 6, true, 2, 102},
        {"equal distances: the first target", {100}, {97, 103}, 6, true, -3, 97},
        {"the closest over all candidates", {10, 50, 90}, {53, 88}, 6, true, -2, 88},
        {"equal over candidates: the first candidate", {10, 50}, {12, 52}, 6, true, 2, 12},
        {"no targets", {100}, {}, 6, false, 0, 0},
    };
    for (const auto& c : cases) {
        const SnapHit hit = findSnap(c.candidates, c.targets, c.distance);
        EXPECT_EQ(hit.found, c.found) << c.name;
        if (c.found) {
            EXPECT_DOUBLE_EQ(hit.delta, c.delta) << c.name;
            EXPECT_DOUBLE_EQ(hit.target, c.target) << c.name;
        }
    }
}

TEST(Snapping, AnEdgeSnapsByTheFactorThatTakesItOntoTheTarget) {
    const struct {
        const char* name;
        double anchor;
        double edge;
        double offset;
        QList<double> targets;
        bool found;
        double ratio;
        double target;
    } cases[] = {
        {"grows onto a line", 0, 100, 0, {104}, true, 1.04, 104},
        {"shrinks onto a line", 0, 100, 0, {95}, true, 0.95, 95},
        {"the closer line", 0, 100, 0, {95, 102}, true, 1.02, 102},
        {"from an anchor on the right", 200, 100, 0, {97}, true, 1.03, 97},
        {"out of reach", 0, 100, 0, {110}, false, 1, 0},
        {"an edge on its anchor", 50, 50, 0, {52}, false, 1, 0},
        {"a factor too small to count", 0, 5, 0, {0.004}, false, 1, 0},
        {"a line past the anchor", 0, 3, 0, {-2}, false, 1, 0},
        // A 10-pixel outside border: the border's edge (at 110) goes onto the line at 112.
        {"with its border", 0, 100, 10, {112}, true, 1.02, 112},
    };
    for (const auto& c : cases) {
        const SnapHit hit = snapEdgeRatio(c.anchor, c.edge, c.offset, c.targets, 6);
        EXPECT_EQ(hit.found, c.found) << c.name;
        EXPECT_NEAR(hit.ratio, c.ratio, 1e-12) << c.name;
        if (c.found) {
            EXPECT_DOUBLE_EQ(hit.target, c.target) << c.name;
        }
    }
}

TEST(Snapping, TheDistanceStaysWithinOneAndThirtyPixels) {
    const struct {
        QVariant stored;
        int distance;
    } cases[] = {
        {6, 6},   {0, 1},     {-4, 1},     {1, 1},          {30, 30},
        {50, 30}, {"12", 12}, {"wide", 6}, {QVariant(), 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(snapDistanceFrom(c.stored), c.distance) << c.stored.toString().toStdString();
    }
}

TEST(Snapping, GridLinesRunFromEdgeToEdgeInclusive) {
    QList<double> xs;
    QList<double> ys;
    addGridTargets(QRectF(10, 20, 90, 40), 20, &xs, &ys);
    EXPECT_EQ(xs, (QList<double>{10, 30, 50, 70, 90}));
    EXPECT_EQ(ys, (QList<double>{20, 40, 60}));
    xs.clear();
    ys.clear();
    // A line within half a pixel of the far edge still counts.
    addGridTargets(QRectF(0, 0, 39.6, 39.4), 20, &xs, &ys);
    EXPECT_EQ(xs, (QList<double>{0, 20, 40}));
    EXPECT_EQ(ys, (QList<double>{0, 20}));
}

}  // namespace
}  // namespace tandra

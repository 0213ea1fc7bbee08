// The frame geometry a self-drawn window answers the system with: hit zones, the caption test,
// physical-to-logical points and the track sizes.

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>

#include "window/frame_geometry.h"

namespace tandra {
namespace {

std::string frameText(QPoint p) {
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

std::string frameText(QSize s) {
    return std::to_string(s.width()) + " x " + std::to_string(s.height());
}

TEST(FrameGeometry, HitZonesPutCornersOverEdges) {
    struct Case {
        QPoint point;
        QSize size;
        int border;
        FrameHit hit;
    };
    const QSize window(800, 600);
    const Case cases[] = {
        {{0, 0}, window, 8, FrameHit::TopLeft},
        {{799, 0}, window, 8, FrameHit::TopRight},
        {{0, 599}, window, 8, FrameHit::BottomLeft},
        {{799, 599}, window, 8, FrameHit::BottomRight},
        {{400, 3}, window, 8, FrameHit::Top},
        {{400, 595}, window, 8, FrameHit::Bottom},
        {{3, 300}, window, 8, FrameHit::Left},
        {{796, 300}, window, 8, FrameHit::Right},
        {{400, 300}, window, 8, FrameHit::Client},
        // The far edges start at W - b and H - b.
        {{792, 300}, window, 8, FrameHit::Right},
        {{791, 300}, window, 8, FrameHit::Client},
        {{400, 592}, window, 8, FrameHit::Bottom},
        {{8, 8}, window, 8, FrameHit::Client},
        // A corner reaches as far as both of its edges.
        {{7, 7}, window, 8, FrameHit::TopLeft},
        {{792, 592}, window, 8, FrameHit::BottomRight},
        {{2, 597}, window, 8, FrameHit::BottomLeft},
        // No border: nothing is an edge.
        {{0, 0}, window, 0, FrameHit::Client},
        {{799, 599}, window, 0, FrameHit::Client},
        // A window shorter than two borders: the top corners come first.
        {{0, 5}, QSize(100, 10), 8, FrameHit::TopLeft},
        {{50, 5}, QSize(100, 10), 8, FrameHit::Top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(frameText(c.point) + " in " + frameText(c.size) + " border " +
                     std::to_string(c.border));
        EXPECT_EQ(frameHitZone(c.point, c.size, c.border), c.hit);
    }
    // The system's codes are mapped from these values one by one.
    EXPECT_EQ(static_cast<int>(FrameHit::Caption), 1);
    EXPECT_EQ(static_cast<int>(FrameHit::MaxButton), 2);
    EXPECT_EQ(static_cast<int>(FrameHit::BottomRight), 10);
}

TEST(FrameGeometry, LogicalPointsRoundFromThePixelCentre) {
    struct Case {
        QPoint physical;
        double ratio;
        QPoint logical;
    };
    const Case cases[] = {
        {{3, 4}, 1.5, {2, 3}},
        {{3, 4}, 0, {3, 4}},     // not above 0 counts as 1
        {{3, 4}, -2, {3, 4}},
        {{5, 7}, 2, {2, 3}},
        {{-1, -3}, 2, {-1, -2}},  // floor, not truncation
        {{0, 0}, 1.25, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(frameText(c.physical) + " at " + std::to_string(c.ratio));
        EXPECT_EQ(toLogicalPoint(c.physical, c.ratio), c.logical);
    }
}

TEST(FrameGeometry, TrackSizesFitTheMonitorAndKeepUnlimitedDimensionsOpen) {
    constexpr int none = 16777215;
    struct Case {
        const char* what;
        QSize minimum;
        QSize maximum;
        double ratio;
        QSize workArea;
        QSize wantMinimum;
        QSize wantMaximum;
    };
    const QSize invalid(-1, -1);
    const Case cases[] = {
        {"scaled up, no maximum", {400, 300}, {none, none}, 1.25, {1920, 1040}, {500, 375}, invalid},
        {"bounded to the work area", {2000, 300}, {none, none}, 1, {1920, 1040}, {1920, 300}, invalid},
        {"no work area, no bound", {2000, 300}, {none, none}, 1, invalid, {2000, 300}, invalid},
        {"one limited dimension", {400, 300}, {800, none}, 2, {3840, 2160}, {800, 600}, {1600, 0}},
        {"above the limit counts as none", {400, 300}, {800, none + 5}, 2, invalid, {800, 600},
         {1600, 0}},
        {"a maximum below the minimum is raised", {400, 300}, {300, 200}, 1, invalid, {400, 300},
         {400, 300}},
        {"raised only to the bounded minimum", {2000, 300}, {1000, 200}, 1, {1920, 1040},
         {1920, 300}, {1920, 300}},
        {"negative minimums are 0", {-5, -1}, {none, none}, 1, invalid, {0, 0}, invalid},
        {"ratio 0 is 1", {401, 301}, {none, none}, 0, invalid, {401, 301}, invalid},
        {"rounded up", {401, 301}, {none, none}, 1.5, invalid, {602, 452}, invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TrackSizes sizes = trackSizes(c.minimum, c.maximum, c.ratio, c.workArea);
        EXPECT_EQ(sizes.minimum, c.wantMinimum) << frameText(sizes.minimum);
        EXPECT_EQ(sizes.maximum, c.wantMaximum) << frameText(sizes.maximum);
    }
    EXPECT_EQ(TrackSizes{}.minimum, invalid);
    EXPECT_EQ(TrackSizes{}.maximum, invalid);
}

TEST(FrameGeometry, CaptionHitChecksTheBarThenTheButtonThenAsks) {
    const QRect bar(0, 0, 800, 40);
    const QRect button(700, 0, 40, 40);
    std::optional<QPoint> asked;
    const auto emptyAtLeft = [&asked](QPoint relative) {
        asked = relative;
        return relative.x() < 300;
    };
    struct Case {
        const char* what;
        QPoint point;
        QRect titleBar;
        QRect maxButton;
        bool withFunction;
        FrameHit hit;
        std::optional<QPoint> askedWith;
    };
    const QRect shifted(100, 50, 800, 40);
    const Case cases[] = {
        {"below the bar", {10, 40}, bar, button, true, FrameHit::Client, std::nullopt},
        {"on the button", {700, 39}, bar, button, true, FrameHit::MaxButton, std::nullopt},
        {"on the button's far edge", {739, 0}, bar, button, true, FrameHit::MaxButton, std::nullopt},
        {"no button", {700, 10}, bar, QRect(), true, FrameHit::Client, QPoint(700, 10)},
        {"no function", {10, 10}, bar, button, false, FrameHit::Client, std::nullopt},
        {"empty part of the bar", {10, 10}, bar, button, true, FrameHit::Caption, QPoint(10, 10)},
        {"a control on the bar", {400, 10}, bar, button, true, FrameHit::Client, QPoint(400, 10)},
        {"relative to the bar", {150, 60}, shifted, QRect(), true, FrameHit::Caption,
         QPoint(50, 10)},
        {"the bar's edges count", {899, 89}, shifted, QRect(), true, FrameHit::Client,
         QPoint(799, 39)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.reset();
        const std::function<bool(QPoint)> isCaption =
            c.withFunction ? std::function<bool(QPoint)>(emptyAtLeft) : nullptr;
        EXPECT_EQ(captionHit(c.point, c.titleBar, c.maxButton, isCaption), c.hit);
        EXPECT_EQ(asked, c.askedWith);
    }
}

}  // namespace
}  // namespace tandra

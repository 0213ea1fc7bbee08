// Where a rule's bars lie on the year ribbon, which ends drag under which key, what a drag
// writes back, and how rows stack where they overlap.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "library/dynamic/model/ribbon_placement.h"
#include "testing/qt_printers.h"

namespace tandra::dynlib {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A holiday on 2 January every year.
QDate secondOfJanuary(const QString& id, int year) {
    return id == QLatin1String("new-year-two") ? QDate(year, 1, 2) : QDate();
}

const RibbonScale common{false, 2025};
const RibbonScale day{true, 2025};

TEST(RibbonPlacement, RulesBecomeBarsWithTheirDraggableEnds) {
    using S = RibbonSegment;
    const struct {
        const char* rule;
        RibbonScale scale;
        QList<RibbonSegment> bars;
    } cases[] = {
        {R"({"kind":"dates","from":{"month":3,"day":15},"to":{"month":3,"day":15}})",
         common,
         {S{73, 74, "from", "to"}}},
        {R"({"kind":"dates","from":{"month":12,"day":20},"to":{"month":1,"day":5}})",
         common,
         {S{0, 5, "", "to"}, S{353, 365, "from", ""}}},
        {R"({"kind":"dates","from":{"month":12,"day":20},"to":{"month":1,"day":5},"year":2025})",
         {false, 2025},
         {S{353, 365, "from", ""}}},
        {R"({"kind":"dates","from":{"month":12,"day":20},"to":{"month":1,"day":5},"year":2025})",
         {false, 2026},
         {S{0, 5, "", "to"}}},
        {R"({"kind":"dates","from":{"month":12,"day":20},"to":{"month":1,"day":5},"year":2025})",
         {false, 2027},
         {}},
        {R"({"kind":"dates","from":{"month":4,"day":30},"to":{"month":4,"day":31}})",
         common,
         {S{119, 120, "from", "to"}}},
        {R"({"kind":"dates","from":{"month":2,"day":28},"to":{"month":2,"day":29}})",
         common,
         {S{58, 59, "from", "to"}}},
        {R"({"kind":"holiday","holiday":"new-year-two","before":5})",
         common,
         {S{0, 2, "", "after:1"}, S{361, 365, "before:366", ""}}},
        {R"({"kind":"holiday","holiday":"new-year-two","before":90})",
         common,
         {S{0, 2, "", "after:1"}, S{306, 365, "before:366", ""}}},
        {R"({"kind":"holiday","holiday":"unknown"})", common, {}},
        {R"({"kind":"times","from":1320,"to":360})",
         day,
         {S{0, 360, "", "to"}, S{1320, 1440, "from", ""}}},
        {R"({"kind":"times","from":1320,"to":0})", day, {S{1320, 1440, "from", ""}}},
        {R"({"kind":"times","from":480,"to":480})", day, {}},
        {R"({"kind":"times","from":480,"to":600})", common, {}},
        {R"({"kind":"dates","from":{"month":1,"day":1},"to":{"month":1,"day":2}})", day, {}},
        {R"({"kind":"category","slug":"chess"})", common, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ribbonSegments(json(c.rule), c.scale, secondOfJanuary), c.bars)
            << c.rule << " in " << c.scale.year << (c.scale.dayMode ? " (day)" : "");
    }
}

TEST(RibbonPlacement, ADraggedEndIsWrittenBackIntoTheRule) {
    const struct {
        const char* rule;
        RibbonScale scale;
        const char* key;
        int value;
        const char* moved;
    } cases[] = {
        {R"({"kind":"holiday","holiday":"h","after":4})", common, "after:100", 100,
         R"({"kind":"holiday","holiday":"h"})"},
        {R"({"kind":"holiday","holiday":"h","before":4})", common, "before:100", 103,
         R"({"kind":"holiday","holiday":"h"})"},
        {R"({"kind":"holiday","holiday":"h"})", common, "before:100", 25,
         R"({"kind":"holiday","holiday":"h","before":60})"},
        {R"({"kind":"holiday","holiday":"h"})", common, "after:100", 103,
         R"({"kind":"holiday","holiday":"h","after":3})"},
        {R"({"kind":"times","from":540,"to":1020})", day, "from", 1440,
         R"({"kind":"times","from":1425,"to":1020})"},
        {R"({"kind":"times","from":540,"to":1020})", day, "to", 1440,
         R"({"kind":"times","from":540,"to":1440})"},
        {R"({"kind":"dates","from":{"month":3,"day":1},"to":{"month":3,"day":9},"year":2025})",
         common, "to", 364,
         R"({"kind":"dates","from":{"month":3,"day":1},"to":{"month":12,"day":31},"year":2025})"},
        {R"({"kind":"dates","from":{"month":3,"day":1,"x":1},"to":{"month":3,"day":9}})", common,
         "from", 0, R"({"kind":"dates","from":{"month":1,"day":1},"to":{"month":3,"day":9}})"},
        {R"({"kind":"dates"})", common, "sideways", 4, R"({"kind":"dates"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applyHandleMove(json(c.rule), c.key, c.value, c.scale), json(c.moved))
            << c.rule << " " << c.key << " to " << c.value;
    }
}

TEST(RibbonPlacement, ADragSnapsAndKeepsTheBarAtLeastOneUnitLong) {
    const QJsonObject office = json(R"({"kind":"times","from":540,"to":1020})");
    const QJsonObject ides = json(R"({"kind":"dates","from":{"month":3,"day":15},
                                      "to":{"month":3,"day":15}})");
    const QJsonObject holiday = json(R"({"kind":"holiday","holiday":"new-year-two"})");
    const struct {
        QJsonObject rule;
        RibbonScale scale;
        const char* key;
        double unit;
        int value;
    } cases[] = {
        {office, day, "from", 547.0, 540},    {office, day, "from", 548.0, 555},
        {office, day, "from", 1020.0, 1019},  {office, day, "from", 1300.0, 1019},
        {office, day, "to", 100.0, 541},      {office, day, "to", 1440.0, 1440},
        {ides, common, "to", 365.0, 364},     {ides, common, "from", 200.0, 73},
        {ides, common, "to", 10.0, 73},       {ides, common, "from", 40.7, 40},
        {holiday, common, "after:1", 2.0, 1}, {holiday, common, "after:1", 63.0, 62},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dragValue(c.rule, c.key, c.unit, c.scale, secondOfJanuary), c.value)
            << c.key << " at " << c.unit;
    }
    // The right end dropped on the holiday's own day leaves no "after"; 61 days on writes 60.
    EXPECT_EQ(applyHandleMove(holiday, "after:1", 1, common), holiday);
    EXPECT_EQ(applyHandleMove(holiday, "after:1", 62, common).value("after").toInt(), 60);
}

TEST(RibbonPlacement, IntervalsMergeAndClip) {
    using I = Interval;
    const QList<I> merged = mergeIntervals({I{5, 10}, I{0, 3}, I{3, 4}, I{8, 12}, I{7, 7}});
    EXPECT_EQ(merged, (QList<I>{I{0, 4}, I{5, 12}}));
    EXPECT_EQ(clipIntervals(merged, 2, 6, true), (QList<I>{I{2, 4}, I{5, 6}}));
    EXPECT_EQ(clipIntervals(merged, 2, 6, false), (QList<I>{I{4, 5}}));
    EXPECT_EQ(clipIntervals({}, 2, 6, false), (QList<I>{I{2, 6}}));
    EXPECT_EQ(clipIntervals({}, 2, 6, true), QList<I>());
}

TEST(RibbonPlacement, HigherRowsWinWhereTheyCoverEveryWeekday) {
    using I = Interval;
    const QList<StackedRow> year =
        stackRows({json(R"({"kind":"dates","from":{"month":3,"day":1},"to":{"month":3,"day":10}})"),
                   json(R"({"kind":"dates","from":{"month":3,"day":5},"to":{"month":3,"day":20}})"),
                   QJsonObject()},
                  common, secondOfJanuary);
    ASSERT_EQ(year.size(), 3);
    EXPECT_EQ(year[0].overridden, (QList<QList<I>>{{}}));
    EXPECT_EQ(year[1].overridden, (QList<QList<I>>{{I{63, 69}}}));
    EXPECT_EQ(year[2].gaps, (QList<I>{I{0, 59}, I{79, 365}}));

    const QList<StackedRow> hours =
        stackRows({json(R"({"kind":"times","from":540,"to":1020,"days":31})"),
                   json(R"({"kind":"times","from":480,"to":1080,"days":0})"), QJsonObject()},
                  day, secondOfJanuary);
    ASSERT_EQ(hours.size(), 3);
    EXPECT_EQ(hours[1].overridden, (QList<QList<I>>{{}}));
    EXPECT_EQ(hours[2].gaps, (QList<I>{I{0, 480}, I{1080, 1440}}));
}

}  // namespace
}  // namespace tandra::dynlib

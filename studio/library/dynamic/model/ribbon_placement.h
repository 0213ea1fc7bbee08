#pragma once
// How a when-rule becomes bars on the year ribbon's scale (the days of one year, or the minutes
// of one day), which bar ends can be dragged under which key, how a dragged end is written back
// into the rule, and how rows stack: the top row wins where rows overlap.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace tandra::dynlib {

struct RibbonScale {
    bool dayMode = false;  // minutes of a day; else days of `year`
    int year = 2000;
};

// 1440 in day mode, else the days of the year.
int unitCount(const RibbonScale& scale);

struct RibbonSegment {
    int start = 0;        // first unit covered
    int end = 0;          // first unit after the bar
    QString startHandle;  // "from", "before:<N>" or empty: the left end cannot be dragged
    QString endHandle;    // "to", "after:<N>" or empty
    bool operator==(const RibbonSegment&) const = default;
};

// A holiday's date in a year; invalid when it has none.
using HolidayDates = std::function<QDate(const QString& id, int year)>;

QList<RibbonSegment> ribbonSegments(const QJsonObject& rule, const RibbonScale& scale,
                                    const HolidayDates& holidays);
// A copy of the rule with the end under `key` dragged to unit `value` (already snapped).
QJsonObject applyHandleMove(const QJsonObject& rule, const QString& key, int value,
                            const RibbonScale& scale);
// The snapped and limited unit a drag of `key` to the real unit `unit` writes, from the stored
// rule's bars: quarter hours in day mode; in year mode the day under the pointer for a left end
// and the last day to cover for a right one; a bar always stays at least one unit long.
int dragValue(const QJsonObject& stored, const QString& key, double unit, const RibbonScale& scale,
              const HolidayDates& holidays);

// Days from 1 January; a day the month does not have reads as its last day.
int dayOfYear(const QJsonObject& monthDay, int year);
// A times rule's "days" & 127 with 0 read as every day; 127 for every other kind.
int weekdayMask(const QJsonObject& rule);

using Interval = std::pair<int, int>;  // start, end (exclusive)
// Sorted, disjoint; overlapping and touching intervals joined, empty ones dropped.
QList<Interval> mergeIntervals(QList<Interval> intervals);
// The covered part of [from, to) (inside) or its gaps (not inside), for a list sorted by start.
QList<Interval> clipIntervals(const QList<Interval>& intervals, int from, int to, bool inside);

// One row of the ribbon after stacking.
struct StackedRow {
    QList<RibbonSegment> bars;
    QList<QList<Interval>> overridden;  // per bar: where a row above covers all its weekdays
    QList<Interval> gaps;               // a row without a rule: where no bar above shows
};
QList<StackedRow> stackRows(const QList<QJsonObject>& rules, const RibbonScale& scale,
                            const HolidayDates& holidays);

}  // namespace tandra::dynlib

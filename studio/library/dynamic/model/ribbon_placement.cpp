#include "library/dynamic/model/ribbon_placement.h"

#include <algorithm>
#include <cmath>

#include "library/dynamic/model/json_reads.h"

namespace tandra::dynlib {

namespace {

int member(const QJsonObject& rule, const char* key) {
    return wholeOf(rule.value(QLatin1String(key)));
}

int storedKey(const QJsonObject& monthDay) {
    return member(monthDay, "month") * 100 + member(monthDay, "day");
}

QList<RibbonSegment> dateBars(const QJsonObject& rule, const RibbonScale& scale) {
    const QJsonObject from = rule.value(QLatin1String("from")).toObject();
    const QJsonObject to = rule.value(QLatin1String("to")).toObject();
    const int s = dayOfYear(from, scale.year);
    const int e = dayOfYear(to, scale.year);
    const bool bound = rule.value(QLatin1String("year")).isDouble();
    const int y = member(rule, "year");
    QList<RibbonSegment> bars;
    if (storedKey(to) >= storedKey(from)) {
        if (!bound || y == scale.year) {
            bars.append({s, e + 1, QStringLiteral("from"), QStringLiteral("to")});
        }
        return bars;
    }
    if (!bound || y == scale.year - 1) {
        bars.append({0, e + 1, QString(), QStringLiteral("to")});
    }
    if (!bound || y == scale.year) {
        bars.append({s, unitCount(scale), QStringLiteral("from"), QString()});
    }
    return bars;
}

QList<RibbonSegment> holidayBars(const QJsonObject& rule, const RibbonScale& scale,
                                 const HolidayDates& holidays) {
    const QString id = rule.value(QLatin1String("holiday")).toString();
    const int before = std::min(member(rule, "before"), 60);
    const int after = std::min(member(rule, "after"), 60);
    const int units = unitCount(scale);
    const QDate first(scale.year, 1, 1);
    QList<RibbonSegment> bars;
    for (int year = scale.year - 1; year <= scale.year + 1; ++year) {
        const QDate date = holidays ? holidays(id, year) : QDate();
        if (!date.isValid()) {
            continue;
        }
        const int n = int(first.daysTo(date));
        const int start = n - before;
        const int end = n + after + 1;
        if (end > 0 && start < units) {
            bars.append({std::max(start, 0), std::min(end, units),
                         start >= 0 ? QStringLiteral("before:%1").arg(n) : QString(),
                         end <= units ? QStringLiteral("after:%1").arg(n) : QString()});
        }
    }
    return bars;
}

QList<RibbonSegment> timeBars(const QJsonObject& rule) {
    const int from = member(rule, "from");
    const int to = member(rule, "to");
    QList<RibbonSegment> bars;
    if (from < to) {
        bars.append({from, to, QStringLiteral("from"), QStringLiteral("to")});
    } else if (from > to) {
        if (to > 0) {
            bars.append({0, to, QString(), QStringLiteral("to")});
        }
        bars.append({from, 1440, QStringLiteral("from"), QString()});
    }
    return bars;
}

int handleDay(const QString& key) {
    return key.mid(key.indexOf(QLatin1Char(':')) + 1).toInt();
}

}  // namespace

int unitCount(const RibbonScale& scale) {
    return scale.dayMode ? 1440 : QDate(scale.year, 1, 1).daysInYear();
}

QList<RibbonSegment> ribbonSegments(const QJsonObject& rule, const RibbonScale& scale,
                                    const HolidayDates& holidays) {
    const QString kind = rule.value(QLatin1String("kind")).toString();
    if (scale.dayMode) {
        return kind == QLatin1String("times") ? timeBars(rule) : QList<RibbonSegment>();
    }
    if (kind == QLatin1String("dates")) {
        return dateBars(rule, scale);
    }
    if (kind == QLatin1String("holiday")) {
        return holidayBars(rule, scale, holidays);
    }
    return {};
}

QJsonObject applyHandleMove(const QJsonObject& rule, const QString& key, int value,
                            const RibbonScale& scale) {
    QJsonObject moved = rule;
    if (scale.dayMode) {
        if (key == QLatin1String("from") || key == QLatin1String("to")) {
            const int limit = key == QLatin1String("from") ? 1425 : 1440;
            moved.insert(key, std::max(0, std::min(value, limit)));
        }
        return moved;
    }
    if (key == QLatin1String("from") || key == QLatin1String("to")) {
        const QDate day = QDate(scale.year, 1, 1).addDays(value);
        moved.insert(key, QJsonObject{{"month", day.month()}, {"day", day.day()}});
        return moved;
    }
    const bool before = key.startsWith(QLatin1String("before:"));
    if (before || key.startsWith(QLatin1String("after:"))) {
        const int n = handleDay(key);
        const int days = std::clamp(before ? n - value : value - n, 0, 60);
        const QString member = before ? QStringLiteral("before") : QStringLiteral("after");
        if (days == 0) {
            moved.remove(member);
        } else {
            moved.insert(member, days);
        }
    }
    return moved;
}

int dragValue(const QJsonObject& stored, const QString& key, double unit, const RibbonScale& scale,
              const HolidayDates& holidays) {
    const bool startSide = key == QLatin1String("from") || key.startsWith(QLatin1String("before:"));
    int lower = 0;
    int upper = unitCount(scale);
    for (const RibbonSegment& bar : ribbonSegments(stored, scale, holidays)) {
        if (startSide && bar.startHandle == key) {
            lower = 0;
            upper = bar.end - 1;
        } else if (!startSide && bar.endHandle == key) {
            lower = bar.start + 1;
            upper = unitCount(scale);
        }
    }
    int snapped = 0;
    if (scale.dayMode) {
        snapped = 15 * int(std::round(unit / 15.0));
    } else if (startSide) {
        snapped = int(std::floor(unit));
    } else {
        snapped = int(std::ceil(unit)) - 1;
        lower -= 1;
        upper -= 1;
    }
    return std::max(lower, std::min(upper, snapped));
}

int dayOfYear(const QJsonObject& monthDay, int year) {
    const int month = std::clamp(member(monthDay, "month"), 1, 12);
    const int day = member(monthDay, "day");
    QDate date(year, month, 1);
    if (QDate::isValid(year, month, day)) {
        date = QDate(year, month, day);
    } else {
        date = QDate(year, month, date.daysInMonth());
    }
    return int(QDate(year, 1, 1).daysTo(date));
}

int weekdayMask(const QJsonObject& rule) {
    if (rule.value(QLatin1String("kind")).toString() != QLatin1String("times")) {
        return 127;
    }
    const int days = member(rule, "days") & 127;
    return days == 0 ? 127 : days;
}

QList<Interval> mergeIntervals(QList<Interval> intervals) {
    std::sort(intervals.begin(), intervals.end());
    QList<Interval> merged;
    for (const Interval& interval : intervals) {
        if (interval.first >= interval.second) {
            continue;
        }
        if (!merged.isEmpty() && merged.last().second >= interval.first) {
            merged.last().second = std::max(merged.last().second, interval.second);
        } else {
            merged.append(interval);
        }
    }
    return merged;
}

QList<Interval> clipIntervals(const QList<Interval>& intervals, int from, int to, bool inside) {
    QList<Interval> result;
    int cursor = from;
    for (const auto& [s, e] : intervals) {
        if (e <= cursor || s >= to) {
            continue;
        }
        const int a = std::max(s, cursor);
        const int b = std::min(e, to);
        if (inside) {
            result.append({a, b});
        } else if (cursor < s) {
            result.append({cursor, s});
        }
        cursor = b;
    }
    if (!inside && cursor < to) {
        result.append({cursor, to});
    }
    return result;
}

QList<StackedRow> stackRows(const QList<QJsonObject>& rules, const RibbonScale& scale,
                            const HolidayDates& holidays) {
    struct Masked {
        Interval interval;
        int weekdays;
    };
    QList<Interval> covered;
    QList<Masked> coveredByDays;
    QList<StackedRow> rows;
    for (const QJsonObject& rule : rules) {
        StackedRow row;
        if (rule.isEmpty()) {
            row.gaps = clipIntervals(mergeIntervals(covered), 0, unitCount(scale), false);
            rows.append(row);
            continue;
        }
        row.bars = ribbonSegments(rule, scale, holidays);
        const int w = weekdayMask(rule);
        QList<Interval> shadowParts;
        for (const Masked& masked : coveredByDays) {
            if ((masked.weekdays & w) == w) {
                shadowParts.append(masked.interval);
            }
        }
        const QList<Interval> shadow = mergeIntervals(shadowParts);
        for (const RibbonSegment& bar : row.bars) {
            row.overridden.append(clipIntervals(shadow, bar.start, bar.end, true));
        }
        for (const RibbonSegment& bar : row.bars) {
            covered.append({bar.start, bar.end});
            coveredByDays.append({{bar.start, bar.end}, w});
        }
        rows.append(row);
    }
    return rows;
}

}  // namespace tandra::dynlib

#include "library/dynamic/model/when_rule.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <algorithm>

#include "library/dynamic/model/holiday_calendar.h"
#include "library/dynamic/model/json_reads.h"

namespace tandra::dynlib {

namespace {

QString tx(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

constexpr int leapMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool realDay(const QJsonObject& monthDay) {
    const int month = wholeOf(monthDay.value(QLatin1String("month")));
    const int day = wholeOf(monthDay.value(QLatin1String("day")));
    return month >= 1 && month <= 12 && day >= 1 && day <= leapMonthDays[month - 1];
}

QString monthDayTextOf(const QJsonValue& value) {
    const QJsonObject monthDay = value.toObject();
    return monthDayText(wholeOf(monthDay.value(QLatin1String("month"))),
                        wholeOf(monthDay.value(QLatin1String("day"))));
}

}  // namespace

QString ruleProblem(const QJsonObject& rule) {
    const QString kind = textOf(rule.value(QLatin1String("kind")));
    if (kind == QLatin1String("category")) {
        if (textOf(rule.value(QLatin1String("slug"))).trimmed().isEmpty() &&
            textOf(rule.value(QLatin1String("name"))).trimmed().isEmpty()) {
            return tx("Choose a category.");
        }
        return {};
    }
    if (kind == QLatin1String("title")) {
        for (const QJsonValue& phrase : rule.value(QLatin1String("phrases")).toArray()) {
            if (!textOf(phrase).trimmed().isEmpty()) {
                return {};
            }
        }
        return tx("Type a word or phrase to look for in the title.");
    }
    if (kind == QLatin1String("dates")) {
        if (!realDay(rule.value(QLatin1String("from")).toObject()) ||
            !realDay(rule.value(QLatin1String("to")).toObject())) {
            return tx("A date range needs real days of the year.");
        }
        return {};
    }
    if (kind == QLatin1String("holiday")) {
        if (textOf(rule.value(QLatin1String("holiday"))).isEmpty()) {
            return tx("Choose a holiday.");
        }
        if (wholeOf(rule.value(QLatin1String("before"))) > 60 ||
            wholeOf(rule.value(QLatin1String("after"))) > 60) {
            return tx(
                "A holiday reaches at most 60 days before or after it; use a date range for "
                "longer.");
        }
        return {};
    }
    if (kind == QLatin1String("times")) {
        if (wholeOf(rule.value(QLatin1String("from"))) >= 1440 ||
            wholeOf(rule.value(QLatin1String("to"))) > 1440) {
            return tx("Times of day run from 00:00 to 24:00.");
        }
        return {};
    }
    return tx("Choose when this item shows.");
}

QString ruleSummary(HolidayCalendar& holidays, const QJsonObject& rule) {
    const QString kind = textOf(rule.value(QLatin1String("kind")));
    if (kind == QLatin1String("category")) {
        const QJsonValue name = rule.value(QLatin1String("name"));
        return tx("Category is %1")
            .arg(name.isString() ? name.toString() : textOf(rule.value(QLatin1String("slug"))));
    }
    if (kind == QLatin1String("title")) {
        QStringList quoted;
        for (const QJsonValue& value : rule.value(QLatin1String("phrases")).toArray()) {
            const QString phrase = textOf(value).trimmed();
            if (!phrase.isEmpty()) {
                quoted << QStringLiteral("\u201c%1\u201d").arg(phrase);
            }
        }
        const QString text = tx("Title has %1").arg(quoted.join(tx(" or ")));
        return rule.value(QLatin1String("anywhere")).toBool(false)
                   ? tx("%1, inside words too").arg(text)
                   : text;
    }
    if (kind == QLatin1String("dates")) {
        const QJsonObject from = rule.value(QLatin1String("from")).toObject();
        const QJsonObject to = rule.value(QLatin1String("to")).toObject();
        QString text = QStringLiteral("%1 \u2013 %2").arg(monthDayTextOf(from), monthDayTextOf(to));
        if (monthDayKey(to) < monthDayKey(from)) {
            text += tx(" \u00b7 crosses New Year");
        }
        const QJsonValue year = rule.value(QLatin1String("year"));
        if (year.isDouble()) {
            text += tx(" \u00b7 %1 only").arg(wholeOf(year));
        }
        return text;
    }
    if (kind == QLatin1String("holiday")) {
        const QString name = holidays.holidayName(textOf(rule.value(QLatin1String("holiday"))));
        const int before = wholeOf(rule.value(QLatin1String("before")));
        const int after = wholeOf(rule.value(QLatin1String("after")));
        if (before < 1 && after < 1) {
            return name;
        }
        if (before < 1) {
            return tx("%1 and %2 after").arg(name, dayCountText(after));
        }
        if (after < 1) {
            return tx("%1 and %2 before").arg(name, dayCountText(before));
        }
        return tx("%1, %2 before and %3 after")
            .arg(name, dayCountText(before), dayCountText(after));
    }
    if (kind == QLatin1String("times")) {
        return QStringLiteral("%1 %2 \u2013 %3")
            .arg(weekdaySetText(wholeOf(rule.value(QLatin1String("days")))),
                 minutesText(wholeOf(rule.value(QLatin1String("from")))),
                 minutesText(wholeOf(rule.value(QLatin1String("to")))));
    }
    return tx("When nothing else matches");
}

QJsonObject defaultRule(const QString& word, QDate today) {
    if (word == QLatin1String("date")) {
        const QDate last = today.addDays(27);
        return {{"kind", "dates"},
                {"from", QJsonObject{{"month", today.month()}, {"day", today.day()}}},
                {"to", QJsonObject{{"month", last.month()}, {"day", last.day()}}}};
    }
    if (word == QLatin1String("time")) {
        return {{"kind", "times"}, {"from", 1080}, {"to", 1380}, {"days", 0}};
    }
    if (word == QLatin1String("title")) {
        return {{"kind", "title"}, {"phrases", QJsonArray()}};
    }
    return {{"kind", "category"}, {"slug", ""}, {"name", ""}};
}

QString dayCountText(int count) {
    return count == 1 ? tx("1 day") : tx("%1 days").arg(count);
}

QString weekdaySetText(int bits) {
    const int set = bits & 127;
    if (set == 0 || set == 127) {
        return tx("Every day");
    }
    if (set == 31) {
        return tx("Weekdays");
    }
    if (set == 96) {
        return tx("Weekends");
    }
    QStringList days;
    for (int day = 0; day < 7; ++day) {
        if (set & (1 << day)) {
            days << QLocale().dayName(day + 1, QLocale::ShortFormat);
        }
    }
    return days.join(QStringLiteral(", "));
}

QString minutesText(int minutes) {
    const int m = minutes >= 1440 || minutes < 0 ? 0 : minutes;
    return QLocale().toString(QTime(m / 60, m % 60), QLocale::ShortFormat);
}

QString monthDayText(int month, int day) {
    const QDate date(2000, std::clamp(month, 1, 12), std::clamp(day, 1, 31));
    return date.isValid() ? QLocale().toString(date, QStringLiteral("MMM d")) : QString();
}

int monthDayKey(const QJsonObject& monthDay) {
    return wholeOf(monthDay.value(QLatin1String("month"))) * 100 +
           wholeOf(monthDay.value(QLatin1String("day")));
}

}  // namespace tandra::dynlib

#include "library/dynamic/model/holiday_calendar.h"

namespace tandra::dynlib {

namespace {

QJsonObject entryOf(const QJsonArray& list, const QString& id) {
    for (const QJsonValue& value : list) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QLatin1String("id")).toString() == id) {
            return entry;
        }
    }
    return {};
}

}  // namespace

QJsonArray HolidayCalendar::holidaysOfYear(int year) {
    const auto kept = years_.constFind(year);
    if (kept != years_.constEnd()) {
        return *kept;
    }
    const QJsonObject answer =
        request_ ? request_(QJsonObject{{"op", "holidays"}, {"year", year}}) : QJsonObject();
    const QJsonArray list = answer.value(QLatin1String("holidays")).toArray();
    if (!list.isEmpty()) {
        years_.insert(year, list);
    }
    return list;
}

QDate HolidayCalendar::holidayDate(const QString& id, int year) {
    const QJsonObject entry = entryOf(holidaysOfYear(year), id);
    return QDate::fromString(entry.value(QLatin1String("date")).toString(), Qt::ISODate);
}

QString HolidayCalendar::holidayName(const QString& id, int year) {
    const QJsonObject entry = entryOf(holidaysOfYear(year), id);
    return entry.isEmpty() ? id : entry.value(QLatin1String("name")).toString();
}

}  // namespace tandra::dynlib

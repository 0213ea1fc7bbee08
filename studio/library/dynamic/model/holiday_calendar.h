#pragma once
// The holidays of a year as the core's calendar answers them ({"op": "holidays", "year"}), kept
// once a year's answer holds any, and the two look-ups the library's windows make: a holiday's
// date in a year and its name.

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace tandra::dynlib {

class HolidayCalendar {
  public:
    // Sends one request to the core's dynamic-source entry and answers its object ({} when none).
    using Request = std::function<QJsonObject(const QJsonObject&)>;

    explicit HolidayCalendar(Request request = {}) : request_(std::move(request)) {}
    void setRequest(Request request) { request_ = std::move(request); }

    // Entries {"id", "name", "date" (yyyy-MM-dd, missing when the year has none), "rule"}. An
    // empty answer is not kept, so the year is asked again next time.
    QJsonArray holidaysOfYear(int year);
    // The first entry with exactly this id; an invalid date when none, or when it has no date.
    QDate holidayDate(const QString& id, int year);
    // The name in the list of `year` (the current year by default), else the id itself.
    QString holidayName(const QString& id, int year = QDate::currentDate().year());

  private:
    Request request_;
    QHash<int, QJsonArray> years_;
};

}  // namespace tandra::dynlib

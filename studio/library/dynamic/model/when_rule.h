#pragma once
// An item's when-rule ({"kind": "category"|"title"|"dates"|"holiday"|"times", ...}): whether it
// is complete, its one-line summary, the rule a new item starts with, and the small texts they
// are made of. The texts are translated in the general context.

#include <QDate>
#include <QJsonObject>
#include <QString>

namespace tandra::dynlib {

class HolidayCalendar;

// Why the rule is not complete yet; empty when it is.
QString ruleProblem(const QJsonObject& rule);
// "Category is …", "Title has “…”", "Dec 20 – Jan 6 · crosses New Year", "Every day 18:00 – 23:00"…
// Holiday names come from the calendar's current year.
QString ruleSummary(HolidayCalendar& holidays, const QJsonObject& rule);
// The starting rule of a layout word ("category", "title", "date", "time"); a date rule is four
// weeks from `today`.
QJsonObject defaultRule(const QString& word, QDate today = QDate::currentDate());

QString dayCountText(int count);
// Only the low 7 bits count: bit 0 Monday … bit 6 Sunday.
QString weekdaySetText(int bits);
// Minutes after midnight in the locale's short time format; 1440 and more read as 0.
QString minutesText(int minutes);
// "MMM d" of that day in the leap year 2000; a day the month does not have gives "".
QString monthDayText(int month, int day);
// month × 100 + day as stored, to tell a range that crosses New Year.
int monthDayKey(const QJsonObject& monthDay);

}  // namespace tandra::dynlib

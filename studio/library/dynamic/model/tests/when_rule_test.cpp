// Whether a when-rule is complete and the one line that tells it, as the lists, cards and
// tool tips show them, for every kind and the damaged records a collection may hold.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include "library/dynamic/model/holiday_calendar.h"
#include "library/dynamic/model/when_rule.h"
#include "testing/qt_printers.h"

namespace tandra::dynlib {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

class WhenRules : public testing::Test {
  protected:
    WhenRules() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~WhenRules() override { QLocale::setDefault(QLocale::c()); }

    HolidayCalendar holidays{[](const QJsonObject&) {
        return json(R"({"holidays": [{"id": "halloween", "name": "Halloween",
                                      "date": "2026-10-31", "rule": "31 October"}]})");
    }};
};

TEST_F(WhenRules, AProblemNamesWhatIsMissingAndACompleteRuleHasNone) {
    const char* dateRange = "A date range needs real days of the year.";
    const char* holidayReach =
        "A holiday reaches at most 60 days before or after it; use a date range for longer.";
    const char* times = "Times of day run from 00:00 to 24:00.";
    const struct {
        const char* rule;
        const char* problem;
    } cases[] = {
        {R"({"kind":"dates","from":{"month":2,"day":29},"to":{"month":3,"day":1}})", ""},
        {R"({"kind":"dates","from":{"month":2,"day":30},"to":{"month":3,"day":1}})", dateRange},
        {R"({"kind":"dates","from":{"month":4,"day":1},"to":{"month":4,"day":31}})", dateRange},
        {R"({"kind":"dates","from":{"month":13,"day":1},"to":{"month":3,"day":1}})", dateRange},
        {R"({"kind":"dates","from":{"month":1,"day":1.5},"to":{"month":3,"day":1}})", dateRange},
        {R"({"kind":"dates","to":{"month":3,"day":1}})", dateRange},
        {R"({"kind":"holiday","holiday":"halloween","before":60,"after":60})", ""},
        {R"({"kind":"holiday","holiday":"halloween","before":61})", holidayReach},
        {R"({"kind":"holiday","holiday":"halloween","after":61})", holidayReach},
        {R"({"kind":"holiday","holiday":""})", "Choose a holiday."},
        {R"({"kind":"times","from":1439,"to":1440,"days":0})", ""},
        {R"({"kind":"times","from":1440,"to":1440})", times},
        {R"({"kind":"times","from":0,"to":1441})", times},
        {R"({"kind":"category","slug":"","name":"Chess"})", ""},
        {R"({"kind":"category","slug":"  ","name":" "})", "Choose a category."},
        {R"({"kind":"title","phrases":["  ", ""]})",
         "Type a word or phrase to look for in the title."},
        {R"({"kind":"title","phrases":[3, " subathon "]})", ""},
        {R"({"kind":"weather"})", "Choose when this item shows."},
        {R"({})", "Choose when this item shows."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ruleProblem(json(c.rule)), QString::fromUtf8(c.problem)) << c.rule;
    }
}

TEST_F(WhenRules, TheSummaryTellsEachKindInOneLine) {
    const struct {
        const char* rule;
        const char* summary;
    } cases[] = {
        {R"({"kind":"dates","from":{"month":12,"day":20},"to":{"month":1,"day":6}})",
         "Dec 20 \u2013 Jan 6 \u00b7 crosses New Year"},
        {R"({"kind":"dates","from":{"month":12,"day":20},"to":{"month":1,"day":6},"year":2026})",
         "Dec 20 \u2013 Jan 6 \u00b7 crosses New Year \u00b7 2026 only"},
        {R"({"kind":"dates","from":{"month":2,"day":30},"to":{"month":3,"day":1}})",
         " \u2013 Mar 1"},
        {R"({"kind":"dates","to":{"month":3,"day":1}})", "Jan 1 \u2013 Mar 1"},
        {R"({"kind":"holiday","holiday":"halloween"})", "Halloween"},
        {R"({"kind":"holiday","holiday":"halloween","before":1,"after":3})",
         "Halloween, 1 day before and 3 days after"},
        {R"({"kind":"holiday","holiday":"halloween","after":1})", "Halloween and 1 day after"},
        {R"({"kind":"holiday","holiday":"halloween","before":7})", "Halloween and 7 days before"},
        {R"({"kind":"holiday","holiday":"lunar-new-year"})", "lunar-new-year"},
        {R"({"kind":"times","from":1080,"to":1440,"days":0})", "Every day 18:00 \u2013 00:00"},
        {R"({"kind":"times","from":540,"to":1020,"days":31})", "Weekdays 09:00 \u2013 17:00"},
        {R"({"kind":"times","from":540,"to":1020,"days":96})", "Weekends 09:00 \u2013 17:00"},
        {R"({"kind":"times","from":540,"to":1020,"days":5})", "Mon, Wed 09:00 \u2013 17:00"},
        {R"({"kind":"times","from":540,"to":1020,"days":255})", "Every day 09:00 \u2013 17:00"},
        {R"({"kind":"title","phrases":["  speed run  ", ""]})", "Title has \u201cspeed run\u201d"},
        {R"({"kind":"title","phrases":["subathon","24 hour"],"anywhere":true})",
         "Title has \u201csubathon\u201d or \u201c24 hour\u201d, inside words too"},
        {R"({"kind":"category","slug":"chess","name":""})", "Category is "},
        {R"({"kind":"category","slug":"chess"})", "Category is chess"},
        {R"({"kind":"category","slug":"chess","name":"Chess"})", "Category is Chess"},
        {R"({})", "When nothing else matches"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ruleSummary(holidays, json(c.rule)), QString::fromUtf8(c.summary)) << c.rule;
    }
}

TEST_F(WhenRules, WeekdaySetsCountOnlyTheirLowSevenBits) {
    const struct {
        int bits;
        const char* text;
    } cases[] = {{0, "Every day"}, {127, "Every day"},     {31, "Weekdays"}, {96, "Weekends"},
                 {5, "Mon, Wed"},  {128 + 31, "Weekdays"}, {64, "Sun"},      {1 + 64, "Mon, Sun"}};
    for (const auto& c : cases) {
        EXPECT_EQ(weekdaySetText(c.bits), QString::fromUtf8(c.text)) << c.bits;
    }
}

TEST_F(WhenRules, NewItemsStartWithTheRuleOfTheirLayout) {
    const QDate today(2026, 12, 20);
    EXPECT_EQ(defaultRule("date", today),
              json(R"({"kind":"dates","from":{"month":12,"day":20},"to":{"month":1,"day":16}})"));
    EXPECT_EQ(defaultRule("time", today),
              json(R"({"kind":"times","from":1080,"to":1380,"days":0})"));
    EXPECT_EQ(defaultRule("title", today), json(R"({"kind":"title","phrases":[]})"));
    EXPECT_EQ(defaultRule("anything", today), json(R"({"kind":"category","slug":"","name":""})"));
    // A date or time rule is ready to add; a title or category one waits for the user.
    EXPECT_TRUE(ruleProblem(defaultRule("date", today)).isEmpty());
    EXPECT_TRUE(ruleProblem(defaultRule("time", today)).isEmpty());
    EXPECT_FALSE(ruleProblem(defaultRule("title", today)).isEmpty());
    EXPECT_FALSE(ruleProblem(defaultRule("category", today)).isEmpty());
}

TEST(HolidayCalendarRequests, AYearIsAskedOnceUnlessItsAnswerWasEmpty) {
    QList<QJsonObject> asked;
    HolidayCalendar calendar([&](const QJsonObject& request) {
        asked.append(request);
        if (request.value("year").toInt() == 2027) {
            return QJsonObject{{"error", "no calendar"}};
        }
        return json(R"({"holidays": [{"id": "a", "name": "First", "date": "2026-03-01"},
                                     {"id": "a", "name": "Second", "date": "2026-04-01"},
                                     {"id": "b", "name": "Dateless"}]})");
    });
    EXPECT_EQ(calendar.holidayName("a", 2026), "First");
    EXPECT_EQ(calendar.holidayDate("a", 2026), QDate(2026, 3, 1));
    EXPECT_FALSE(calendar.holidayDate("b", 2026).isValid());
    EXPECT_EQ(calendar.holidayName("missing", 2026), "missing");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), (QJsonObject{{"op", "holidays"}, {"year", 2026}}));

    EXPECT_EQ(calendar.holidayName("a", 2027), "a");
    EXPECT_FALSE(calendar.holidayDate("a", 2027).isValid());
    EXPECT_EQ(asked.size(), 3);
}

}  // namespace
}  // namespace tandra::dynlib

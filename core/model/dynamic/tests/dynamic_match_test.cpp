// Judging a dynamic source's rules at a moment, the text tests behind category and title rules,
// and the choice a library makes.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/dynamic/dynamic_match.h"
#include "model/dynamic/dynamic_text.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

MatchContext on(int32_t year, uint8_t month, uint8_t day) {
    MatchContext c;
    c.year = year;
    c.month = month;
    c.day = day;
    return c;
}

MatchContext at(uint8_t weekday, uint16_t minute) {
    MatchContext c;
    c.weekday = weekday;
    c.minute_of_day = minute;
    return c;
}

TEST(DynamicMatch, DateRangesIncludeBothEndsAndRunOverTheYearsEnd) {
    const MatchDates winter{{12, 20}, {1, 5}, std::nullopt};
    const MatchDates winter_2025{{12, 20}, {1, 5}, 2025};
    const MatchDates leap_day{{2, 29}, {2, 29}, std::nullopt};
    const MatchDates all_but_leap{{3, 1}, {2, 28}, std::nullopt};
    const MatchDates june_2024{{6, 1}, {6, 30}, 2024};
    struct Case {
        MatchDates rule;
        MatchContext when;
        bool holds;
    };
    const Case cases[] = {
        {winter, on(2024, 12, 31), true},      {winter, on(2024, 1, 2), true},
        {winter, on(2024, 1, 6), false},       {winter, on(2024, 12, 20), true},
        {winter_2025, on(2025, 12, 24), true}, {winter_2025, on(2026, 1, 3), true},
        {winter_2025, on(2025, 1, 3), false},  {winter_2025, on(2026, 12, 24), false},
        {leap_day, on(2024, 2, 29), true},     {leap_day, on(2024, 3, 1), false},
        {all_but_leap, on(2024, 2, 29), false}, {all_but_leap, on(2024, 7, 1), true},
        {june_2024, on(2024, 6, 30), true},    {june_2024, on(2025, 6, 15), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.when.year << "-" << int{c.when.month} << "-"
                                        << int{c.when.day});
        EXPECT_EQ(match_holds(c.rule, c.when), c.holds);
    }
}

TEST(DynamicMatch, TimesAfterMidnightBelongToTheEveningBefore) {
    constexpr uint8_t friday = 4;
    constexpr uint8_t saturday = 5;
    const MatchTimes friday_night{1320, 120, 1 << friday};
    struct Case {
        MatchTimes rule;
        MatchContext when;
        bool holds;
    };
    const Case cases[] = {
        {friday_night, at(friday, 23 * 60 + 30), true},
        {friday_night, at(saturday, 60), true},
        {friday_night, at(friday, 60), false},
        {friday_night, at(saturday, 23 * 60 + 30), false},
        {friday_night, at(saturday, 120), false},  // the end is not included
        {friday_night, at(friday, 1320), true},    // the start is
        {friday_night, at(friday, 600), false},
        {{480, 480, 0}, at(0, 480), false},
        {{0, 1440, 0}, at(6, 1439), true},
        {{540, 1020, 0}, at(2, 600), true},
        {{540, 1020, 0}, at(6, 600), true},
        {{540, 1020, 1}, at(0, 0), false},
        {{1320, 120, 1}, at(1, 30), true},  // Monday's evening seen from Tuesday
        {{1320, 120, 1 << 6}, at(0, 30), true},  // Sunday's evening seen from Monday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weekday " << int{c.when.weekday} << " minute "
                                        << c.when.minute_of_day);
        EXPECT_EQ(match_holds(c.rule, c.when), c.holds);
    }
}

TEST(DynamicMatch, CategoriesMatchByBytesOrByLetterAndDigitKeys) {
    const MatchCategory chatting{"just-chatting", "Just Chatting"};
    struct Case {
        std::optional<std::string> category;
        bool holds;
    };
    const Case cases[] = {
        {"JUST CHATTING!", true}, {"just-chatting", true}, {"justchatting", true},
        {"", false},              {std::nullopt, false},   {"Just Chatting 2", false},
        {"!!!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.value_or("(none)"));
        MatchContext when;
        when.category = c.category;
        EXPECT_EQ(match_holds(chatting, when), c.holds);
    }
    EXPECT_EQ(category_key("\u00c4rger \u0130st 42"), "\u00e4rgeri\u0307st42");
    // The slug alone names a category whose name is blank; a blank key never matches.
    EXPECT_TRUE(category_matches("Art", "art", ""));
    EXPECT_FALSE(category_matches("-", "", "-"));
    EXPECT_TRUE(category_matches("-", "-", ""));
}

TEST(DynamicMatch, TitlePhrasesStandAsWholeWordsUnlessAnywhere) {
    struct Case {
        std::string title;
        std::string phrase;
        bool anywhere;
        bool holds;
    };
    const Case cases[] = {
        {"Road to SUB   goal!", "Sub Goal", false, true},
        {"subgoals", "Sub Goal", false, false},
        {"sub goalie", "Sub Goal", false, false},
        {"mysub goalie", "Sub Goal", true, true},
        {"mysub goal", "Sub Goal", false, false},
        {"今日はゲーム配信", "ゲーム", false, true},
        {"Gaming", "  ", false, false},
        {"", "a", true, false},
        {"Pok\u00e9mon night", "POK\u00c9MON", false, true},
        {"Pok\u00e9mon night", "Poke", false, false},
        {"cafe\u0301 time", "cafe", false, false},  // a combining mark belongs to the word
        {"sub_goal", "sub", false, true},           // the underscore ends a word
        {"\u00a0sub\u3000goal\t", "sub goal", false, true},
        {"ΣΟΦΙΑ", "σοφια", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " / " + c.phrase);
        EXPECT_EQ(title_phrase_matches(c.title, c.phrase, c.anywhere), c.holds);
    }
    MatchContext when;
    const MatchTitle rule{{"", "goal"}, false};
    EXPECT_FALSE(match_holds(rule, when));  // no title known
    when.title = "the goal";
    EXPECT_TRUE(match_holds(rule, when));
    EXPECT_FALSE(match_holds(MatchTitle{{}, true}, when));
}

TEST(DynamicMatch, WordBoundariesFollowWordCharactersAndUnspacedScripts) {
    EXPECT_TRUE(same_word(U'a', U'1'));
    EXPECT_TRUE(same_word(U'\u00e9', U'\u0301'));
    EXPECT_FALSE(same_word(U'a', U'_'));
    EXPECT_FALSE(same_word(U'a', U' '));
    EXPECT_FALSE(same_word(U'a', U'ア'));
    EXPECT_FALSE(same_word(U'\U00020000', U'x'));
    EXPECT_FALSE(same_word(U'ก', U'ข'));  // Thai
    EXPECT_TRUE(same_word(U'я', U'ж'));
    const std::u32string title = U"a cat";
    EXPECT_TRUE(title_match_at(title, U"cat", 2, false));
    EXPECT_FALSE(title_match_at(title, U"ca", 2, false));
    EXPECT_TRUE(title_match_at(title, U"ca", 2, true));
    EXPECT_FALSE(title_match_at(title, U"cat", 3, true));  // past the end
}

TEST(DynamicMatch, HolidayReachIsCappedAtSixtyDays) {
    MatchHoliday christmas{CalendarHoliday::christmas, 3, 0};
    EXPECT_TRUE(match_holds(christmas, on(2024, 12, 22)));
    EXPECT_FALSE(match_holds(christmas, on(2024, 12, 21)));
    EXPECT_TRUE(match_holds(MatchHoliday{CalendarHoliday::new_years_day, 2, 0}, on(2024, 12, 30)));
    christmas.before = 1000;
    EXPECT_TRUE(match_holds(christmas, on(2024, 10, 26)));  // 60 days before
    EXPECT_FALSE(match_holds(christmas, on(2024, 10, 25)));
}

TEST(DynamicMatch, LibraryShowsTheFirstItemThatHoldsElseTheFallback) {
    const Uuid a = new_id();
    const Uuid b = new_id();
    const Uuid fallback = new_id();
    const MatchTimes always{0, 1440, 0};
    const MatchTitle never{{"x"}, false};
    dynamic::Library library;
    EXPECT_EQ(choose_library_item(library, {}), std::nullopt);
    library.fallback = fallback;
    EXPECT_EQ(choose_library_item(library, {}), fallback);
    library.items = {{a, never}, {b, always}, {a, always}};
    EXPECT_EQ(choose_library_item(library, {}), b);
    library.items.push_back({fallback, never});
    EXPECT_EQ(library_source_ids(library), (std::vector<Uuid>{a, b, fallback}));
}

}  // namespace
}  // namespace tandra

#include <gtest/gtest.h>

#include <string>

#include "model/text_tokens/text_tokens.h"
#include "model/text_tokens/text_tokens_clock.h"

namespace tandra {
namespace {

// Friday 2025-07-04 21:05:09.
constexpr LocalTime july_fourth{2025, 7, 4, 4, 21, 5, 9};

TokenContext context_for(std::string locale) {
    TokenContext context;
    context.locale = std::move(locale);
    context.category = "Chess";
    context.title = "Finals";
    context.tags = {"live", "chess"};
    context.scene = "Main";
    context.variables = {{"score", "12"}, {"chat.user", "ana"}};
    context.now = july_fourth;
    return context;
}

struct ExpandCase {
    std::string locale;
    std::string text;
    std::string expected;
};

TEST(TextTokensTest, ExpandsTokensByLocale) {
    const ExpandCase cases[] = {
        {"en-US", "Live at {time} on {date:long}", "Live at 9:05 PM on July 4, 2025"},
        {"en-GB", "Live at {time} on {date:long}", "Live at 21:05 on 4 July 2025"},
        {"fr-FR", "Live at {time} on {date:long}", "Live at 21:05 on 4 juillet 2025"},
        {"en-US", "{date}", "07/04/2025"},
        {"de-DE", "{date}", "04/07/2025"},
        {"en", "{date}", "07/04/2025"},
        {"en-US", "{TIME:24h} {ime}", "21:05 {ime}"},
        {"en-US", "{ time : 24 }", "21:05"},
        {"de-DE", "{date:EEEE, d. MMMM yyyy}", "Freitag, 4. Juli 2025"},
        {"en-US", "{date:%a %e}", "Fri 4"},
        {"fr-FR", "{date:%a %e}", "ven 4"},
        {"de-DE", "{date:short} {date:MMM}", "4 Jul Jul"},
        {"sv-SE", "{date:weekday} {date:%b}", "fredag jul"},
        {"en-US", "{date:'Week' w}", "Week w"},
        {"en-US", "{date:iso} {date:US} {date:eu}", "2025-07-04 07/04/2025 04/07/2025"},
        {"C", "{time} {date:%A}", "9:05 PM Friday"},
        {"POSIX", "{time}", "9:05 PM"},
        {"xx-YY", "{time} {date:%B}", "21:05 July"},
        {"en-US", "{game}/{category}/{title}/{scene}/{tags}",
         "Chess/Chess/Finals/Main/live, chess"},
        {"en-US", "{{braces}} a } b }}", "{braces} a } b }"},
        {"en-US", "{unclosed", "{unclosed"},
        {"en-US", "{a{b}", "{a{b}"},
        {"en-US", "{line\n}", "{line\n}"},
        {"en-US", "[{var:score}] [{var:nope}] [{var}]", "[12] [] [{var}]"},
        {"en-US", "{chat.user} {chat.who} {random}", "ana {chat.who} {random}"},
        {"en-US", "{Chat.user}", "{Chat.user}"},
        {"en-US", "$time_24h $TIME_24H ${value:score} ${value: nope }", "21:05 $TIME_24H 12 "},
        {"en-US", "$date_us_numeric $date_reversed_numeric $date_numeric",
         "07/04/2025 04-07-2025 2025-07-04"},
        {"en-US", "$time_12h:$CurrentSecond2Digits $obs_current_scene", "09:05 PM:09 Main"},
        {"en-US", "$DateTimeCustom{%d yyyy} ${value:x $DateTimeCustom{",
         "%4 2025 ${value:x $DateTimeCustom{"},
        {"en-US", "plain text", "plain text"},
    };
    for (const ExpandCase& c : cases) {
        EXPECT_EQ(expand_time_tokens(c.text, context_for(c.locale)), c.expected)
            << c.locale << " " << c.text;
    }
}

TEST(TextTokensTest, RandomTokenTakesTheContextsPick) {
    TokenContext context = context_for("en-US");
    context.random = "heads";
    EXPECT_EQ(expand_time_tokens("{ RANDOM }", context), "heads");
}

struct PatternCase {
    LocalTime now;
    std::string pattern;
    std::string expected;
};

TEST(TextTokensTest, FormatsPercentPatterns) {
    const LocalTime leap_midnight{2024, 12, 31, 1, 0, 7, 3};
    const LocalTime early{-44, 3, 5, 0, 12, 0, 0};
    const PatternCase cases[] = {
        {july_fourth, "%Y %y %m %d %e %j %H %I %M %S %p", "2025 25 07 04 4 185 21 09 05 09 PM"},
        {july_fourth, "%-m/%-d %-H:%-M %-j %%", "7/4 21:5 185 %"},
        {leap_midnight, "%j %I %p %-I", "366 12 AM 12"},
        {early, "%Y %y %p", "-44 56 PM"},
        {july_fourth, "%q %-q 100%", "%q %-q 100%"},
        {july_fourth, "%-", "%"},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(format_percent_pattern(c.now, c.pattern, "en-US"), c.expected) << c.pattern;
    }
}

TEST(TextTokensTest, FormatsLetterPatterns) {
    const LocalTime midnight{7, 1, 2, 3, 0, 0, 0};
    const PatternCase cases[] = {
        {july_fourth, "y yy yyy yyyy", "2025 25 2025 2025"},
        {july_fourth, "M MM MMM MMMM L", "7 07 Jul July 7"},
        {july_fourth, "d dd D DDDD E EEE EEEE", "4 04 185 0185 Fri Fri Friday"},
        {july_fourth, "H h K k m s a aaa", "21 9 9 21 5 9 PM PM"},
        {midnight, "HH hh KK kk yy yyyy a", "00 12 00 24 07 0007 AM"},
        {july_fourth, "'It''s' h 'o''clock' x ww", "It's 9 o'clock x ww"},
        {july_fourth, "'' 'open", "' open"},
        {july_fourth, "dd.MM. — ÄÖ", "04.07. — ÄÖ"},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(format_letter_pattern(c.now, c.pattern, "en-US"), c.expected) << c.pattern;
    }
}

TEST(TextTokensTest, NamesFallBackToEnglishAndClampTheirIndex) {
    EXPECT_EQ(month_name(3, "de-DE", true), "Mär");
    EXPECT_EQ(month_name(0, "es", false), "enero");
    EXPECT_EQ(month_name(13, "it_IT", false), "dicembre");
    EXPECT_EQ(weekday_name(9, "pt-BR", false), "domingo");
    EXPECT_EQ(weekday_name(0, "nl", true), "maa");
    EXPECT_EQ(weekday_name(2, "fra", false), "Wednesday");
    EXPECT_EQ(weekday_name(1, "ja-JP", true), "Tue");
}

TEST(TextTokensTest, SplitsLocalesIntoLanguageAndRegion) {
    EXPECT_EQ(locale_language("de_DE.UTF-8"), "de");
    EXPECT_EQ(locale_language("C.UTF-8"), "en");
    EXPECT_EQ(locale_language(""), "en");
    EXPECT_EQ(locale_language("posix"), "en");
    EXPECT_EQ(locale_region("pt-br"), "BR");
    EXPECT_EQ(locale_region("sr_Latn_RS"), "LATN");
    EXPECT_EQ(locale_region("fr"), "");
    // A region that is not two letters means the 24-hour clock.
    EXPECT_EQ(time_token_text(july_fourth, "", "en_LATN"), "21:05");
    EXPECT_EQ(time_token_text(july_fourth, "12H", "de-DE"), "9:05 PM");
    EXPECT_EQ(time_token_text(july_fourth, "HH:mm:ss", "de-DE"), "21:05:09");
}

struct ConvertCase {
    std::string text;
    std::string expected;
};

TEST(TextTokensTest, ConvertsDollarTokensToBraces) {
    const ConvertCase cases[] = {
        {"Score: ${value:score} {x}", "Score: {var:score} {{x}}"},
        {"${value: score }", "{var:score}"},
        {"${value:  }", "${value:  }"},
        {"${value:a{b}", "${value:a{b}"},
        {"${value:unclosed", "${{value:unclosed"},  // no token: its brace is doubled
        {"$DateTimeCustom{long}", "$DateTimeCustom{long}"},
        {"$DateTimeCustom{dd.MM.yyyy}", "{date:dd.MM.yyyy}"},
        {"$DateTimeCustom{ dd}", "$DateTimeCustom{ dd}"},
        {"$DateTimeCustom{%d}", "$DateTimeCustom{%d}"},
        {"$DateTimeCustom{}", "$DateTimeCustom{}"},
        {"$time_12h $date_numeric", "{time:hh:mm a} {date:yyyy-MM-dd}"},
        {"$CurrentSecond2Digits $obs_current_scene", "{time:ss} {scene}"},
        {"$5 $TIME_24H", "$5 $TIME_24H"},
        {"no tokens", "no tokens"},
    };
    for (const ConvertCase& c : cases) {
        EXPECT_EQ(convert_dollar_tokens(c.text), c.expected) << c.text;
    }
}

TEST(TextTokensTest, ConvertedTextsShowAsBefore) {
    const TokenContext context = context_for("en-US");
    for (const std::string text :
         {"Score: ${value:score} {x}", "$time_12h:$CurrentSecond2Digits on $date_us_numeric",
          "$DateTimeCustom{EEEE d MMMM} in $obs_current_scene", "$DateTimeCustom{long}"}) {
        EXPECT_EQ(expand_time_tokens(convert_dollar_tokens(text), context),
                  expand_time_tokens(text, context))
            << text;
    }
}

TEST(TextTokensClockTest, ReadsTheInstantInTheGivenZone) {
    // 2025-07-04 19:05:09.900 UTC.
    const int64_t instant = 1751655909900;
    EXPECT_EQ(local_time_in_zone(instant, "Europe/Berlin"), (LocalTime{2025, 7, 4, 4, 21, 5, 9}));
    EXPECT_EQ(local_time_in_zone(instant, "America/New_York"),
              (LocalTime{2025, 7, 4, 4, 15, 5, 9}));
    EXPECT_EQ(local_time_in_zone(instant, "Pacific/Kiritimati"),
              (LocalTime{2025, 7, 5, 5, 9, 5, 9}));
    EXPECT_EQ(local_time_in_zone(instant, "Mars/Olympus"), std::nullopt);
}

TEST(TextTokensClockTest, LocalNowReadsTheGivenClock) {
    const ManualClock clock(1751655909900);
    const LocalTime now = local_now(clock);
    EXPECT_EQ(now.minute, 5);
    EXPECT_EQ(now.second, 9);
    EXPECT_LE(now.weekday, 6);
}

}  // namespace
}  // namespace tandra

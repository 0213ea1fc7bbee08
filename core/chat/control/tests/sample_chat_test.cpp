#include "chat/control/sample_chat.h"

#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "chat/control/chat_simulation.h"
#include "json/record_io.h"

namespace tandra::chat {
namespace {

struct Shown {
    std::string display;
    std::string text;
    std::optional<std::string> amount;
};

Shown shown(const ChatEvent& event) {
    return {event.author ? event.author->display : "", event.text,
            event.amount ? std::optional<std::string>(event.amount->display) : std::nullopt};
}

TEST(SampleChat, KindsSelectTheirRowsInScriptOrder) {
    EXPECT_EQ(sample_rows_of_kind(0, sample_row_count, "sub"), (std::vector<size_t>{7, 22, 35}));
    EXPECT_EQ(sample_rows_of_kind(0, sample_row_count, "follow"),
              (std::vector<size_t>{3, 18, 39}));
    EXPECT_EQ(sample_rows_of_kind(0, sample_row_count, "raid"), (std::vector<size_t>{26}));
    EXPECT_EQ(sample_rows_of_kind(5, 10, "message"), (std::vector<size_t>{5, 6, 8, 9}));
    EXPECT_TRUE(sample_rows_of_kind(0, sample_row_count, "resub").empty());
}

TEST(SampleChat, TestAlertsWalkEachKindOnItsOwnAndStartAgainAfterTheLast) {
    ChatBus bus;
    SampleAlerts alerts;
    auto alert = [&](std::string_view kind) {
        EXPECT_TRUE(alerts.push_test_alert(bus, kind));
        return shown(bus.history_snapshot().events.back());
    };
    const Shown redemption = alert("redemption");
    EXPECT_EQ(redemption.display, "Sundial");
    EXPECT_EQ(redemption.text, "drink some water!");
    EXPECT_EQ(redemption.amount, "250 points");
    EXPECT_EQ(bus.history_snapshot().events.back().title, "Hydrate");
    EXPECT_EQ(alert("sub").display, "Juniper Byte");
    EXPECT_EQ(alert("message").text, "hi chat! just got here");
    EXPECT_EQ(alert("sub").amount, "6 months");
    EXPECT_EQ(alert("sub").amount, "5 subs");
    EXPECT_EQ(alert("sub").display, "Juniper Byte");
    EXPECT_EQ(alert("message").text, "welcome in, Maple!");
    EXPECT_EQ(alert("raid").amount, "25 viewers");
    EXPECT_EQ(alert("raid").display, "Harbor Lights");
    for (std::string_view unknown : {"resub", "gift", "Message", ""}) {
        EXPECT_FALSE(alerts.push_test_alert(bus, unknown)) << unknown;
    }
}

TEST(SampleChat, SampleEventsCarryTheAuthorAndAreDifferentEventsEachTime) {
    const ChatEvent event = build_sample_event(1 + sample_row_count, "Kappa");
    ASSERT_TRUE(event.author);
    EXPECT_EQ(event.author->login, "nightowl");
    EXPECT_EQ(event.author->id, "sample-1");
    EXPECT_EQ(event.author->pronouns, "they/them");
    EXPECT_EQ(event.author->color, "#5AC8FA");
    EXPECT_TRUE(event.author->roles.moderator && event.author->roles.subscriber);
    EXPECT_EQ(event.text, "welcome in, Maple! Kappa");
    EXPECT_NE(build_sample_event(1, "").native_id, build_sample_event(1, "").native_id);
    EXPECT_EQ(build_sample_event(3, "").text, "");
}

TEST(SampleChat, EachKindCarriesItsAmountTitleAndText) {
    struct Case {
        size_t row;
        ChatEventKind kind;
        const char* author;
        const char* text;
        std::optional<std::string> title;
        std::optional<std::string> display;  // none: no amount
        const char* unit;
    };
    const Case cases[] = {
        {0, ChatEventKind::message, "Maple Fox", "hi chat! just got here", {}, {}, ""},
        {42, ChatEventKind::message, "Maple Fox", "hi chat! just got here", {}, {}, ""},
        {3, ChatEventKind::follow, "Tidepool", "", {}, {}, ""},
        {7, ChatEventKind::sub, "Juniper Byte", "", {}, {}, ""},
        {10, ChatEventKind::redemption, "Sundial", "drink some water!", "Hydrate", "250 points",
         "points"},
        {14, ChatEventKind::support, "Pixel Pal", "", {}, "500 Glints", "glints"},
        {22, ChatEventKind::resub, "Maple Fox", "", {}, "6 months", "months"},
        {26, ChatEventKind::raid, "Harbor Lights", "", {}, "25 viewers", "viewers"},
        {30, ChatEventKind::redemption, "Lumen", "something upbeat please", "Pick the next song",
         "1,000 points", "points"},
        {35, ChatEventKind::gift_sub, "Night Owl", "", {}, "5 subs", "subs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const ChatEvent event = build_sample_event(c.row, "");
        EXPECT_EQ(event.kind, c.kind);
        ASSERT_TRUE(event.author);
        EXPECT_EQ(event.author->display, c.author);
        EXPECT_EQ(event.text, c.text);
        EXPECT_EQ(event.title, c.title);
        EXPECT_EQ(event.channel, "sample");
        EXPECT_EQ(event.platform, ChatPlatform::orbisk);
        if (c.display) {
            ASSERT_TRUE(event.amount);
            EXPECT_EQ(event.amount->display, *c.display);
            EXPECT_EQ(event.amount->unit, c.unit);
            EXPECT_EQ(event.amount->months, c.kind == ChatEventKind::resub
                                                ? std::optional<uint32_t>(6)
                                                : std::nullopt);
        } else {
            EXPECT_FALSE(event.amount);
        }
    }
    // Users 3 and 7 have no pronouns.
    EXPECT_FALSE(build_sample_event(5, "").author->pronouns);
    EXPECT_FALSE(build_sample_event(9, "").author->pronouns);
}

TEST(SampleChat, PreviewsPickTheNthRowOfTheKind) {
    const struct {
        std::string_view kind;
        uint32_t n;
        std::string_view display;
    } cases[] = {{"support", 0, "Pixel Pal"}, {"support", 3, "Echo Rover"},
                 {"sub", 4, "Maple Fox"},     {"message", 31, "Maple Fox"}};
    for (const auto& preview : cases) {
        const std::optional<std::string> text = sample_event_json(preview.kind, preview.n);
        ASSERT_TRUE(text);
        auto event = json::read_text<ChatEvent>(*text);
        ASSERT_TRUE(event) << *text;
        EXPECT_EQ(event->author->display, preview.display) << preview.kind << preview.n;
    }
    EXPECT_EQ(sample_event_json("gift", 0), std::nullopt);
}

TEST(SampleChat, ThousandsAreGroupedFromTheRight) {
    const std::pair<uint32_t, std::string_view> cases[] = {
        {0, "0"},         {7, "7"},           {100, "100"},         {999, "999"},
        {1000, "1,000"},  {65536, "65,536"}, {100000, "100,000"}, {1234567, "1,234,567"},
        {4294967295U, "4,294,967,295"}};
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(format_thousands(number), text);
    }
}

TEST(SimulatedChat, OnlyMessageRowsCarryEmotesChosenByTheRowNumber) {
    const std::vector<std::string> names = {"Kappa", "PogChamp", "LUL"};
    for (uint64_t n : {3, 7, 10, 14, 18, 22, 26, 30, 32, 35, 39}) {
        EXPECT_EQ(simulation_emote_text(n, names), "") << n;
        EXPECT_EQ(simulation_emote_text(n + 42, names), "") << n;
    }
    bool some = false;
    for (uint64_t n = 0; n < 200; ++n) {
        EXPECT_EQ(simulation_emote_text(n, {}), "");
        EXPECT_EQ(simulation_emote_text(n, names), simulation_emote_text(n, names));
        const std::string one = simulation_emote_text(n, {"Kappa"});
        EXPECT_TRUE(one.empty() || one == "Kappa" || one == "Kappa Kappa") << one;
        some = some || one == "Kappa Kappa";
    }
    EXPECT_TRUE(some);
}

TEST(SimulatedChat, TheRateAndLengthAreHeldToTheirBounds) {
    using std::chrono::milliseconds;
    const struct {
        uint32_t seconds;
        float rate;
        std::chrono::nanoseconds pause;
        std::chrono::seconds length;
    } cases[] = {{600, 100.0F, std::chrono::nanoseconds(33333333), std::chrono::seconds(120)},
                 {30, 0.01F, std::chrono::seconds(10), std::chrono::seconds(30)},
                 {5, 2.0F, milliseconds(500), std::chrono::seconds(5)}};
    for (const auto& plan : cases) {
        const SimulationPlan made = simulation_plan(plan.seconds, plan.rate);
        EXPECT_EQ(made.pause, plan.pause);
        EXPECT_EQ(made.length, plan.length);
    }
}

}  // namespace
}  // namespace tandra::chat

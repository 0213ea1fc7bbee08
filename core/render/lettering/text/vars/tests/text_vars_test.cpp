#include "render/lettering/text/vars/text_vars.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "automation/stream_info/stream_info.h"
#include "automation/variables/session_variables.h"

namespace tandra::render {
namespace {

Uuid id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "0192f3a0-7a5e-7000-8000-%012x", n);
    return *parse_uuid_opt(text);
}

void add_source(ModelState& state, const Uuid& source_id, std::string type_id,
                std::optional<Value> text) {
    Source source;
    source.id = source_id;
    source.name = *parse_name("Source " + uuid_text(source_id).substr(30));
    source.type_id = std::move(type_id);
    if (text) {
        source.props.values.emplace("text", *text);
    }
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

Value text_value(std::string text) {
    return Value{PropertyText{std::move(text)}};
}

std::shared_ptr<const TextVars> vars_titled(std::string title) {
    auto vars = std::make_shared<TextVars>();
    vars->title = std::move(title);
    vars->scene = "Intro";
    return vars;
}

class TextVarsCacheTest : public ::testing::Test {
  protected:
    ManualClock clock{1'700'000'000'000, std::chrono::seconds(50)};
    uint64_t revision = 7;
    std::string title = "First";
    TextVarsCache cache{
        TextVarInputs{[this] {
                          return StreamInfoTexts{title, "Chess", {"a", "b"}};
                      },
                      [] { return std::string("Intro"); },
                      [] {
                          return std::map<std::string, std::string, std::less<>>{{"score", "3"}};
                      },
                      [] { return std::string("de_DE"); }, [this] { return revision; }},
        clock};
};

TEST_F(TextVarsCacheTest, ASnapshotHoldsEveryInput) {
    auto vars = cache.current();
    EXPECT_EQ(vars->title, "First");
    EXPECT_EQ(vars->category, "Chess");
    EXPECT_EQ(vars->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(vars->scene, "Intro");
    EXPECT_EQ(vars->variables.at("score"), "3");
    EXPECT_EQ(vars->locale, "de_DE");
    EXPECT_TRUE(vars->random.empty());
    EXPECT_EQ(expand_time_tokens("{title}: {category} {tags} {var:score} {random}", *vars),
              "First: Chess a, b 3 {random}");
}

TEST_F(TextVarsCacheTest, ASnapshotIsSharedFor250MsWhileNoInputChanges) {
    auto first = cache.current();
    title = "Second";  // not seen until the snapshot is rebuilt
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(cache.current(), first);
    clock.advance(std::chrono::nanoseconds(149'999'999));
    EXPECT_EQ(cache.current(), first);
    clock.advance(std::chrono::nanoseconds(1));
    auto rebuilt = cache.current();
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(rebuilt->title, "Second");

    ++revision;  // a variable, the scene or the locale changed
    auto after_input = cache.current();
    EXPECT_NE(after_input, rebuilt);
    cache.clear();
    EXPECT_NE(cache.current(), after_input);
    // The holder of an old snapshot keeps it whole.
    EXPECT_EQ(first->title, "First");
}

TEST_F(TextVarsCacheTest, AMonotonicClockSetBackCountsAsNoAge) {
    auto first = cache.current();
    clock.set_monotonic_ns(std::chrono::seconds(10));
    EXPECT_EQ(cache.current(), first);
}

TEST(TextLocale, SettingTheLocaleRebuildsTheSharedSnapshot) {
    auto before = current_text_vars();
    set_text_locale("  sv_SE\t");
    auto after = current_text_vars();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->locale, "sv_SE");
    set_text_locale("");
    EXPECT_EQ(current_text_vars()->locale, current_locale());
}

TEST(TextFrames, AFramePinsItsSnapshotAndTimeAndLeavingRestoresTheOuterOnes) {
    auto outer = vars_titled("Outer");
    auto inner = vars_titled("Inner");
    EXPECT_GT(text_vars_now_ms(), 1'600'000'000'000);
    {
        TextFrame frame = enter_text_frame(outer, 1000);
        EXPECT_EQ(text_vars_now_ms(), 1000);
        EXPECT_EQ(current_text_vars(), outer);
        {
            TextFrame nested = enter_text_frame(inner, 2000);
            EXPECT_EQ(text_vars_now_ms(), 2000);
            EXPECT_EQ(expand_text_tokens_now("{title}"), "Inner");
        }
        EXPECT_EQ(text_vars_now_ms(), 1000);
        EXPECT_EQ(current_text_vars(), outer);
    }
    // Outside a frame: the wall clock and the shared snapshot again.
    EXPECT_GT(text_vars_now_ms(), 1'600'000'000'000);
    EXPECT_NE(current_text_vars(), outer);

    install_text_vars(outer);
    EXPECT_EQ(swap_text_vars(inner), outer);
    EXPECT_EQ(swap_text_vars(nullptr), inner);
    EXPECT_NE(current_text_vars(), inner);
}

TEST(SourceTexts, WhatATextSourceShows) {
    struct Case {
        const char* name;
        std::optional<Value> text;
        const char* shown;
    };
    const Case cases[] = {
        {"a $ token without a brace stays as written", text_value("$time_24h"), "$time_24h"},
        {"a brace token is filled", text_value("On {scene}: {title}"), "On Intro: Show"},
        {"random stays as typed", text_value("{random}"), "{random}"},
        {"no text", std::nullopt, ""},
        {"a text that is not text", Value{3.5}, ""},
    };
    TextFrame frame = enter_text_frame(vars_titled("Show"), 1000);
    for (const Case& c : cases) {
        ModelState state;
        add_source(state, id(1), "tandra.text", c.text);
        EXPECT_EQ(source_text_now(**state.sources.find(id(1))), c.shown) << c.name;
    }
}

TEST(TextFingerprint, FollowsOnlyTheTextsThatDependOnTokensAndEveryTimer) {
    ModelState plain;
    add_source(plain, id(1), "tandra.text", text_value("Welcome"));
    add_source(plain, id(2), "tandra.text", std::nullopt);
    add_source(plain, id(3), "tandra.image", text_value("{title}"));
    ModelState token = plain;
    add_source(token, id(4), "tandra.text", text_value("Now: {title}"));
    ModelState timer = plain;
    add_source(timer, id(5), "tandra.timer", std::nullopt);

    uint64_t plain_before, token_before, timer_before;
    {
        TextFrame frame = enter_text_frame(vars_titled("One"), 1000);
        plain_before = text_vars_fingerprint(plain);
        token_before = text_vars_fingerprint(token);
        timer_before = text_vars_fingerprint(timer);
    }
    EXPECT_EQ(plain_before, text_vars_fingerprint(ModelState{}));
    EXPECT_NE(token_before, plain_before);
    EXPECT_NE(timer_before, plain_before);  // a timer counts with or without braces

    TextFrame frame = enter_text_frame(vars_titled("Two"), 1000);
    EXPECT_EQ(text_vars_fingerprint(plain), plain_before);
    EXPECT_NE(text_vars_fingerprint(token), token_before);
    EXPECT_EQ(text_vars_fingerprint(timer), timer_before);

    remember_drawn_fingerprint(text_vars_fingerprint(token));
    EXPECT_FALSE(text_vars_changed(token));
    EXPECT_TRUE(text_vars_changed(plain));
}

TEST(TextVarReaders, TheProcessSnapshotReadsTheInjectedReadersAndClock) {
    ManualClock clock(1'780'000'000'000, std::chrono::seconds(5));
    uint64_t revision = 0;
    std::string score = "1";
    TextVarInputs readers;
    readers.scene_name = [] { return std::string("Intro"); };
    readers.variables = [&score] {
        return std::map<std::string, std::string, std::less<>>{{"score", score}};
    };
    readers.revision = [&revision] { return revision; };
    set_text_var_readers(readers, clock);

    EXPECT_EQ(expand_text_tokens_now("{scene} {var:score}"), "Intro 1");
    score = "2";
    EXPECT_EQ(expand_text_tokens_now("{scene} {var:score}"), "Intro 1") << "shared, same revision";
    ++revision;
    EXPECT_EQ(expand_text_tokens_now("{scene} {var:score}"), "Intro 2") << "the readers' revision";

    const std::string before = expand_text_tokens_now("{time}");
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(expand_text_tokens_now("{time}"), before) << "younger than 250 ms";
    clock.advance(std::chrono::minutes(61));
    EXPECT_NE(expand_text_tokens_now("{time}"), before) << "the time comes from the given clock";

    set_text_var_readers({});
    EXPECT_EQ(expand_text_tokens_now("{scene}"), "");
}

TEST(TextVarReaders, WithoutReadersTheSessionVariablesAndSceneAreShownAsSoonAsTheyChange) {
    // The clock stands: only the session variables' revision can renew the shared snapshot.
    ManualClock clock(1'780'000'000'000, std::chrono::seconds(5));
    set_text_var_readers({}, clock);
    EXPECT_EQ(expand_text_tokens_now("[{scene}]"), "[]");
    ASSERT_TRUE(set_variable("score", "12"));
    set_current_scene_name("Intro");
    EXPECT_EQ(expand_text_tokens_now("{scene}|{var:score}"), "Intro|12");
    ASSERT_TRUE(set_variable("score", "13"));
    EXPECT_EQ(expand_text_tokens_now("{scene}|{var:score}"), "Intro|13");
    // Readers of its own take their place.
    TextVarInputs readers;
    readers.scene_name = [] { return std::string("Outro"); };
    set_text_var_readers(readers, clock);
    EXPECT_EQ(expand_text_tokens_now("{scene}|{var:score}"), "Outro|13");
    ASSERT_TRUE(set_variable("score", std::nullopt));
    set_current_scene_name("");
    set_text_var_readers({});
}

TEST(TextVarReaders, WithoutReadersTheStudiosStreamInformationIsShownAsSoonAsItIsKept) {
    // The clock stands: only the stream information's revision can renew the shared snapshot.
    ManualClock clock(1'780'000'000'000, std::chrono::seconds(5));
    set_text_var_readers({}, clock);
    ModelState state;
    add_source(state, id(1), "tandra.text", text_value("{title} | {game} | {tags}"));
    const Source& shown = **state.sources.find(id(1));
    EXPECT_EQ(source_text_now(shown), " |  | ") << "nothing kept yet";
    const uint64_t unset = text_vars_fingerprint(state);

    stream_automation::StreamInfo info;
    info.title = "Speedrun night";
    info.category = Category{"Celeste", "celeste", std::nullopt, true};
    info.tags = {"any%", "PB"};
    keep_stream_info_record(info);
    EXPECT_EQ(source_text_now(shown), "Speedrun night | Celeste | any%, PB");
    EXPECT_EQ(expand_text_tokens_now("{category}"), "Celeste");
    EXPECT_NE(text_vars_fingerprint(state), unset);

    info.title = "Second try";
    keep_stream_info_record(info);
    EXPECT_EQ(expand_text_tokens_now("{title}"), "Second try");
    // A frame keeps the snapshot it was given, whatever is kept meanwhile.
    {
        TextFrame frame = enter_text_frame(current_text_vars(), 1000);
        info.title = "Third";
        keep_stream_info_record(info);
        EXPECT_EQ(source_text_now(shown), "Second try | Celeste | any%, PB");
    }
    EXPECT_EQ(source_text_now(shown), "Third | Celeste | any%, PB");

    keep_stream_info_record({});
    EXPECT_EQ(source_text_now(shown), " |  | ");
    EXPECT_EQ(text_vars_fingerprint(state), unset);
    set_text_var_readers({});
}

}  // namespace
}  // namespace tandra::render

// The context a token text is filled from: every member comes from its own service at the
// moment of gathering (the stream information's title, category name and tags, the scene, the
// locale, the variables and the given clock's local time), and each gathering draws a new
// random token.

#include "automation/variables/variable_context.h"

#include <gtest/gtest.h>

#include <string>

#include "automation/stream_info/stream_info.h"
#include "model/text_tokens/text_tokens_clock.h"

namespace tandra {
namespace {

TEST(VariableContext, EachMemberComesFromItsServiceAndEachGatheringHasANewToken) {
    ManualClock clock(1'790'000'000'000, std::chrono::seconds(5));
    const VariableContext untouched = variable_context(clock);
    EXPECT_EQ(untouched.title, "");
    EXPECT_EQ(untouched.category, "");
    EXPECT_TRUE(untouched.tags.empty());

    stream_automation::StreamInfo info;
    info.title = "Finals";
    info.category = Category{"Rocket League", "rocket-league", std::nullopt, false};
    info.tags = {"esports", "EN"};
    keep_stream_info_record(info);
    ASSERT_TRUE(set_variable("score", "3:1"));
    set_current_scene_name("Main");
    set_variable_locale("pt_BR");

    const VariableContext context = variable_context(clock);
    EXPECT_EQ(context.locale, "pt_BR");
    EXPECT_EQ(context.title, "Finals");
    EXPECT_EQ(context.category, "Rocket League") << "the name the user sees, not the slug";
    EXPECT_EQ(context.tags, (std::vector<std::string>{"esports", "EN"}));
    EXPECT_EQ(context.scene, "Main");
    EXPECT_EQ(context.variables, (SessionVariables{{"score", "3:1"}}));
    EXPECT_EQ(context.now, local_now(clock));
    ASSERT_EQ(context.random.size(), 8u);
    EXPECT_EQ(context.random.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
    EXPECT_NE(variable_context(clock).random, context.random);

    clock.advance(std::chrono::hours(30));
    EXPECT_NE(variable_context(clock).now, context.now);

    keep_stream_info_record({});
    ASSERT_TRUE(set_variable("score", std::nullopt));
    set_current_scene_name("");
    set_variable_locale("");
}

}  // namespace
}  // namespace tandra

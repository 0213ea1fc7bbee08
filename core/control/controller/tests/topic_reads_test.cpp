// Several topics read at once under a time limit, with a studio host that may be slow.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "control/controller/topic_reads.h"
#include "control/testing/fake_host.h"
#include "json/write.h"

namespace tandra::control {
namespace {

using std::chrono::seconds;

TopicValueReader reader_over(testing::FakeHost& host) {
    return [&host](std::string_view topic) -> std::optional<json::Value> {
        if (topic == "avatars") {
            return host.avatars_state();
        }
        if (topic == "theme") {
            return host.theme_state().value_or(json::Value());
        }
        if (topic == "update") {
            return host.update_status().value_or(json::Object{});
        }
        return std::nullopt;
    };
}

TEST(TopicReads, AnswersTheTopicsThatCameInTimeAndNamesTheLateOnes) {
    testing::FakeHost host;
    host.answer("avatars_state", json::Value(json::Object{{"feature", true}}));
    host.block("theme_state");
    TopicReads reads(reader_over(host));
    const std::vector<std::string> names = {"avatars", "nope", "theme", "update"};
    std::ostringstream log;
    const TopicSnapshots first = reads.snapshot_topics(names, seconds(5), log);
    EXPECT_EQ(json::to_compact_text(first.values), R"({"avatars":{"feature":true}})");
    EXPECT_EQ(first.missing, (std::vector<std::string>{"theme", "update"}));
    EXPECT_EQ(log.str(),
              "control API: theme, update didn't answer within 5 s (Studio is busy reading "
              "them); answered the rest\n");

    // The helper still waits on the host: the next call starts no second one and, when the
    // first does not end within its limit, names every topic missing.
    std::ostringstream second_log;
    const TopicSnapshots second = reads.snapshot_topics(names, seconds(1), second_log);
    EXPECT_TRUE(second.values.empty());
    EXPECT_EQ(second.missing, names);
    EXPECT_EQ(second_log.str(),
              "control API: avatars, nope, theme, update didn't answer within 1 s (Studio is "
              "busy reading them); answered the rest\n");
    EXPECT_EQ(host.count("avatars_state"), 1U);

    // Once the host answers, the first helper ends and the next call reads everything.
    host.release();
    std::ostringstream third_log;
    const TopicSnapshots third = reads.snapshot_topics(names, seconds(60), third_log);
    EXPECT_EQ(json::to_compact_text(third.values),
              R"({"avatars":{"feature":true},"theme":null,"update":{}})");
    EXPECT_TRUE(third.missing.empty());
    EXPECT_EQ(third_log.str(), "");
    EXPECT_EQ(host.count("avatars_state"), 2U);
    EXPECT_EQ(host.count("theme_state"), 2U);
    // The last helper has ended before a fourth call reads: nothing is left running on the host.
    EXPECT_TRUE(reads.snapshot_topics(std::vector<std::string>{"nope"}, seconds(60), third_log)
                    .missing.empty());
}

TEST(TopicReads, AnEmptyListOrUnknownNamesAnswerNothingAndWriteNothing) {
    testing::FakeHost host;
    TopicReads reads(reader_over(host));
    std::ostringstream log;
    const TopicSnapshots none = reads.snapshot_topics({}, seconds(60), log);
    EXPECT_TRUE(none.values.empty());
    EXPECT_TRUE(none.missing.empty());
    const std::vector<std::string> unknown = {"Scenes", "scene"};
    const TopicSnapshots unknown_read = reads.snapshot_topics(unknown, seconds(60), log);
    EXPECT_TRUE(unknown_read.values.empty());
    EXPECT_TRUE(unknown_read.missing.empty());
    EXPECT_EQ(log.str(), "");
    EXPECT_TRUE(host.calls().empty());
}

}  // namespace
}  // namespace tandra::control

// The topics built from what the studio host reports, read from a file of cases: the host's
// answers, the topic, and the topic's compact text (members in ascending byte order).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/testing/fake_host.h"
#include "control/topics/host_topics.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control {
namespace {

struct TopicCase {
    int line = 0;
    std::string host;
    std::string topic;
    std::string want;
};

std::vector<TopicCase> read_cases(const std::string& file) {
    std::ifstream in(std::string(TOPIC_CASES_FOLDER) + "/" + file);
    EXPECT_TRUE(in) << file;
    std::vector<TopicCase> cases;
    TopicCase current;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.starts_with("host: ")) {
            current = TopicCase{number, line.substr(6), "", ""};
        } else if (line.starts_with("topic: ")) {
            current.topic = line.substr(7);
        } else if (line.starts_with("want: ")) {
            current.want = line.substr(6);
            cases.push_back(current);
        }
    }
    return cases;
}

TEST(HostTopics, BuildEachTopicFromTheHostsAnswers) {
    const std::vector<TopicCase> cases = read_cases("host_topics.cases");
    ASSERT_FALSE(cases.empty());
    for (const TopicCase& c : cases) {
        SCOPED_TRACE("host_topics.cases:" + std::to_string(c.line));
        const auto host_state = json::parse_json_value(c.host);
        ASSERT_TRUE(host_state && host_state->is_object());
        testing::FakeHost host;
        for (const auto& [operation, answer] : *host_state->if_object()) {
            host.answer(operation, answer);
        }
        const std::optional<json::Value> value = host_topic_state(c.topic, host);
        ASSERT_TRUE(value) << c.topic;
        EXPECT_EQ(json::to_compact_text(*value), c.want);
    }
}

TEST(HostTopics, AskTheHostOnceAndOnlyForTheirOwnTopics) {
    testing::FakeHost host;
    EXPECT_TRUE(host_topic_state("collections", host));
    EXPECT_EQ(host.count("list_collections"), 1U);
    EXPECT_FALSE(host_topic_state("Collections", host));
    EXPECT_FALSE(host_topic_state("scenes", host));
    EXPECT_EQ(host.calls().size(), 1U);
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST(AudioTracks, NameTheSixTracksOfTheMaskInByteOrder) {
    const std::pair<uint32_t, const char*> cases[] = {
        {5, R"({"1":true,"2":false,"3":true,"4":false,"5":false,"6":false})"},
        {0, R"({"1":false,"2":false,"3":false,"4":false,"5":false,"6":false})"},
        // Bits beyond the sixth track are not listed.
        {0xFFFFFFC0U, R"({"1":false,"2":false,"3":false,"4":false,"5":false,"6":false})"},
        {0x3F, R"({"1":true,"2":true,"3":true,"4":true,"5":true,"6":true})"},
    };
    for (const auto& [mask, want] : cases) {
        EXPECT_EQ(json::to_compact_text(audio_tracks_object(mask)), want) << mask;
    }
}

}  // namespace
}  // namespace tandra::control

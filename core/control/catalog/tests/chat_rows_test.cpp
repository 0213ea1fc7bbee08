// The chat row schema against the rows the chat records' own codec writes for remote clients,
// judged by python3-jsonschema and by the tests' checker, and the rows it must refuse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/records/chat_event.h"
#include "control/catalog/tests/catalog_test_support.h"
#include "control/controller/chat_history.h"
#include "control/schema/event_schemas.h"
#include "control/schema/record_schemas.h"
#include "control/testing/schema_check.h"
#include "json/write.h"

namespace tandra::control {
namespace {

using catalog_tests::CheckCase;
using catalog_tests::independent_verdicts;
using catalog_tests::parse;

std::vector<ChatEvent> sample_events() {
    ChatEvent rich;
    rich.eid = 41;
    rich.platform = ChatPlatform::twitch;
    rich.channel = "c1";
    rich.native_id = "m-1";
    rich.ts = 1767000000000;
    rich.kind = ChatEventKind::support;
    ChatAuthor author;
    author.id = "u1";
    author.login = "viewer";
    author.display = "Viewer";
    author.color = "#112233";
    author.roles.subscriber = true;
    ChatBadge sub;
    sub.id = "sub";
    sub.label = "Subscriber";
    sub.image = "https://b/1";
    ChatBadge gift;
    gift.id = "gift";
    gift.label = "Gifter";
    gift.rotates = true;
    author.badges = {sub, gift};
    rich.author = author;
    rich.parts = {chat_parts::Text{"Hi "},
                  chat_parts::Emote{.code = "Kappa",
                                    .url = "https://e/2x",
                                    .animated = true,
                                    .zero_width = true,
                                    .source = "7TV \u00b7 channel",
                                    .scales = {"https://e/1x", "https://e/2x"}},
                  chat_parts::Mention{"streamer"}, chat_parts::Link{"https://x"},
                  chat_parts::Styled{.text = "loud", .bold = true}};
    rich.text = "Hi Kappa @streamer https://x loud";
    rich.reply_to = ChatReplyTo{.native_id = "m-0", .author = "other", .excerpt = "earlier"};
    ChatAmount amount;
    amount.value = 500;
    amount.unit = "bits";
    amount.display = "500 bits";
    amount.tier = "1000";
    rich.amount = amount;
    rich.title = "Cheer";
    rich.flags.first_message = true;
    rich.flags.replay = true;
    rich.state = chat_states::Deleted{};
    rich.meta = json::Object{{"anything", json::Array{1, "two"}}};

    ChatEvent plain;
    plain.eid = 42;
    plain.channel = "c2";
    plain.text = "system notice";
    plain.kind = ChatEventKind::system;
    return {rich, plain};
}

TEST(ChatRows, TheRowsTheChatCodecWritesValidateAgainstTheRowSchema) {
    const std::vector<ChatEvent> events = sample_events();
    const std::vector<json::Value> rows = chat_history_values(events);
    ASSERT_EQ(rows.size(), events.size());
    const json::Value schema = chat_row_schema();
    EXPECT_EQ(json::to_compact_text(schema),
              json::to_compact_text(*event_data_schema("activity.card")));
    std::vector<CheckCase> cases;
    for (const json::Value& row : rows) {
        cases.push_back({schema, row});
    }
    const std::vector<std::string> verdicts = independent_verdicts(cases);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(verdicts[i], "") << json::to_compact_text(rows[i]);
        EXPECT_EQ(testing::schema_violation(schema, rows[i]), std::nullopt)
            << json::to_compact_text(rows[i]);
    }
}

TEST(ChatRows, ARowMissingAMemberOrWithAnUnknownWordIsRefused) {
    const json::Value row = chat_history_values(sample_events()).at(1);
    auto changed = [&](const std::string& key, std::optional<json::Value> value) {
        json::Value copy = row;
        if (value) {
            copy.if_object()->insert_or_assign(key, *value);
        } else {
            copy.if_object()->erase(key);
        }
        return copy;
    };
    struct Case {
        json::Value row;
        bool valid;
    };
    const std::vector<Case> rows = {
        {row, true},
        {changed("author", std::nullopt), false},
        {changed("reply_to", std::nullopt), false},
        {changed("platform", json::Value("myspace")), false},
        {changed("kind", json::Value("shout")), false},
        {changed("state", parse("{\"t\":\"deleted\",\"by\":null}")), true},
        {changed("state", parse("{\"t\":\"deleted\"}")), false},
        {changed("state", parse("{\"t\":\"live\",\"by\":\"x\"}")), false},
        {changed("meta", json::Value(3)), true},
        {changed("parts", parse("[{\"t\":\"mention\"}]")), false},
        {changed("parts", parse("[{\"t\":\"styled\",\"text\":\"a\"}]")), true},
        {changed("extra", json::Value(1)), false},
    };
    const json::Value schema = chat_row_schema();
    std::vector<CheckCase> cases;
    for (const Case& c : rows) {
        cases.push_back({schema, c.row});
    }
    const std::vector<std::string> verdicts = independent_verdicts(cases);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(json::to_compact_text(rows[i].row));
        EXPECT_FALSE(verdicts[i].starts_with("bad schema")) << verdicts[i];
        EXPECT_EQ(verdicts[i].empty(), rows[i].valid) << verdicts[i];
        EXPECT_EQ(!testing::schema_violation(schema, rows[i].row), rows[i].valid);
    }
}

}  // namespace
}  // namespace tandra::control

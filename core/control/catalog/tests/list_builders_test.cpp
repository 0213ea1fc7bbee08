// The small builders the catalog, the server and the chat views share, and the writers of an
// event's and a destination's entry, as exact texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/catalog/list_builders.h"
#include "control/catalog/tests/catalog_test_support.h"
#include "json/write.h"

namespace tandra::control {
namespace {

using catalog_tests::parse;
using Texts = std::vector<std::string>;

std::string written(const json::Value& value) {
    return json::to_compact_text(value);
}

TEST(CatalogEntries, AnEntryListsItsStateOnlyWhenLinkedAndTheFirstOfTwoIdsIsFound) {
    EXPECT_TRUE(catalog_action_entries({}).empty());
    const MethodEntry unlinked{.id = "demo.one",
                               .name = "One",
                               .description = "Does one.",
                               .group = "Demo",
                               .controllers = {ControllerKind::key}};
    MethodEntry linked = unlinked;
    linked.name = "Linked";
    linked.state = StateLink{
        .topic = "scenes", .field = "program", .shape = "string", .description = "What's on."};
    const json::Array entries = catalog_action_entries({unlinked, linked});
    ASSERT_EQ(entries.size(), 2u);
    // Neither has a result schema nor a scope: they are no catalog methods.
    EXPECT_EQ(written(entries[0]),
              "{\"controllers\":[\"key\"],\"description\":\"Does one.\",\"destructive\":false,"
              "\"group\":\"Demo\",\"id\":\"demo.one\",\"name\":\"One\",\"params\":[],"
              "\"params_schema\":{\"$schema\":\"https://json-schema.org/draft/2020-12/schema\","
              "\"additionalProperties\":false,\"properties\":{},\"required\":[],\"type\":"
              "\"object\"},\"result_schema\":{},\"scope\":null}");
    EXPECT_EQ(written(*entries[1].find("state")),
              "{\"description\":\"What's on.\",\"field\":\"program\",\"schema\":{\"description\":"
              "\"What's on.\",\"type\":[\"string\",\"null\"]},\"shape\":\"string\",\"topic\":"
              "\"scenes\"}");
    const std::optional<MethodEntry> first = find_record_by_key({unlinked, linked}, "demo.one");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "One");
    EXPECT_FALSE(find_record_by_key({unlinked}, "Demo.one"));
    EXPECT_FALSE(find_record_by_key({unlinked}, "demo.one "));
}

TEST(ListBuilders, ScopesTopicsAndSubprotocolsKeepTheirOrderAndCompareExactly) {
    const std::vector<ParamSpec> params = {
        {.name = "a", .kind = param_kinds::Bool{}, .required = false},
        {.name = "b", .kind = param_kinds::Bool{}, .required = true},
        {.name = "c", .kind = param_kinds::Bool{}, .required = true}};
    EXPECT_EQ(required_param_names(params), (Texts{"b", "c"}));
    EXPECT_EQ(required_param_names({params[0]}), Texts{});
    EXPECT_EQ(known_scopes({"chat", "CHAT", "spy", "chat", "manage"}),
              (Texts{"chat", "chat", "manage"}));
    EXPECT_EQ(topics_without_activity({"activity", "scenes", "activity", "chat"}),
              (Texts{"scenes", "chat"}));
    struct Case {
        Texts headers;
        Texts offered;
    };
    for (const Case& c : std::vector<Case>{
             {{"tandra.v1, obswebsocket.json"}, {"tandra.v1", "obswebsocket.json"}},
             {{"a,,b,", "\tc "}, {"a", "", "b", "", "c"}},
             {{"bad\x01value", "ok"}, {"ok"}},
             {{"caf\xc3\xa9", ""}, {""}},
             {{}, {}},
         }) {
        EXPECT_EQ(offered_subprotocols(c.headers), c.offered)
            << ::testing::PrintToString(c.headers);
    }
    EXPECT_EQ(hex_text({}), "");
    const std::vector<uint8_t> bytes = {10, 0, 255, 0x5a};
    EXPECT_EQ(hex_text(bytes), "0a00ff5a");
}

TEST(ListBuilders, ChatRowsCarryTheirAlternationFlagByEventNumber) {
    ChatAltFlags alt;
    alt.flags = {{7, true}, {8, false}, {0, true}};
    const json::Value rows = parse(
        "[{\"eid\":7,\"text\":\"a\",\"_alt\":false},{\"eid\":8},{\"eid\":9},{\"text\":\"no eid\"},"
        "{\"eid\":7.0},{\"eid\":-7},\"not a row\"]");
    EXPECT_EQ(written(chat_rows_with_alt(*rows.if_array(), alt)),
              "[{\"_alt\":true,\"eid\":7,\"text\":\"a\"},{\"_alt\":false,\"eid\":8},{\"_alt\":"
              "false,\"eid\":9},{\"_alt\":true,\"text\":\"no eid\"},{\"_alt\":true,\"eid\":7.0},"
              "{\"_alt\":true,\"eid\":-7},\"not a row\"]");
}

TEST(EntryWriters, AnEventAndADestinationAreWrittenWithTheirMembersInKeyOrder) {
    EXPECT_EQ(written(event_descriptor_to_json_value({.id = "scene.changed",
                                                      .name = "Scene changed",
                                                      .description = "A scene went on air.",
                                                      .topic = "scenes",
                                                      .push_name = "scene.changed"})),
              "{\"description\":\"A scene went on air.\",\"id\":\"scene.changed\",\"name\":"
              "\"Scene changed\",\"topic\":\"scenes\"}");
    EXPECT_EQ(written(event_descriptor_to_json_value({})),
              "{\"description\":\"\",\"id\":\"\",\"name\":\"\",\"topic\":\"\"}");
    struct Case {
        DestinationRecord destination;
        std::string_view text;
    };
    for (const Case& c : std::vector<Case>{
             {{.id = "orbisk",
               .name = "Orbisk",
               .kind = "orbisk",
               .protocol = "quillet",
               .layers = 0,
               .selected = true},
              "{\"audio_mix\":null,\"id\":\"orbisk\",\"kind\":\"orbisk\",\"layers\":0,\"live\":"
              "false,\"name\":\"Orbisk\",\"protocol\":\"quillet\",\"selected\":true}"},
             {{.id = "platform:twitch",
             .name = " Twitch ",
             .kind = "platform",
             .platform = "twitch",
             .protocol = "rtmps",
             .audio_mix = "vod_safe",
             .live = true},
              "{\"audio_mix\":\"vod_safe\",\"id\":\"platform:twitch\",\"kind\":\"platform\","
              "\"live\":true,\"name\":\" Twitch \",\"platform\":\"twitch\",\"protocol\":"
              "\"rtmps\",\"selected\":false}"},
             {{.id = "whip:0123456789ab", .name = "Server", .kind = "whip"},
              "{\"audio_mix\":null,\"id\":\"whip:0123456789ab\",\"kind\":\"whip\",\"live\":false,"
              "\"name\":\"Server\",\"selected\":false}"},
         }) {
        EXPECT_EQ(written(destination_to_json_value(c.destination)), c.text);
    }
}

}  // namespace
}  // namespace tandra::control

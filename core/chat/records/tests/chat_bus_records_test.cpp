#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/records/chat_bus_records.h"
#include "json/record_io.h"
#include "json/testing/record_test_support.h"
#include "json/write.h"

namespace tandra {
namespace {

using json::testing::value_outcome;

std::string as_value(const auto& record) {
    return json::to_compact_text(json::to_document(record).value());
}

ChatEvent small_event() {
    ChatEvent e;
    e.eid = 1;
    e.channel = "c";
    e.text = "t";
    return e;
}

TEST(ChatBusRecords, PinnedAndClearPointsAreWrittenWhole) {
    EXPECT_EQ(as_value(Pinned{"n", "a", "t", "mod", -1}),
              R"({"author":"a","expires_at":-1,"native_id":"n","pinned_by":"mod","text":"t"})");
    EXPECT_EQ(value_outcome<Pinned>(R"({"native_id":"n","author":"a","text":"t","pinned_by":"m",)"
                                    R"("expires_at":5,"x":1})"),
              R"(ok {"native_id":"n","author":"a","text":"t","pinned_by":"m","expires_at":5})");
    EXPECT_EQ(value_outcome<Pinned>(R"(["n","a","t","m"])"),
              "invalid length 4, expected struct Pinned with 5 elements");
    EXPECT_EQ(as_value(ClearPoint{ChatPlatform::youtube, "c", 18446744073709551615u}),
              R"({"channel":"c","platform":"youtube","through":18446744073709551615})");
}

TEST(ChatBusRecords, EachChangeCarriesItsTagAndLeavesOutOnlyWhatItMay) {
    const std::string event = as_value(small_event());
    const std::vector<std::pair<ChatChange, std::string>> cases = {
        {chat_changes::Row{small_event()}, R"({"row":)" + event + R"(,"t":"row"})"},
        {chat_changes::Replaced{small_event()}, R"({"row":)" + event + R"(,"t":"replaced"})"},
        {chat_changes::Deleted{{1, 2}, {}}, R"({"by":null,"eids":[1,2],"t":"deleted"})"},
        {chat_changes::Deleted{{}, "mod"}, R"({"by":"mod","eids":[],"t":"deleted"})"},
        {chat_changes::Edited{4, "new", {}}, R"({"eid":4,"t":"edited","text":"new"})"},
        {chat_changes::Edited{4, "new", {chat_parts::Text{"new"}}},
         R"({"eid":4,"parts":[{"t":"text","text":"new"}],"t":"edited","text":"new"})"},
        {chat_changes::Cleared{ChatPlatform::kick, "c", 9},
         R"({"channel":"c","platform":"kick","t":"cleared","through":9})"},
        {chat_changes::ConnectionChanged{ChatPlatform::twitch, connections::Live{}, {}},
         R"({"platform":"twitch","state":{"t":"live"},"t":"connection"})"},
        {chat_changes::ConnectionChanged{ChatPlatform::twitch, connections::Stopped{"x"}, "me"},
         R"({"account":"me","platform":"twitch","state":{"t":"stopped","why":"x"},)"
         R"("t":"connection"})"},
        {chat_changes::PinnedChanged{ChatPlatform::owncast, {}},
         R"({"pinned":null,"platform":"owncast","t":"pinned"})"},
        {chat_changes::PinnedChanged{ChatPlatform::owncast, Pinned{"n", "a", "t", "m", 0}},
         R"({"pinned":{"author":"a","expires_at":0,"native_id":"n","pinned_by":"m","text":"t"},)"
         R"("platform":"owncast","t":"pinned"})"},
        {chat_changes::Featured{}, R"({"row":null,"t":"featured"})"},
        {chat_changes::Featured{small_event()}, R"({"row":)" + event + R"(,"t":"featured"})"},
    };
    for (const auto& [change, text] : cases) {
        EXPECT_EQ(as_value(change), text);
    }
    // Written as text the tag comes first and members follow in their order.
    EXPECT_EQ(json::to_compact(ChatChange{chat_changes::Deleted{{3}, {}}}).value(),
              R"({"t":"deleted","eids":[3],"by":null})");
    EXPECT_EQ(as_value(std::vector<ChatChange>{}), "[]");
}

}  // namespace
}  // namespace tandra

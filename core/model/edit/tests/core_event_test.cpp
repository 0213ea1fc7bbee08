#include "base/uuid.h"
#include "json/record_io.h"
#include "model/commands/change_event.h"
#include "model/edit/transactions/core_event.h"

#include "json/record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tandra {
namespace {

struct MessageCase {
    CoreEvent message;
    std::string_view text;
};

const std::vector<MessageCase>& message_cases() {
    static const std::vector<MessageCase> cases = {
        {CoreEvents{0, {}}, R"({"kind":"events","rev":0,"events":[]})"},
        {CoreEvents{18446744073709551615u, {}},
         R"({"kind":"events","rev":18446744073709551615,"events":[]})"},
        {CoreEvents{42,
                    {ItemVisibilityChangedEvent{
                         parse_uuid("0190a3b4-5c6d-7e8f-9a0b-1c2d3e4f5a6b").value(), false, true},
                     ScenesReorderedEvent{}, CommittedEvent{42, "Hide"}}},
         R"({"kind":"events","rev":42,"events":[)"
         R"({"event":"item_visibility_changed","item":"0190a3b4-5c6d-7e8f-9a0b-1c2d3e4f5a6b",)"
         R"("visible":false,"animate":true},)"
         R"({"event":"scenes_reordered"},)"
         R"({"event":"committed","rev":42,"label":"Hide"}]})"},
        {CoreResync{0}, R"({"kind":"resync","rev":0})"},
        {CoreResync{18446744073709551615u}, R"({"kind":"resync","rev":18446744073709551615})"},
        {CoreSaveFailed{""}, R"({"kind":"save_failed","error":""})"},
        {CoreSaveFailed{"disk \"D\" full\\\n\t\x01 é"},
         R"({"kind":"save_failed","error":"disk \"D\" full\\\n\t\u0001 é"})"},
    };
    return cases;
}

TEST(CoreEventMessage, IsWrittenCompactWithTheKindFirstAndMembersInOrder) {
    for (const MessageCase& c : message_cases()) {
        SCOPED_TRACE(c.text);
        std::string out;
        out.reserve(128);
        ASSERT_TRUE(write_core_event_message(out, c.message));
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(out.find('\0'), std::string::npos);
    }
}

TEST(CoreEventMessage, AppendsToWhatTheBufferHolds) {
    std::string out = "[";
    ASSERT_TRUE(write_core_event_message(out, CoreResync{5}));
    ASSERT_TRUE(write_core_event_message(out, CoreSaveFailed{"x"}));
    EXPECT_EQ(out, R"([{"kind":"resync","rev":5}{"kind":"save_failed","error":"x"})");
}

TEST(CoreEventMessage, BothWrittenFormsReadBackAsTheSameMessage) {
    for (const MessageCase& c : message_cases()) {
        SCOPED_TRACE(c.text);
        auto from_text = json::read_text<CoreEvent>(c.text);
        ASSERT_TRUE(from_text) << from_text.error().text();
        EXPECT_EQ(*from_text, c.message);
        auto value = json::to_document(c.message);
        ASSERT_TRUE(value);
        auto from_value = json::read_value<CoreEvent>(*value);
        ASSERT_TRUE(from_value) << from_value.error().text();
        EXPECT_EQ(*from_value, c.message);
    }
}

}  // namespace
}  // namespace tandra

// The text the notice pump hands the event callback, and what takes the place of a message that
// cannot be sent as it is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffi/notice_pump.h"

namespace tandra {
namespace {

Result<void> fails_to_write(std::string& out, const CoreEvent&) {
    out += R"({"kind":"ev)";  // a part already written must not reach the receiver
    return std::unexpected(Error{"nesting too deep"});
}

Result<void> writes_a_nul(std::string& out, const CoreEvent& message) {
    TRY(write_core_event_message(out, message));
    out.insert(out.size() - 1, 1, '\0');
    return {};
}

TEST(NoticeText, AMessageThatCannotBeSentAsItIsBecomesAResync) {
    const CoreEvents events{41, {NodeCreatedEvent{}}};
    const CoreEvents last{18446744073709551615u, {}};
    struct Case {
        ModelNotice notice;
        NoticeWriter write;
        std::string text;
    };
    const std::vector<Case> cases = {
        {events, write_core_event_message,
         R"({"kind":"events","rev":41,"events":[{"event":"node_created","id":"00000000-0000-0000-0000-000000000000"}]})"},
        {CoreSaveFailed{"disk full"}, write_core_event_message,
         R"({"kind":"save_failed","error":"disk full"})"},
        {events, fails_to_write, R"({"kind":"resync","rev":41})"},
        {last, fails_to_write, R"({"kind":"resync","rev":18446744073709551615})"},
        {CoreResync{7}, fails_to_write, R"({"kind":"resync","rev":7})"},
        {events, writes_a_nul, R"({"kind":"resync","rev":41})"},
        // A failed save carries no revision; the resync still makes the receiver pull the state.
        {CoreSaveFailed{"disk full"}, fails_to_write, R"({"kind":"resync","rev":0})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notice_text(c.notice, c.write), c.text);
    }
}

}  // namespace
}  // namespace tandra

#include <gtest/gtest.h>

#include <string>

#include "answers/parsed/saved_session.h"

namespace tandra {
namespace {

std::string session_outcome(std::string_view stored) {
    auto session = read_saved_session(stored);
    if (!session) {
        return session.error();
    }
    return "ok " + session->access_token + " " + session->refresh_token + " " + session->username +
           " " + std::to_string(session->expires_at);
}

TEST(SavedSession, UnreadableTextIsDescribedWithoutQuotingIt) {
    struct Case {
        std::string stored;
        std::string outcome;
    };
    const Case cases[] = {
        {R"({"access_token":"a","refresh_token":"r","username":"ann","expires_at":1700000000})",
         "ok a r ann 1700000000"},
        {R"(["a","r","ann",-1])", "ok a r ann -1"},
        {"{\"username\":\"ann\",\n\"access_token\":\"a\",\"refresh_token\":\"r\",\"x\":[]}",
         "Data error at line 2 column 46 (65 bytes)"},
        {R"({"access_token":"secret-token","refresh_token":7})",
         "Data error at line 1 column 48 (49 bytes)"},
        {R"(["a","r","ann"])", "Data error at line 1 column 15 (15 bytes)"},
        {R"({"access_token":"secret-tok)", "Eof error at line 1 column 27 (27 bytes)"},
        {"", "Eof error at line 1 column 0 (0 bytes)"},
        {R"(["a","r","ann",1] x)", "Syntax error at line 1 column 19 (19 bytes)"},
        {R"({"access_token" "a"})", "Syntax error at line 1 column 17 (20 bytes)"},
    };
    for (const Case& c : cases) {
        std::string outcome = session_outcome(c.stored);
        EXPECT_EQ(outcome, c.outcome) << c.stored;
        EXPECT_EQ(outcome.find("secret"), std::string::npos) << c.stored;
    }
}

TEST(SavedSession, NoEntryIsNoSignInAndNeverAnError) {
    using Entry = std::expected<std::optional<std::string>, std::string>;
    EXPECT_EQ(saved_session_from_entry(Entry(std::nullopt)), SavedSessionLoad(NoSavedSession{}));
    EXPECT_EQ(saved_session_from_entry(Entry(std::unexpected("locked"))),
              SavedSessionLoad(SessionStoreUnreadable{"locked"}));
    EXPECT_EQ(saved_session_from_entry(Entry(std::string("{\"access_token\":\"t\"}"))),
              SavedSessionLoad(SessionUnreadable{"Data error at line 1 column 20 (20 bytes)"}));
    EXPECT_EQ(saved_session_from_entry(Entry(std::string(R"(["a","r","ann",5])"))),
              SavedSessionLoad(Session{"a", "r", "ann", 5}));
}

}  // namespace
}  // namespace tandra

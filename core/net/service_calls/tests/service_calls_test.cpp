#include "net/service_calls/service_calls.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "secrets/memory_secret_store.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "tests/scripted_service.h"

namespace tandra::orbisk {
namespace {

ServiceAnswer answer(uint16_t status, std::string_view body) {
    auto parsed = json::parse_json_value(body);
    return ServiceAnswer{status, parsed ? std::move(*parsed) : json::Value()};
}

const ServiceError not_signed_in{ServiceError::Kind::call, "not signed in"};

ServiceError message(std::string text) {
    return ServiceError{ServiceError::Kind::message, std::move(text)};
}

TEST(ServiceErrorMessage, TakesATextOrTheFirstTextOfAList) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {R"({"message":"gone"})", "gone"},
        {R"({"message":["first","second"]})", "first"},
        {R"({"message":[5,"second"]})", std::nullopt},
        {R"({"message":5})", std::nullopt},
        {R"({"message":[]})", std::nullopt},
        {R"({"error":"x"})", std::nullopt},
        {R"("message")", std::nullopt},
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(service_error_message(answer(400, body).body), expected) << body;
    }
}

TEST(CutterPlus, ReadsTheFlagOfTheUserObjectOrOfTheBody) {
    const std::pair<std::string_view, bool> cases[] = {
        {R"({"user":{"cutterPlus":true}})", true},
        {R"({"cutterPlus":true})", true},
        {R"({"user":{},"cutterPlus":true})", false},
        {R"({"user":"x","cutterPlus":true})", true},
        {R"({"user":{"cutterPlus":"true"}})", false},
        {R"({"cutterPlus":false})", false},
        {"", false},
        {"not json", false},
    };
    for (const auto& [body, expected] : cases) {
        ScriptedService service(answer(200, body));
        EXPECT_EQ(read_cutter_plus(service), expected) << body;
        ASSERT_EQ(service.sent.size(), 1u);
        EXPECT_EQ(service.sent[0].method, "GET");
        EXPECT_EQ(service.sent[0].path, "/auth/profile");
        EXPECT_EQ(service.sent[0].body, "-");
    }
    ScriptedService refused(answer(403, R"({"message":"no"})"));
    EXPECT_EQ(read_cutter_plus(refused),
              std::unexpected(message("couldn't read the profile (status 403)")));
    ScriptedService signed_out{std::unexpected(not_signed_in)};
    EXPECT_EQ(read_cutter_plus(signed_out), std::unexpected(not_signed_in));
}

TEST(StreamInfoCall, ReadsTheServicesRecordOrSaysWhyNot) {
    ScriptedService service(
        answer(200, R"({"title":"T","description":null,"categorySlug":"games","id":7})"));
    ServiceResult<StreamInfo> info = read_stream_info(service);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->title, "T");
    EXPECT_EQ(info->category_slug, std::optional<std::string>("games"));
    EXPECT_EQ(info->description, std::nullopt);
    EXPECT_EQ(service.sent[0].path, "/users/me/stream-info");
    EXPECT_EQ(service.sent[0].method, "GET");

    const std::pair<ServiceAnswer, std::string> refusals[] = {
        {answer(404, R"({"message":"no stream"})"), "no stream"},
        {answer(404, R"({"message":["first","second"]})"), "first"},
        {answer(404, R"({"message":5})"), "couldn't read the stream info (status 404)"},
        {answer(404, R"({"message":[]})"), "couldn't read the stream info (status 404)"},
        {answer(200, R"({"title":"T","sessionTags":"x"})"),
         R"(invalid type: string "x", expected a sequence)"},
    };
    for (const auto& [given, text] : refusals) {
        ScriptedService refused(given);
        EXPECT_EQ(read_stream_info(refused), std::unexpected(message(text)));
    }
    ScriptedService signed_out{std::unexpected(not_signed_in)};
    EXPECT_EQ(read_stream_info(signed_out), std::unexpected(not_signed_in));
}

TEST(StopQuilletStream, PostsAnEmptyObjectAndJudgesTheStatus) {
    ScriptedService done(answer(204, ""));
    EXPECT_TRUE(stop_quillet_stream(done).has_value());
    ASSERT_EQ(done.sent.size(), 1u);
    EXPECT_EQ(done.sent[0].method, "POST");
    EXPECT_EQ(done.sent[0].path, "/streams/stop-quillet");
    EXPECT_EQ(done.sent[0].body, "{}");
    ScriptedService broken(answer(500, "<html>"));
    EXPECT_EQ(stop_quillet_stream(broken), std::unexpected(message("status 500")));
    ScriptedService said(answer(409, R"({"message":"not live"})"));
    EXPECT_EQ(stop_quillet_stream(said), std::unexpected(message("not live")));
    ScriptedService signed_out{std::unexpected(not_signed_in)};
    EXPECT_EQ(stop_quillet_stream(signed_out), std::unexpected(not_signed_in));
}

TEST(ChannelPaths, NameTheAccountsChannelAfterAskingForItsId) {
    ScriptedService service(answer(403, R"({"message":"no"})"));
    const std::pair<std::string_view, std::string_view> paths[] = {
        {"/chat/channels/{channel}/settings", "/chat/channels/u1/settings"},
        {"/a/{channel}/b/{channel}", "/a/u1/b/u1"},
        {"/stream-widgets", "/stream-widgets"},
        {"{channel}", "u1"},
        {"/{chan}/{channel", "/{chan}/{channel"},
    };
    for (const auto& [path, sent] : paths) {
        ServiceResult<ServiceAnswer> got =
            call_channel_path(service, "PATCH", path, json::Value(json::Object{{"a", 1}}));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->status, 403);  // handed back unjudged
        EXPECT_EQ(service.sent.back().path, sent);
        EXPECT_EQ(service.sent.back().method, "PATCH");
        EXPECT_EQ(service.sent.back().body, R"({"a":1})");
    }
    EXPECT_EQ(service.id_asked, 5);

    ScriptedService no_id(answer(200, "{}"));
    no_id.user_id = std::unexpected(message("couldn't read the account (status 500)"));
    EXPECT_EQ(call_channel_path(no_id, "GET", "/stream-widgets", std::nullopt),
              std::unexpected(message("couldn't read the account (status 500)")));
    EXPECT_TRUE(no_id.sent.empty());
}

class FailingStore final : public SecretStore {
  public:
    Result<std::optional<std::string>> get(std::string_view) override {
        return fail("the keyring is locked");
    }
    Result<void> set(std::string_view, std::string_view) override { return {}; }
    Result<void> remove(std::string_view) override { return {}; }
};

TEST(SavedSession, IsReadFromTheStoresSessionEntry) {
    MemorySecretStore store;
    EXPECT_EQ(load_saved_session(store), SavedSessionLoad(NoSavedSession{}));
    ASSERT_TRUE(store.set("session", R"(["a","r","me",99])"));
    EXPECT_EQ(load_saved_session(store), SavedSessionLoad(Session{"a", "r", "me", 99}));
    ASSERT_TRUE(store.set("session", R"({"access_token":"secret-token","refresh_token":"r"})"));
    const SavedSessionLoad unreadable = load_saved_session(store);
    ASSERT_TRUE(std::holds_alternative<SessionUnreadable>(unreadable));
    const std::string& why = std::get<SessionUnreadable>(unreadable).text;
    EXPECT_EQ(why.rfind("Data error at line 1 column ", 0), 0u) << why;
    EXPECT_EQ(why.find("secret-token"), std::string::npos) << why;
    FailingStore locked;
    EXPECT_EQ(load_saved_session(locked),
              SavedSessionLoad(SessionStoreUnreadable{"the keyring is locked"}));
}

}  // namespace
}  // namespace tandra::orbisk

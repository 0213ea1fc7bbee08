// The secrets an export is checked against: the publishing account's keys, the destinations'
// credentials, found from the settings in either of their forms, the streaming session's tokens
// and the remote control's token.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "bundle/requests/saved_secrets.h"
#include "json/text_reader.h"
#include "secrets/credential_slots.h"
#include "secrets/memory_secret_store.h"
#include "secrets/slot_name.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

json::Value setting(std::string_view text) {
    return json::parse_json_value(text).value();
}

class SavedSecrets : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = fs::temp_directory_path() / ("tandra-secrets-" + std::to_string(::getpid()));
        fs::remove_all(data_);
        fs::create_directories(data_);
        ASSERT_FALSE(slots_.write("a", "stream-key", "live_aaa"));
        ASSERT_FALSE(slots_.write("a", "twitch-refresh", "refresh-a"));
        ASSERT_FALSE(slots_.write("w", "stream-key", "live_aaa"));
        // A credential of spaces only, as another program may have stored it.
        ASSERT_TRUE(store_.set(slot_name("owncast-token", "w").value(), "   "));
    }
    void TearDown() override { fs::remove_all(data_); }

    MemorySecretStore store_;
    CredentialSlots slots_{store_};
    fs::path data_;
};

TEST_F(SavedSecrets, BothFormsOfTheDestinationListGiveTheSameIds) {
    const std::map<std::string, json::Value> as_text{
        {"destinations/platforms", json::Value(R"([{"id":"a"},{"id":5},{"name":"x"},"b"])")},
        {"destinations/whip", json::Value("not json")}};
    const std::map<std::string, json::Value> as_array{
        {"destinations/platforms", setting(R"([{"id":"a"},{"id":5},{"name":"x"},"b"])")}};
    EXPECT_EQ(destination_ids(as_text), std::vector<std::string>{"a"});
    EXPECT_EQ(destination_ids(as_array), std::vector<std::string>{"a"});
}

TEST_F(SavedSecrets, EveryStoredCredentialAndTheRemoteTokenAreListedInOrder) {
    std::ofstream(data_ / "remote-control.json") << R"({"token":"remote-123"})";
    const std::map<std::string, json::Value> settings{
        {"destinations/platforms", setting(R"([{"id":"a"}])")},
        {"destinations/whip", setting(R"([{"id":"w"}])")}};
    // The same key saved for two destinations is listed twice; the order is the slots' order.
    EXPECT_EQ(saved_secrets_for_export(settings, slots_, data_),
              (std::vector<std::string>{"live_aaa", "refresh-a", "live_aaa", "remote-123"}));
    // Without destinations the token alone; without a readable token file nothing.
    EXPECT_EQ(saved_secrets_for_export({}, slots_, data_), std::vector<std::string>{"remote-123"});
    std::ofstream(data_ / "remote-control.json") << R"(["token"])";
    EXPECT_TRUE(saved_secrets_for_export({}, slots_, data_).empty());
}

TEST_F(SavedSecrets, TheAccountsKeysComeFirstAndTheStreamingSessionBeforeTheRemoteToken) {
    std::ofstream(data_ / "remote-control.json") << R"({"token":"remote-123"})";
    // The publishing client's own record of its session and the account's signing key.
    MemorySecretStore connect_store;
    ASSERT_TRUE(connect_store.set("connect-session", R"({"token":"bearer-77","account":"42"})"));
    ASSERT_TRUE(connect_store.set("connect-key-42", std::string(64, 'c')));
    EXPECT_EQ(connect_saved_keys(connect_store), (std::vector<std::string>{"bearer-77", std::string(64, 'c')}));
    EXPECT_TRUE(connect_saved_keys(store_).empty());  // signed out

    Session session;
    session.access_token = "access-1";
    session.refresh_token = "  ";
    const AccountSecretSources accounts{
        .publishing_keys = [&] { return connect_saved_keys(connect_store); },
        .streaming_session = [&] { return std::optional<Session>(session); },
    };
    const std::map<std::string, json::Value> settings{{"destinations/platforms", setting(R"([{"id":"a"}])")}};
    EXPECT_EQ(saved_secrets_for_export(settings, slots_, data_, accounts),
              (std::vector<std::string>{"bearer-77", std::string(64, 'c'), "live_aaa", "refresh-a", "access-1",
                                        "remote-123"}));
    const AccountSecretSources signed_out{
        .publishing_keys = [] { return std::vector<std::string>{}; },
        .streaming_session = [] { return std::optional<Session>(); },
    };
    EXPECT_EQ(saved_secrets_for_export({}, slots_, data_, signed_out), std::vector<std::string>{"remote-123"});
}

}  // namespace
}  // namespace tandra::bundle

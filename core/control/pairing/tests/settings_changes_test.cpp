#include "control/pairing/settings_changes.h"

#include <gtest/gtest.h>

#include "control/files/secret_file.h"
#include "control/testing/fake_host.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "net/ws/ws_connection.h"
#include "testing/loopback_peer.h"
#include "testing/poll_until.h"
#include "testing/python_stand_in.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

json::Value parsed(std::string_view text) {
    return json::parse_json_value(text).value();
}

// The next close or failure of the connection, within a bound only a hang reaches.
bool ends(net::WsConnection& connection) {
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    while (std::chrono::steady_clock::now() < deadline) {
        auto got = connection.read_for(100ms);
        if (!got || (*got && (*got)->frame == net::WsFrame::close)) {
            return true;
        }
    }
    return false;
}

class SettingsChangesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RemoteControlSettings settings = default_remote_control_settings();
        settings.token = std::string(64, 'd');
        settings.port = tandra::testing::free_loopback_port();
        ASSERT_TRUE(save_remote_control_settings(folder_, settings));
        server_ = ControlServer::start(std::make_shared<testing::FakeHost>(), folder_, "1");
    }
    void TearDown() override {
        server_->stop();
        EXPECT_TRUE(poll_until([&] { return server_.use_count() == 1; }));
        server_.reset();
        std::filesystem::remove_all(folder_);
    }
    net::WsConnection local(const std::string& token) {
        const auto entry = read_discovery_file(folder_).instances.at(0);
        auto connection = net::WsConnection::connect(
            "ws://127.0.0.1:" + std::to_string(entry.port) + "/?token=" + token);
        EXPECT_TRUE(connection) << connection.error().message;
        return std::move(*connection);
    }

    std::filesystem::path folder_ = tandra::testing::fresh_test_folder("tandra-settings-changes");
    std::shared_ptr<ControlServer> server_;
};

TEST_F(SettingsChangesTest, KeysOfTheWrongTypeOrRangeAreIgnoredAndTheRestApplied) {
    const RemoteControlSettings before = server_->settings();
    apply_control_settings(*server_, parsed(R"({"port":"28710","network_port":80,
        "allow_network":"yes","instance_name":"  Studio B  ","pair_preset":"Full",
        "relay_url":"   ","obs":{"enabled":true,"port":28710.0,"password":""},"unknown":1})"));
    const RemoteControlSettings after = server_->settings();
    EXPECT_EQ(after.network_port, before.network_port);
    EXPECT_FALSE(after.allow_network);
    EXPECT_EQ(after.instance_name, "Studio B");
    EXPECT_EQ(after.pair_preset, "full");
    EXPECT_EQ(after.relay_url, default_relay_endpoint());
    EXPECT_TRUE(after.obs.enabled);
    EXPECT_EQ(after.obs.port, 4455);
    EXPECT_EQ(after.obs.password.size(), 64u);  // made, as the port now needs one
    // Saved, and the renamed instance is listed again under its new name.
    EXPECT_EQ(read_remote_control_settings(read_whole_file(folder_ / settings_file_name).value())
                  ->settings.instance_name,
              "Studio B");
    EXPECT_EQ(read_discovery_file(folder_).instances.at(0).instance_name, "Studio B");
}

TEST_F(SettingsChangesTest, TurningRemoteControlOffEndsLocalSessionsAndWithdrawsTheEntry) {
    net::WsConnection session = local(std::string(64, 'd'));
    const json::Value status = apply_control_settings(*server_, parsed(R"({"enabled":false})"));
    EXPECT_TRUE(ends(session));
    EXPECT_EQ(json::to_compact_text(*status.find("running")), "false");
    EXPECT_TRUE(read_discovery_file(folder_).instances.empty());

    const uint16_t moved = tandra::testing::free_loopback_port();
    apply_control_settings(*server_,
                           parsed(R"({"enabled":true,"port":)" + std::to_string(moved) + "}"));
    ASSERT_EQ(read_discovery_file(folder_).instances.size(), 1u);
    EXPECT_EQ(read_discovery_file(folder_).instances[0].port,
              std::get<uint64_t>(server_->status().find("port")->data));
}

TEST_F(SettingsChangesTest, ARenewedTokenIsListedAndTheOldOneNoLongerOpens) {
    net::WsConnection session = local(std::string(64, 'd'));
    server_->renew_local_token();
    EXPECT_TRUE(ends(session));
    const std::string token = read_discovery_file(folder_).instances.at(0).token;
    EXPECT_EQ(token.size(), 64u);
    EXPECT_NE(token, std::string(64, 'd'));
    EXPECT_EQ(server_->settings().token, token);
    const auto entry = read_discovery_file(folder_).instances.at(0);
    auto refused = net::WsConnection::connect("ws://127.0.0.1:" + std::to_string(entry.port) +
                                              "/?token=" + std::string(64, 'd'));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().http_status, 401u);
    net::WsConnection renewed = local(token);
    EXPECT_TRUE(renewed.is_open());
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST_F(SettingsChangesTest, ADevicesScopesComeFromAPresetOrAListOfKnownNames) {
    server_->change_settings([](RemoteControlSettings& settings) {
        Device phone;
        phone.id = "dev-phone";
        phone.name = "Phone";
        settings.devices = {phone};
    });
    using Scopes = std::vector<std::string>;
    const struct {
        const char* params;
        std::optional<Scopes> scopes;  // none: the answer is the error below
        const char* error = "";
    } cases[] = {
        {R"({"preset":"moderate","scopes":["control"]})", Scopes{"chat"}},
        {R"({"scopes":["manage","nope",3,"control","manage"]})", Scopes{"control", "manage"}},
        {R"({"scopes":[]})", Scopes{}},
        {R"({"preset":"everything"})", std::nullopt, "no preset named everything"},
        {R"({"scopes":"control"})", std::nullopt,
         "give a preset (view, control, moderate, full) or a list of scopes"},
        {R"([])", std::nullopt,
         "give a preset (view, control, moderate, full) or a list of scopes"},
    };
    for (const auto& c : cases) {
        server_->change_settings(
            [](RemoteControlSettings& settings) { settings.devices[0].scopes = {"broadcast"}; });
        const json::Value answer = set_device_scopes(*server_, "dev-phone", parsed(c.params));
        if (c.scopes) {
            EXPECT_NE(answer.find("devices"), nullptr) << c.params;  // the status
            EXPECT_EQ(server_->settings().devices[0].scopes, *c.scopes) << c.params;
        } else {
            EXPECT_EQ(json::to_compact_text(answer),
                      json::to_compact_text(json::Object{{"error", c.error}}))
                << c.params;
            EXPECT_EQ(server_->settings().devices[0].scopes, Scopes{"broadcast"}) << c.params;
        }
    }
    EXPECT_EQ(json::to_compact_text(
                  set_device_scopes(*server_, "dev-gone", parsed(R"({"preset":"full"})"))),
              R"({"error":"no paired device with that id"})");
    EXPECT_EQ(read_remote_control_settings(read_whole_file(folder_ / settings_file_name).value())
                  ->settings.devices.at(0)
                  .scopes,
              Scopes{"broadcast"});
}

}  // namespace
}  // namespace tandra::control

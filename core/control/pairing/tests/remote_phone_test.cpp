// The relay switched on as the settings dialog does it, in a folder that never held a relay
// secret, against a relay service stand-in; then a phone that knows only the pairing link pairs
// over TLS and comes back encrypted, directly and through the relay, with what it was told.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "base/hex_bytes.h"
#include "control/files/secret_file.h"
#include "control/pairing/pairing_offer.h"
#include "control/pairing/settings_changes.h"
#include "control/proto/identities.h"
#include "control/testing/fake_host.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/loopback_peer.h"
#include "testing/poll_until.h"
#include "testing/python_stand_in.h"

namespace tandra::control {
namespace {

std::string text_of(const json::Value* value) {
    return value != nullptr ? json::to_compact_text(*value) : "(missing)";
}

// The phone's printed lines, each a one-member object, by that member's name.
std::map<std::string, json::Value> run_phone(const std::string& link) {
    const std::string output = tandra::testing::command_output(
        "/usr/bin/python3 " TANDRA_CONTROL_PAIRING_TESTS_DIR "/pocket_phone.py '" + link + "' 2>&1");
    std::map<std::string, json::Value> said;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        auto line = json::parse_json_value(output.substr(start, end - start));
        EXPECT_TRUE(line && line->if_object() && line->if_object()->size() == 1)
            << "the phone printed: " << output;
        if (line && line->if_object() && !line->if_object()->empty()) {
            said.insert(*line->if_object()->begin());
        }
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return said;
}

mode_t mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(RemotePhoneTest, TheRelaySwitchedOnConnectsAndAPhoneFromTheLinkComesBackBothWays) {
    setenv("TANDRA_NO_MDNS", "", 1);
    tandra::testing::PythonStandIn relay(TANDRA_CONTROL_PAIRING_TESTS_DIR "/relay_service.py",
                                         tandra::testing::fresh_test_folder("tandra-relay-service"));
    ASSERT_NE(relay.port(), 0);
    // A data folder whose settings never held a relay secret.
    const auto folder = tandra::testing::fresh_test_folder("tandra-remote-phone") / "data";
    RemoteControlSettings settings = default_remote_control_settings();
    settings.token = std::string(64, 'e');
    settings.port = tandra::testing::free_loopback_port();
    settings.network_port = tandra::testing::free_loopback_port();
    settings.allow_network = true;
    settings.instance_name = "Desk";
    settings.relay_url = "ws://127.0.0.1:" + std::to_string(relay.port());
    ASSERT_TRUE(save_remote_control_settings(folder, settings));
    auto server = ControlServer::start(std::make_shared<testing::FakeHost>(), folder, "1");
    ASSERT_TRUE(server->settings().relay_secret.empty());

    // What the dialog's switch sends.
    apply_control_settings(*server, json::Object{{"relay", true}});
    const auto relay_state = [&] { return text_of(server->status().find("relay")->find("state")); };
    ASSERT_TRUE(poll_until([&] { return relay_state() == R"("connected")"; }))
        << text_of(server->status().find("relay")) << relay.text("stderr.log");

    // The secret the studio made is kept in the settings file, privately.
    const std::string secret = server->settings().relay_secret;
    const auto stored = read_remote_control_settings(
        read_whole_file(folder / settings_file_name).value());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->settings.relay_secret, secret);
    const auto secret_bytes = hex_to_key32(secret);
    ASSERT_TRUE(secret_bytes) << secret;
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder / settings_file_name), 0600u);
    const std::string rid = relay_id_for_secret(*secret_bytes);
    EXPECT_EQ(relay.text("rid"), rid);
    EXPECT_EQ(text_of(server->status().find("relay")->find("rid")), '"' + rid + '"');

    const json::Value offer = make_pairing_offer(*server, Ipv4Address{127, 0, 0, 1});
    ASSERT_EQ(offer.find("error"), nullptr) << text_of(&offer);
    const std::string link = *offer.find("payload")->if_string();
    const std::string noise_key = *server->status().find("noise_key")->if_string();
    EXPECT_NE(link.find("&nk=" + noise_key), std::string::npos) << link;
    EXPECT_TRUE(link.ends_with("&rid=" + rid)) << link;

    const auto said = run_phone(link);
    ASSERT_EQ(said.count("failed"), 0u) << text_of(&said.at("failed"));
    ASSERT_EQ(said.count("relayed"), 1u);
    const json::Value* claimed = said.at("claimed").find("result");
    ASSERT_NE(claimed, nullptr) << text_of(&said.at("claimed"));
    const std::string route =
        R"({"rid":")" + rid + R"(","url":")" + settings.relay_url + R"("})";
    EXPECT_EQ(text_of(claimed->find("noise_key")), '"' + noise_key + '"');
    EXPECT_EQ(text_of(claimed->find("studio_id")),
              '"' + studio_id_for_key(*hex_to_key32(noise_key)) + '"');
    EXPECT_EQ(text_of(claimed->find("relay")), route);
    for (const char* way : {"remote", "relayed"}) {
        const json::Array& heard = *said.at(way).if_array();
        ASSERT_EQ(heard.size(), 2u) << way;
        const json::Value* hello = heard[0].find("params");
        ASSERT_NE(hello, nullptr) << way << ": " << text_of(&heard[0]);
        EXPECT_EQ(text_of(hello->find("auth")), R"("device")") << way;
        EXPECT_EQ(text_of(hello->find("noise_key")), '"' + noise_key + '"') << way;
        EXPECT_EQ(text_of(hello->find("relay")), route) << way;
        EXPECT_EQ(text_of(heard[1].find("result")->find("pong")), "true") << way;
    }
    const std::vector<Device> devices = server->settings().devices;
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "Pocket");
    EXPECT_EQ(devices[0].last_via, std::optional<std::string>("relay"));

    server->stop();
    EXPECT_TRUE(poll_until([&] { return server.use_count() == 1; }));
    server.reset();
    std::filesystem::remove_all(folder.parent_path());
}

}  // namespace
}  // namespace tandra::control

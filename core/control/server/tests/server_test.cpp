#include "control/server/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "base/hex_bytes.h"
#include "control/catalog/catalog_document.h"
#include "control/files/secret_file.h"
#include "control/proto/identities.h"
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

std::string quoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The peer's printed lines, each read as JSON.
std::vector<json::Value> run_peer(const std::vector<std::string>& words) {
    std::string command = "/usr/bin/python3 " TANDRA_CONTROL_SERVER_TESTS_DIR "/control_peer.py";
    for (const std::string& word : words) {
        command += " " + quoted(word);
    }
    command += " 2>&1";
    const std::string output = tandra::testing::command_output(command);
    std::vector<json::Value> lines;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        auto value = json::parse_json_value(line);
        EXPECT_TRUE(value) << "the peer printed: " << output;
        if (value) {
            lines.push_back(std::move(*value));
        }
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

uint16_t free_port() {
    return tandra::testing::free_loopback_port();
}

std::string text_of(const json::Value& value) {
    return json::to_compact_text(value);
}

constexpr const char* device_token = "the-phone-token";

class ControlServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set, even empty, it keeps these servers from announcing themselves on the network.
        setenv("TANDRA_NO_MDNS", "", 1);
        RemoteControlSettings settings = default_remote_control_settings();
        settings.token = std::string(64, 'a');
        settings.port = free_port();
        settings.network_port = free_port();
        settings.allow_network = true;
        settings.instance_name = "Desk";
        Device phone;
        phone.id = "dev-phone";
        phone.name = "Phone";
        phone.token_sha256 = sha256_hex(device_token);
        phone.scopes = {"chat"};
        settings.devices = {phone};
        ASSERT_TRUE(save_remote_control_settings(folder_, settings));
        server_ = ControlServer::start(host_, folder_, "1.2.3");
    }
    void TearDown() override {
        server_->stop();
        EXPECT_TRUE(poll_until([&] { return server_.use_count() == 1; }))
            << "a session outlived the stop";
        server_.reset();
        std::filesystem::remove_all(folder_);
    }
    const json::Value& status_member(const json::Value& status, std::string_view key) {
        const json::Value* found = status.find(key);
        EXPECT_NE(found, nullptr) << key;
        static const json::Value none;
        return found ? *found : none;
    }
    uint16_t port(std::string_view key) {
        const json::Value status = server_->status();
        return static_cast<uint16_t>(std::get<uint64_t>(status_member(status, key).data));
    }
    std::string loopback_url(const std::string& target) {
        return "ws://127.0.0.1:" + std::to_string(port("port")) + target;
    }
    std::string network_url(const std::string& target) {
        return "wss://127.0.0.1:" + std::to_string(port("network_port")) + target;
    }
    // The server's certificate as PEM for the peer to trust.
    std::string certificate_pem() {
        const auto pem = folder_ / "trusted.pem";
        const std::string command = "openssl x509 -inform der -in '" +
                                    (folder_ / certificate_file_name).string() + "' -out '" +
                                    pem.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return pem.string();
    }

    // The public half of the key pair the server keeps in its folder.
    std::string studio_noise_public() {
        std::ifstream in(folder_ / noise_key_file_name);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto pair = noise_keypair_from_json(text);
        EXPECT_TRUE(pair) << text;
        return pair ? hex_lower(pair->public_key) : std::string();
    }

    std::filesystem::path folder_ = tandra::testing::fresh_test_folder("tandra-control-server");
    std::shared_ptr<testing::FakeHost> host_ = std::make_shared<testing::FakeHost>();
    std::shared_ptr<ControlServer> server_;
};

TEST_F(ControlServerTest, TheDiscoveryFileListsTheBoundPortAndTheTokenPrivately) {
    const DiscoveryFile file = read_discovery_file(folder_);
    ASSERT_EQ(file.instances.size(), 1u);
    EXPECT_EQ(file.instances[0].port, port("port"));
    EXPECT_EQ(file.instances[0].token, std::string(64, 'a'));
    EXPECT_EQ(file.instances[0].instance_name, "Desk");
    EXPECT_EQ(file.instances[0].version, "1.2.3");
    struct stat info {};
    ASSERT_EQ(::stat((folder_ / discovery_file_name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    server_->stop();
    EXPECT_TRUE(read_discovery_file(folder_).instances.empty());
    const json::Value status = server_->status();
    EXPECT_EQ(text_of(status_member(status, "running")), "false");
    EXPECT_EQ(text_of(status_member(status, "port")), "null");
    EXPECT_EQ(text_of(status_member(status, "token")), '"' + std::string(64, 'a') + '"');
}

TEST_F(ControlServerTest, AProgramWithTheLocalTokenGetsALocalSessionThatAnswersJsonRpc) {
    const std::string token = read_discovery_file(folder_).instances.at(0).token;
    const auto lines = run_peer({"open", loopback_url("/?token=" + token), "-", "chat,tandra.v1",
                                 "[]", R"([1,{"jsonrpc":"2.0","id":1,"method":"ping"}])",
                                 "binary:00ff", R"({"jsonrpc":"2.0","id":"n","method":"nope"})",
                                 R"({"jsonrpc":"2.0","id":2,"method":"pair.claim"})"});
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(text_of(lines[0]), R"({"subprotocol":"tandra.v1"})");
    const json::Value& hello = *lines[1].find("hello");
    EXPECT_EQ(text_of(*hello.find("method")), R"("hello")");
    const json::Value& params = *hello.find("params");
    EXPECT_EQ(text_of(*params.find("auth")), R"("local")");
    EXPECT_EQ(text_of(*params.find("scopes")), R"(["control","chat","broadcast","manage"])");
    EXPECT_EQ(text_of(*params.find("instance_name")), R"("Desk")");
    EXPECT_EQ(text_of(*params.find("catalog_version")), "24");
    EXPECT_EQ(params.find("topics")->if_array()->size(), 32u);
    EXPECT_EQ(text_of(params.find("topics")->if_array()->back()), R"("source_settings")");
    const auto got = [&](size_t i) { return *lines[i].find("got")->if_string(); };
    EXPECT_EQ(got(2),
              R"({"error":{"code":-32600,"message":"an empty batch"},"id":null,"jsonrpc":"2.0"})");
    auto batch = json::parse_json_value(got(3));
    ASSERT_TRUE(batch && batch->if_array() && batch->if_array()->size() == 2) << got(3);
    EXPECT_EQ(text_of(*(*batch->if_array())[0].find("id")), "null");
    const json::Value& pong = *(*batch->if_array())[1].find("result");
    EXPECT_EQ(text_of(*pong.find("pong")), "true");
    EXPECT_NE(pong.find("time_ms"), nullptr);
    EXPECT_EQ(
        got(4),
        R"({"error":{"code":-32600,"message":"send JSON in text frames"},"id":null,"jsonrpc":"2.0"})");
    EXPECT_TRUE(got(5).starts_with(R"({"error":{"code":-32601,)")) << got(5);
    EXPECT_EQ(
        got(6),
        R"({"error":{"code":-32602,"message":"this connection is already paired"},"id":2,"jsonrpc":"2.0"})");
}

TEST_F(ControlServerTest, RefusedOpeningsGetTheirStatusAndText) {
    const std::string token = std::string(64, 'a');
    const std::string ca = certificate_pem();
    const struct {
        std::vector<std::string> words;
        std::string answer;
    } cases[] = {
        {{loopback_url("/"), "-"},
         R"({"body":"a token is required: read it from control.json","status":401})"},
        {{loopback_url("/x?token=" + token), "-"},
         R"({"body":"not here: connect to /","status":404})"},
        {{loopback_url("/?token=" + token), "-", "Sec-WebSocket-Protocol=chat"},
         R"({"body":"this server speaks the tandra.v1 subprotocol","status":400})"},
        {{network_url("/"), ca},
         R"({"body":"a device token is required: pair first","status":401})"},
        {{network_url("/pair?token=stranger"), ca},
         R"({"body":"this device isn't paired (or was removed): pair it again","status":401})"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words{"refused"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const auto lines = run_peer(words);
        ASSERT_EQ(lines.size(), 1u) << c.words[0];
        EXPECT_EQ(text_of(lines[0]), c.answer) << c.words[0];
    }
}

TEST_F(ControlServerTest, TheNetworkPortAdmitsPairedDevicesAndPairingOverTls) {
    const std::string ca = certificate_pem();
    auto device = run_peer({"open", network_url(std::string("/?token=") + device_token), ca, "-",
                            R"({"jsonrpc":"2.0","id":1,"method":"ping"})"});
    ASSERT_EQ(device.size(), 3u);
    EXPECT_EQ(text_of(device[0]), R"({"subprotocol":null})");
    const json::Value& params = *device[1].find("hello")->find("params");
    EXPECT_EQ(text_of(*params.find("auth")), R"("device")");
    EXPECT_EQ(text_of(*params.find("scopes")), R"(["chat"])");
    // With the relay off the device still learns the studio's key, to come back encrypted.
    EXPECT_EQ(text_of(*params.find("noise_key")), '"' + studio_noise_public() + '"');
    EXPECT_EQ(text_of(*params.find("studio_id")),
              '"' + studio_id_for_key(*hex_to_key32(studio_noise_public())) + '"');
    EXPECT_EQ(text_of(*params.find("relay")), "null");
    EXPECT_TRUE(device[2].find("got")->if_string()->starts_with(
        R"({"id":1,"jsonrpc":"2.0","result":{"pong":true,)"));
    EXPECT_TRUE(poll_until([&] {
        return server_->settings().devices.at(0).last_via == std::optional<std::string>("network");
    }));

    auto pairing = run_peer({"open", network_url("/pair"), ca, "tandra.v1",
                             R"({"jsonrpc":"2.0","id":1,"method":"ping"})",
                             R"({"jsonrpc":"2.0","id":2,"method":"state.get"})"});
    ASSERT_EQ(pairing.size(), 4u);
    const json::Value& pairing_params = *pairing[1].find("hello")->find("params");
    EXPECT_EQ(text_of(*pairing_params.find("auth")), R"("pairing")");
    EXPECT_EQ(pairing_params.find("scopes"), nullptr);
    EXPECT_EQ(*pairing[2].find("got")->if_string(),
              R"({"id":1,"jsonrpc":"2.0","result":{"pong":true}})");
    EXPECT_EQ(
        *pairing[3].find("got")->if_string(),
        R"x({"error":{"code":-32001,"message":"pair first (pair.claim with the code Studio shows)"},"id":2,"jsonrpc":"2.0"})x");
    const json::Value status = server_->status();
    EXPECT_EQ(status_member(status, "fingerprint").if_string()->size(), 64u);
}

TEST_F(ControlServerTest, TheStatusShowsWhatTheSettingsFileReadReported) {
    server_->stop();
    server_.reset();
    std::ofstream(folder_ / settings_file_name, std::ios::trunc)
        << R"({"enabled":true,"port":"not a port","token":")" << std::string(64, 'b') << R"("})";
    server_ = ControlServer::start(host_, folder_, "1.2.3");
    const json::Value status = server_->status();
    const json::Value& report = status_member(status, "settings_report");
    ASSERT_NE(report.if_array(), nullptr);
    ASSERT_EQ(report.if_array()->size(), 1u) << text_of(report);
    EXPECT_NE(report.if_array()->at(0).if_string()->find("port"), std::string::npos);
    EXPECT_EQ(text_of(status_member(status, "preferred_port")), "28710");
    EXPECT_EQ(text_of(status_member(status, "token")), '"' + std::string(64, 'b') + '"');
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

std::string typed_like_a_person(const std::string& code) {
    std::string typed;
    for (size_t i = 0; i < code.size(); ++i) {
        if (i == 4) {
            typed += '-';
        }
        typed += static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    }
    return typed;
}

std::string claim(const std::string& code, int id, const std::string& extra = {}) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
           R"(,"method":"pair.claim","params":{"code":")" + code +
           R"(","name":" Kitchen\u0007 tablet ")" + extra + "}}";
}

std::string error_message(const json::Value& line) {
    auto answer = json::parse_json_value(*line.find("got")->if_string());
    const json::Value* error = answer ? answer->find("error") : nullptr;
    return error ? *error->find("message")->if_string() : "no error: " + text_of(*answer);
}

TEST_F(ControlServerTest, ADeviceClaimsTheCodeOnShowThenReconnectsWithItsToken) {
    const std::string ca = certificate_pem();
    const std::string first = server_->show_pairing_code();
    std::vector<std::string> words{"open", network_url("/pair"), ca, "-"};
    for (int i = 0; i < 5; ++i) {
        words.push_back(claim("WRONG000", i));
    }
    words.push_back(claim(first, 9));
    auto guessing = run_peer(words);
    ASSERT_EQ(guessing.size(), 8u);
    for (size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(error_message(guessing[i]), "that isn't the code Studio shows");
    }
    EXPECT_EQ(error_message(guessing[6]), "too many wrong codes: show a new one in Studio");
    EXPECT_EQ(error_message(guessing[7]),
              "no pairing code is showing in Studio: open Settings \u203a Remote control and "
              "choose Pair a device");

    const std::string code = server_->show_pairing_code();
    auto pairing = run_peer({"open", network_url("/pair"), ca, "-",
                             claim(typed_like_a_person(code), 1, R"(,"noise_key":"xyz")"),
                             claim(typed_like_a_person(code), 2),
                             R"({"jsonrpc":"2.0","id":3,"method":"ping"})", claim(code, 4)});
    ASSERT_EQ(pairing.size(), 6u);
    EXPECT_EQ(error_message(pairing[2]), "noise_key is 64 hex digits (an X25519 public key)");
    auto answer = json::parse_json_value(*pairing[3].find("got")->if_string());
    ASSERT_TRUE(answer);
    const json::Value* result = answer->find("result");
    ASSERT_NE(result, nullptr) << text_of(*answer);
    const std::string token = *result->find("token")->if_string();
    const std::string device_id = *result->find("device_id")->if_string();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(device_id.size(), 16u);
    EXPECT_EQ(text_of(*result->find("name")), R"("Kitchen tablet")");
    EXPECT_EQ(text_of(*result->find("scopes")), R"(["control","chat","broadcast","manage"])");
    EXPECT_EQ(text_of(*result->find("fingerprint")),
              text_of(*server_->status().find("fingerprint")));
    EXPECT_EQ(text_of(*result->find("noise_key")), '"' + studio_noise_public() + '"');
    EXPECT_EQ(text_of(*result->find("studio_id")),
              '"' + studio_id_for_key(*hex_to_key32(studio_noise_public())) + '"');
    EXPECT_EQ(text_of(*result->find("relay")), "null");
    EXPECT_NE(pairing[4].find("got")->if_string()->find("time_ms"), std::string::npos);
    EXPECT_EQ(error_message(pairing[5]), "this connection is already paired");

    // Only the token's digest is kept.
    std::ifstream file(folder_ / settings_file_name);
    const std::string stored((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(stored.find(token), std::string::npos);
    EXPECT_NE(stored.find(sha256_hex(token)), std::string::npos);

    auto again = run_peer({"open", network_url("/?token=" + token), ca, "-",
                           R"({"jsonrpc":"2.0","id":1,"method":"ping"})"});
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(text_of(*again[1].find("hello")->find("params")->find("auth")), R"("device")");
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

// Reads until a text or the end; a bound only a hang reaches.
std::optional<net::WsMessage> next_message(net::WsConnection& connection) {
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    while (std::chrono::steady_clock::now() < deadline) {
        auto got = connection.read_for(100ms);
        if (!got) {
            return net::WsMessage{net::WsFrame::close, got.error().message, std::nullopt, {}};
        }
        if (*got && (*got)->frame != net::WsFrame::ping && (*got)->frame != net::WsFrame::pong) {
            return **got;
        }
    }
    return std::nullopt;
}

TEST(ControlServerSilenceTest, ASilentDeviceIsDroppedAfter45SecondsAndALocalProgramNever) {
    const auto folder = tandra::testing::fresh_test_folder("tandra-control-silence");
    RemoteControlSettings settings = default_remote_control_settings();
    settings.token = std::string(64, 'c');
    settings.port = free_port();
    settings.network_port = free_port();
    settings.allow_network = true;
    Device phone;
    phone.id = "dev-phone";
    phone.name = "Phone";
    phone.token_sha256 = sha256_hex(device_token);
    settings.devices = {phone};
    ASSERT_TRUE(save_remote_control_settings(folder, settings));
    ManualClock clock(1'700'000'000'000);
    ControlServerOptions options;
    options.clock = &clock;
    auto server = ControlServer::start(std::make_shared<testing::FakeHost>(), folder, "1", options);
    const json::Value status = server->status();
    const auto port = [&](std::string_view key) {
        return std::to_string(std::get<uint64_t>(status.find(key)->data));
    };
    const std::string pem = (folder / "trusted.pem").string();
    ASSERT_EQ(std::system(("openssl x509 -inform der -in '" +
                           (folder / certificate_file_name).string() + "' -out '" + pem + "'")
                              .c_str()),
              0);
    net::WsOptions secure;
    secure.ca_file = pem;
    secure.resolve = {std::string(certificate_host_name) + ":" + port("network_port") +
                      ":127.0.0.1"};
    auto device = net::WsConnection::connect("wss://" + std::string(certificate_host_name) + ":" +
                                                 port("network_port") + "/?token=" + device_token,
                                             secure);
    ASSERT_TRUE(device) << device.error().message;
    auto local = net::WsConnection::connect("ws://127.0.0.1:" + port("port") +
                                            "/?token=" + std::string(64, 'c'));
    ASSERT_TRUE(local) << local.error().message;
    ASSERT_TRUE(next_message(*device));  // the greetings
    ASSERT_TRUE(next_message(*local));

    ::testing::internal::CaptureStderr();
    clock.advance(device_silence_limit + 1ms);
    const auto ended = next_message(*device);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->frame, net::WsFrame::close);
    EXPECT_NE(logged.find("remote control: \"Phone\" (network) disconnected after 45 s: nothing "
                          "from the device for 45 s\n"),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find(device_token), std::string::npos);

    clock.advance(std::chrono::hours(1));
    ASSERT_TRUE(local->send_text(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
    const auto pong = next_message(*local);
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->data,
              R"({"id":1,"jsonrpc":"2.0","result":{"pong":true,"time_ms":1700003645001}})");

    server->stop();
    const auto closing = next_message(*local);
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->frame, net::WsFrame::close);
    EXPECT_TRUE(poll_until([&] { return server.use_count() == 1; }));
    server.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST_F(ControlServerTest, TheStatusReportsEveryKeyWithWhatRunsAndWhatIsAsked) {
    server_->show_pairing_code();
    const json::Value status = server_->status();
    const std::string token = std::string(64, 'a');
    const struct {
        const char* key;
        std::string value;
    } cases[] = {
        {"advert_error", "null"},
        {"advertised", "false"},
        {"allow_network", "true"},
        {"connections", "0"},
        {"devices",
         R"([{"connected":false,"id":"dev-phone","last_seen_ms":null,"last_via":null,"name":"Phone","noise":false,"paired_ms":0,"preset":"moderate","scopes":["chat"],"via":[]}])"},
        {"discovery", '"' + (folder_ / "control.json").string() + '"'},
        {"enabled", "true"},
        {"error", "null"},
        {"instance_name", R"("Desk")"},
        {"network_running", "true"},
        {"noise_key", '"' + studio_noise_public() + '"'},
        {"obs",
         R"({"allow_network":false,"auth_required":true,"enabled":false,"error":null,"password":"","port":4455,"running":false})"},
        {"pair_preset", R"("full")"},
        {"pairing", "true"},
        {"presets",
         R"([{"id":"view","scopes":[]},{"id":"control","scopes":["control"]},{"id":"moderate","scopes":["chat"]},{"id":"full","scopes":["control","chat","broadcast","manage"]}])"},
        {"relay", R"({"devices":0,"enabled":false,"error":null,"rid":null,"state":"off","url":")" +
                      std::string(default_relay_endpoint()) + R"("})"},
        {"running", "true"},
        {"scopes", R"(["control","chat","broadcast","manage"])"},
        {"settings_report", "[]"},
        {"studio_id", '"' + studio_id_for_key(*hex_to_key32(studio_noise_public())) + '"'},
        {"token", '"' + token + '"'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(status_member(status, c.key)), c.value) << c.key;
    }
    EXPECT_NE(port("port"), 0);
    EXPECT_NE(port("network_port"), 0);
    EXPECT_EQ(status_member(status, "fingerprint").if_string()->size(), 64u);
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST_F(ControlServerTest, ARevokedDeviceLosesItsSessionAtOnce) {
    net::WsOptions secure;
    secure.ca_file = certificate_pem();
    const std::string network = std::to_string(port("network_port"));
    secure.resolve = {std::string(certificate_host_name) + ":" + network + ":127.0.0.1"};
    auto device = net::WsConnection::connect(
        "wss://" + std::string(certificate_host_name) + ":" + network + "/?token=" + device_token,
        secure);
    ASSERT_TRUE(device) << device.error().message;
    ASSERT_TRUE(next_message(*device));  // the greeting
    EXPECT_TRUE(poll_until([&] { return text_of(*server_->status().find("connections")) == "1"; }));

    ::testing::internal::CaptureStderr();
    const json::Value status = server_->revoke_device("dev-phone");
    EXPECT_EQ(text_of(*status.find("devices")), "[]");
    const auto ended = next_message(*device);
    EXPECT_TRUE(poll_until([&] { return text_of(*server_->status().find("connections")) == "0"; }));
    const std::string logged = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->frame, net::WsFrame::close);
    // The device is gone from the settings, so the line names it as it was admitted.
    EXPECT_TRUE(logged.starts_with("remote control: \"Phone\" (network) disconnected after "))
        << logged;
    EXPECT_TRUE(logged.ends_with(" s: removed, or fell too far behind\n")) << logged;
    EXPECT_TRUE(server_->settings().devices.empty());
    EXPECT_EQ(read_remote_control_settings(read_whole_file(folder_ / settings_file_name).value())
                  ->settings.devices.size(),
              0u);
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST(ControlServerPairingClockTest, AnExpiredCodeClaimsNothingAndTheSameKeyPairsOnce) {
    const auto folder = tandra::testing::fresh_test_folder("tandra-control-pairing-clock");
    RemoteControlSettings settings = default_remote_control_settings();
    settings.token = std::string(64, 'f');
    settings.port = free_port();
    settings.network_port = free_port();
    settings.allow_network = true;
    ASSERT_TRUE(save_remote_control_settings(folder, settings));
    ManualClock clock(1'700'000'000'000);
    ControlServerOptions options;
    options.clock = &clock;
    auto server = ControlServer::start(std::make_shared<testing::FakeHost>(), folder, "1", options);
    const std::string network =
        std::to_string(std::get<uint64_t>(server->status().find("network_port")->data));
    const std::string pem = (folder / "trusted.pem").string();
    ASSERT_EQ(std::system(("openssl x509 -inform der -in '" +
                           (folder / certificate_file_name).string() + "' -out '" + pem + "'")
                              .c_str()),
              0);
    net::WsOptions secure;
    secure.ca_file = pem;
    secure.resolve = {std::string(certificate_host_name) + ":" + network + ":127.0.0.1"};
    // One pairing session's answer to one claim.
    const auto claim_once = [&](const std::string& code, const std::string& noise_key) {
        auto session = net::WsConnection::connect(
            "wss://" + std::string(certificate_host_name) + ":" + network + "/pair", secure);
        EXPECT_TRUE(session) << session.error().message;
        if (!session) {
            return std::string();
        }
        next_message(*session);  // the greeting
        EXPECT_TRUE(session->send_text(
            R"({"jsonrpc":"2.0","id":1,"method":"pair.claim","params":{"code":")" + code +
            R"(","name":"Pad","noise_key":")" + noise_key + R"("}})"));
        auto answer = next_message(*session);
        session->close();
        return answer ? answer->data : std::string();
    };
    const std::string key(64, 'A');

    const std::string stale = server->show_pairing_code();
    clock.advance(std::chrono::seconds(300));
    EXPECT_NE(claim_once(stale, key).find("no pairing code is showing in Studio"),
              std::string::npos);
    EXPECT_EQ(json::to_compact_text(*server->status().find("pairing")), "false");

    EXPECT_NE(claim_once(server->show_pairing_code(), key).find("\"result\""), std::string::npos);
    const std::string again = claim_once(server->show_pairing_code(), key);
    EXPECT_NE(again.find("\"result\""), std::string::npos) << again;
    const auto devices = server->settings().devices;
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].noise_key, std::optional<std::string>(std::string(64, 'a')));
    EXPECT_NE(again.find(devices[0].id), std::string::npos);

    server->stop();
    EXPECT_TRUE(poll_until([&] { return server.use_count() == 1; }));
    server.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST_F(ControlServerTest, AMessageOverOneMebibyteEndsTheSessionAndOneAtTheLimitIsAnswered) {
    auto local = net::WsConnection::connect(loopback_url("/?token=" + std::string(64, 'a')));
    ASSERT_TRUE(local) << local.error().message;
    ASSERT_TRUE(next_message(*local));  // the greeting
    // A request padded to exactly 1 MiB with white space is still answered.
    std::string request = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    request.append(1024 * 1024 - request.size(), ' ');
    ASSERT_TRUE(local->send_text(request));
    const auto answer = next_message(*local);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->data.starts_with(R"({"id":1,"jsonrpc":"2.0","result":{"pong":true)"))
        << answer->data.substr(0, 80);

    (void)local->send_text(request + " ");
    const auto ended = next_message(*local);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->frame, net::WsFrame::close);
    EXPECT_TRUE(poll_until([&] { return text_of(*server_->status().find("connections")) == "0"; }));
}


TEST_F(ControlServerTest, ASubscribedClientGetsTheFirstStateThenTheTopicsEventsAndNothingElse) {
    server_->stop();
    auto controller = start_controller(host_, nullptr);
    ControlServerOptions options;
    options.controller = controller->shared_core();
    server_ = ControlServer::start(host_, folder_, "1.2.3", options);
    const std::string token = read_discovery_file(folder_).instances.at(0).token;

    // The controller keeps raising events while the client listens: one on a topic the client
    // does not follow, then one on the topic it follows.
    std::atomic<bool> listening{true};
    std::thread raising([&] {
        while (listening.load()) {
            emit_event(controller->core().shared, "chat.cleared",
                       json::Object{{"channel", "c"}, {"platform", "twitch"}});
            emit_event(controller->core().shared, "scene.changed",
                       json::Object{{"name", "Live"}, {"scene", "s1"}});
            std::this_thread::sleep_for(20ms);
        }
    });
    const auto lines = run_peer(
        {"open", loopback_url("/?token=" + token), "-", "tandra.v1",
         R"({"jsonrpc":"2.0","id":1,"method":"subscribe","params":{"topics":["scenes"],"typed_events":true}})",
         "read:", "read:", "read:"});
    listening.store(false);
    raising.join();
    ASSERT_EQ(lines.size(), 6u);
    const auto got = [&](size_t i) { return *lines[i].find("got")->if_string(); };
    EXPECT_EQ(got(2), R"({"id":1,"jsonrpc":"2.0","result":{"topics":["scenes"],"typed_events":true}})");
    EXPECT_EQ(got(3), R"({"jsonrpc":"2.0","method":"state","params":{"topic":"scenes","value":)" +
                          text_of(*topic_snapshot(controller->core(), "scenes")) + "}}");
    for (const size_t i : {4u, 5u}) {
        EXPECT_EQ(got(i), R"({"jsonrpc":"2.0","method":"scene.changed","params":{"name":"Live","scene":"s1"}})");
    }
}


TEST_F(ControlServerTest, AClientsChatViewSendsItsStyleAndReadinessThenTheChatEventsOfItsSession) {
    server_->stop();
    auto controller = start_controller(host_, nullptr);
    ControlServerOptions options;
    options.controller = controller->shared_core();
    server_ = ControlServer::start(host_, folder_, "1.2.3", options);
    const std::string token = read_discovery_file(folder_).instances.at(0).token;
    host_->answer("render_chat", json::Value(json::Object{{"background", "#000000"}, {"rows", json::Array{}}}));

    std::atomic<bool> listening{true};
    std::thread raising([&] {
        while (listening.load()) {
            emit_event(controller->core().shared, "chat.cleared",
                       json::Object{{"channel", "c"}, {"platform", "twitch"}});
            std::this_thread::sleep_for(20ms);
        }
    });
    const auto lines = run_peer(
        {"open", loopback_url("/?token=" + token), "-", "tandra.v1",
         R"({"jsonrpc":"2.0","id":1,"method":"chatview.open","params":{"width":390,"slot":"phone"}})",
         "read:", "read:", "read:", "read:"});
    listening.store(false);
    raising.join();
    ASSERT_EQ(lines.size(), 7u);
    std::vector<std::string> notes;
    std::string reply;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string got = *lines[i].find("got")->if_string();
        (got.starts_with(R"({"id":1,)") ? reply : notes.emplace_back()) = got;
    }
    EXPECT_EQ(reply, R"({"id":1,"jsonrpc":"2.0","result":{"filter":"all","scale":1.0,"slot":"phone","view":0,"width":390}})");
    ASSERT_GE(notes.size(), 3u);
    EXPECT_EQ(notes[0], R"({"jsonrpc":"2.0","method":"chatview.style","params":{"background":"#000000","font_px":null,"view":0}})");
    EXPECT_EQ(notes[1], R"({"jsonrpc":"2.0","method":"chatview.ready","params":{"count":0,"view":0}})");
    EXPECT_EQ(notes[2], R"({"jsonrpc":"2.0","method":"chatview.cleared","params":{"channel":"c","platform":"twitch","view":0}})");
}

// The encrypted client's printed lines.
std::vector<json::Value> run_noise_peer(const std::vector<std::string>& words) {
    std::string command = "/usr/bin/python3 " TANDRA_CONTROL_SERVER_TESTS_DIR "/noise_peer.py";
    for (const std::string& word : words) {
        command += " " + quoted(word);
    }
    command += " 2>&1";
    const std::string output = tandra::testing::command_output(command);
    std::vector<json::Value> lines;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        auto value = json::parse_json_value(output.substr(start, end - start));
        EXPECT_TRUE(value) << "the encrypted peer printed: " << output;
        if (value) {
            lines.push_back(std::move(*value));
        }
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

std::string got_text(const json::Value& line) {
    const json::Value* got = line.find("got");
    return got != nullptr && got->if_string() != nullptr ? *got->if_string() : text_of(line);
}

TEST_F(ControlServerTest, AnEncryptedClientPairsOnRemoteAndReturnsAsThePairedDeviceByItsKey) {
    const std::string ca = certificate_pem();
    const std::string studio_key = studio_noise_public();
    const std::string url = network_url("/remote");
    const std::string key_file = (folder_ / "watch.key").string();
    const std::string code = server_->show_pairing_code();
    const auto pairing = run_noise_peer(
        {url, ca, studio_key, "pair", typed_like_a_person(code), key_file,
         R"({"jsonrpc":"2.0","id":1,"method":"ping"})",
         R"({"jsonrpc":"2.0","id":2,"method":"pair.claim","params":{"code":")" + code +
             R"(","name":"Watch","noise_key":"0000"}})",
         R"(split:{"jsonrpc":"2.0","id":3,"method":"state.get","params":{"topics":[]}})"});
    ASSERT_EQ(pairing.size(), 5u);
    const std::string client_key = *pairing[0].find("client_key")->if_string();
    EXPECT_EQ(text_of(*pairing[1].find("hello")->find("params")->find("auth")), R"("pairing")");
    EXPECT_EQ(got_text(pairing[2]), R"({"id":1,"jsonrpc":"2.0","result":{"pong":true}})");
    auto claimed = json::parse_json_value(got_text(pairing[3]));
    ASSERT_TRUE(claimed && claimed->find("result")) << got_text(pairing[3]);
    const std::string token = *claimed->find("result")->find("token")->if_string();
    EXPECT_EQ(got_text(pairing[4]), R"({"id":3,"jsonrpc":"2.0","result":{}})");
    // The key the client proved in its opening is the one kept, not the one it named.
    const RemoteControlSettings kept = server_->settings();
    ASSERT_EQ(kept.devices.size(), 2u);
    EXPECT_EQ(kept.devices[1].name, "Watch");
    EXPECT_EQ(kept.devices[1].noise_key, client_key);

    const auto back = run_noise_peer({url, ca, studio_key, "paired", token, key_file,
                                      R"({"jsonrpc":"2.0","id":1,"method":"ping"})",
                                      "plain:{}"});
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(text_of(*back[1].find("hello")->find("params")->find("auth")), R"("device")");
    EXPECT_TRUE(got_text(back[2]).starts_with(R"({"id":1,"jsonrpc":"2.0","result":{"pong":true,"time_ms":)"))
        << got_text(back[2]);
    EXPECT_NE(back[3].find("closed"), nullptr) << "plain text on the encrypted channel ends it";
    EXPECT_TRUE(poll_until([&] { return server_->settings().devices[1].last_via == "network"; }));
}

TEST_F(ControlServerTest, AnEncryptedOpeningNobodyCanAnswerIsClosedWithWhy) {
    const std::string ca = certificate_pem();
    const std::string studio_key = studio_noise_public();
    const std::string url = network_url("/remote");
    const struct {
        const char* mode;
        const char* reason;
    } cases[] = {
        {"paired", "this device isn't paired (or was removed): pair it again"},
        {"pair", "no pairing code is showing in Studio"},
    };
    for (const auto& one : cases) {
        const auto lines = run_noise_peer({url, ca, studio_key, one.mode, "AB23CD45",
                                           (folder_ / (std::string(one.mode) + ".key")).string()});
        ASSERT_EQ(lines.size(), 2u) << one.mode;
        EXPECT_EQ(text_of(lines[1]),
                  R"({"closed":1008,"reason":")" + std::string(one.reason) + R"("})")
            << one.mode;
    }
}

TEST_F(ControlServerTest, ABadFrameFlagEndsAnEncryptedSession) {
    const std::string ca = certificate_pem();
    const std::string code = server_->show_pairing_code();
    const auto lines =
        run_noise_peer({network_url("/remote"), ca, studio_noise_public(), "pair", code,
                        (folder_ / "flag.key").string(),
                        R"(flag:{"jsonrpc":"2.0","id":1,"method":"ping"})"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("closed"), nullptr) << text_of(lines[2]);
}


Key32 key_of(uint8_t byte) {
    Key32 key{};
    key.fill(byte);
    return key;
}

TEST_F(ControlServerTest, ARelayedDeviceIsGreetedAndAnsweredOverItsChannel) {
    const NoiseKeypair device_keys = noise_keypair_from_private(key_of(0x05));
    const Key32 secret = key_of(0x42);
    const Key32 psk = key_of(0x11);
    server_->stop();
    const std::string studio_key = studio_noise_public();
    tandra::testing::PythonStandIn relay(TANDRA_CONTROL_SERVER_TESTS_DIR "/relay_stand_in.py",
                                 tandra::testing::fresh_test_folder("tandra-relay-stand-in"), {},
                                 {relay_id_for_secret(secret), studio_key,
                                  hex_lower(device_keys.private_key), hex_lower(psk)});
    ASSERT_NE(relay.port(), 0);
    RemoteControlSettings settings = server_->settings();
    settings.relay = true;
    settings.relay_url = "ws://127.0.0.1:" + std::to_string(relay.port());
    settings.relay_secret = hex_lower(secret);
    Device relayed;
    relayed.id = "dev-relayed";
    relayed.name = "Away";
    relayed.token_sha256 = hex_lower(psk);
    relayed.noise_key = hex_lower(device_keys.public_key);
    relayed.scopes = {};
    settings.devices.push_back(relayed);
    ASSERT_TRUE(save_remote_control_settings(folder_, settings));
    server_ = ControlServer::start(host_, folder_, "1.2.3");

    ASSERT_TRUE(poll_until([&] { return relay.lines("channel.log").size() >= 2; }))
        << "the device heard: " << relay.text("channel.log") << relay.text("events.log");
    const auto heard = relay.lines("channel.log");
    auto hello = json::parse_json_value(heard[0]);
    ASSERT_TRUE(hello) << heard[0];
    EXPECT_EQ(text_of(*hello->find("method")), R"("hello")");
    EXPECT_EQ(text_of(*hello->find("params")->find("auth")), R"("device")");
    EXPECT_TRUE(heard[1].starts_with(R"({"id":1,"jsonrpc":"2.0","result":{"pong":true,"time_ms":)"))
        << heard[1];
    const json::Value status = server_->status();
    const json::Value& link = status_member(status, "relay");
    EXPECT_EQ(text_of(*link.find("state")), R"("connected")");
    EXPECT_EQ(text_of(*link.find("rid")), '"' + relay_id_for_secret(secret) + '"');
    EXPECT_TRUE(poll_until([&] { return server_->settings().devices.back().last_via == "relay"; }));

    // A new relay secret starts the link again with it.
    server_->renew_relay_secret();
    ASSERT_TRUE(poll_until([&] { return relay.lines("hello.log").size() >= 2; }));
    const auto hellos = relay.lines("hello.log");
    EXPECT_NE(hellos[0].find(hex_lower(secret)), std::string::npos) << hellos[0];
    EXPECT_EQ(hellos[1].find(hex_lower(secret)), std::string::npos) << hellos[1];
    EXPECT_NE(hellos[1].find(server_->settings().relay_secret), std::string::npos) << hellos[1];
}


uint16_t free_udp_port() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string dig_answer(uint16_t port, const std::string& question) {
    const std::string command = "dig @127.0.0.1 -p " + std::to_string(port) +
                                " +tries=1 +time=20 +short " + question + " 2>&1";
    return tandra::testing::command_output(command);
}

TEST_F(ControlServerTest, TheNetworkSideIsAnnouncedWithItsPortAndKeysAndWithdrawnWithIt) {
    server_->stop();
    unsetenv("TANDRA_NO_MDNS");
    ControlServerOptions options;
    options.advertisement.bind_address = "127.0.0.1";
    options.advertisement.port = free_udp_port();
    options.advertisement.multicast = false;
    server_ = ControlServer::start(host_, folder_, "1.2.3", options);
    setenv("TANDRA_NO_MDNS", "", 1);
    const json::Value status = server_->status();
    EXPECT_EQ(text_of(status_member(status, "advertised")), "true");
    EXPECT_EQ(text_of(status_member(status, "advert_error")), "null");
    const uint16_t mdns = options.advertisement.port;
    EXPECT_EQ(dig_answer(mdns, "_tandra-remote._tcp.local PTR"),
              "Desk._tandra-remote._tcp.local.\n");
    const std::string studio_id = *status_member(status, "studio_id").if_string();
    EXPECT_EQ(dig_answer(mdns, "Desk._tandra-remote._tcp.local SRV"),
              "0 0 " + std::to_string(port("network_port")) + " tandra-" + studio_id + ".local.\n");
    EXPECT_EQ(dig_answer(mdns, "Desk._tandra-remote._tcp.local TXT"),
              "\"v=1\" \"id=" + studio_id + "\" \"name=Desk\" \"fp=" +
                  *status_member(status, "fingerprint").if_string() + "\" \"nk=" +
                  studio_noise_public() + "\"\n");

    server_->stop_network_side();
    EXPECT_EQ(text_of(status_member(server_->status(), "advertised")), "false");
}


TEST_F(ControlServerTest, TheCompatibilityPortRunsWhenItsSettingsAreSafeAndSaysWhyNotOtherwise) {
    server_->stop();
    const uint16_t obs_port = free_port();
    const struct {
        bool allow_network;
        bool auth_required;
        std::string obs;
    } cases[] = {
        {false, true,
         R"({"allow_network":false,"auth_required":true,"enabled":true,"error":null,"password":"pw","port":)" +
             std::to_string(obs_port) + R"(,"running":true})"},
        {true, false,
         R"({"allow_network":true,"auth_required":false,"enabled":true,"error":"OBS compatibility requires authentication when exposed to the network","password":"pw","port":)" +
             std::to_string(obs_port) + R"(,"running":false})"},
    };
    for (const auto& one : cases) {
        RemoteControlSettings settings = server_->settings();
        settings.obs.enabled = true;
        settings.obs.password = "pw";
        settings.obs.port = obs_port;
        settings.obs.allow_network = one.allow_network;
        settings.obs.auth_required = one.auth_required;
        ASSERT_TRUE(save_remote_control_settings(folder_, settings));
        server_ = ControlServer::start(host_, folder_, "1.2.3");
        EXPECT_EQ(text_of(status_member(server_->status(), "obs")), one.obs);
        server_->stop();
    }
    EXPECT_EQ(text_of(*server_->status().find("obs")->find("running")), "false");
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

// What a local client reads off the loopback port, one request at a time.
class CatalogSession : public ControlServerTest {
  protected:
    json::Value ask(net::WsConnection& client, std::string_view request) {
        EXPECT_TRUE(client.send_text(request));
        const auto answer = next_message(client);
        EXPECT_TRUE(answer);
        if (!answer) {
            return json::Value();
        }
        auto parsed = json::parse_json_value(answer->data);
        EXPECT_TRUE(parsed) << answer->data.substr(0, 200);
        return parsed ? std::move(*parsed) : json::Value();
    }
};

TEST_F(CatalogSession, TheCatalogIsAnsweredWithThePluginsSettingsAndItsMethodsRunThroughTheExecutor) {
    host_->answer("plugin_source_kinds",
                  *json::parse_json_value(
                      R"([{"type_id":"plugin.com.example.clock/clock","type_name":"Clock",
                           "plugin_id":"com.example.clock","plugin_name":"Clock",
                           "plugin_version":"3","settings_schema":{"props":[
                           {"key":"tick","type":"bool","automatable":true,"label":"Tick"}]}}])"));
    const std::string token = read_discovery_file(folder_).instances.at(0).token;
    auto client = net::WsConnection::connect(loopback_url("/?token=" + token), {});
    ASSERT_TRUE(client) << client.error().message;
    ASSERT_TRUE(next_message(*client));  // the greeting

    const json::Value listed = ask(*client, R"({"jsonrpc":"2.0","id":1,"method":"catalog.list"})");
    const json::Value* document = listed.find("result");
    ASSERT_NE(document, nullptr) << text_of(listed).substr(0, 300);
    EXPECT_EQ(text_of(*document->find("version")), "24");
    EXPECT_EQ(text_of(*document->find("protocol")), R"("tandra/1")");
    EXPECT_EQ(document->find("actions")->if_array()->size(), 131u);
    const json::Value* clock = document->find("plugin_settings")->find("plugin.com.example.clock/clock");
    ASSERT_NE(clock, nullptr) << text_of(*document->find("plugin_settings"));
    EXPECT_EQ(text_of(*clock->find("title")), R"("Clock")");
    // Everything but the plug-ins' part is the catalog document itself.
    json::Value rest = *document;
    rest.if_object()->erase("plugin_settings");
    json::Value built = catalog_document();
    built.if_object()->erase("plugin_settings");
    EXPECT_EQ(text_of(rest), text_of(built));

    struct Case {
        std::string_view request;
        std::string_view answer;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"jsonrpc":"2.0","id":2,"method":"scene.switch","params":{}})",
              R"({"error":{"code":-32602,"message":"scene.switch needs \"scene\": The scene to put on air."},"id":2,"jsonrpc":"2.0"})"},
             {R"({"jsonrpc":"2.0","id":3,"method":"action.run","params":{"id":"stream.stop"}})",
              R"({"error":{"code":-32012,"message":"stream.stop needs \"confirm\": true"},"id":3,"jsonrpc":"2.0"})"},
             // The action's own refusal: the request reached its body.
             {R"({"jsonrpc":"2.0","id":4,"method":"stream.stop","params":{"confirm":false}})",
              R"({"error":{"code":-32012,"message":"ending the stream needs \"confirm\": true"},"id":4,"jsonrpc":"2.0"})"},
         }) {
        EXPECT_EQ(text_of(ask(*client, c.request)), c.answer) << c.request;
    }
    // A method outside the catalog is still no method.
    const json::Value unknown = ask(*client, R"({"jsonrpc":"2.0","id":5,"method":"SCENE.SWITCH"})");
    EXPECT_EQ(text_of(*unknown.find("error")->find("code")), "-32601");
}

}  // namespace
}  // namespace tandra::control

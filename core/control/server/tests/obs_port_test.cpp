// The compatibility port: when its listener may start, who may open a connection, the record of
// failed authentications (by IPv6 /64, never full, with a limit over all addresses), and a real
// client (python3-websockets) that opens a connection and says nothing or the wrong kind.

#include "control/server/obs_port.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

Ipv6Address v6(uint16_t group4, uint16_t last) {
    Ipv6Address address{0x20, 0x01, 0x0d, 0xb8, 0x00, 0x01};
    address[6] = static_cast<uint8_t>(group4 >> 8);
    address[7] = static_cast<uint8_t>(group4);
    address[14] = static_cast<uint8_t>(last >> 8);
    address[15] = static_cast<uint8_t>(last);
    return address;
}

Ipv4Address v4(uint32_t n) {
    return {10, static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
            static_cast<uint8_t>(n)};
}

TEST(AuthFailureTable, FiveFailuresInAMinuteLockAnAddressOutForAMinute) {
    AuthFailureTable table;
    const IpAddress peer = v4(1);
    for (int i = 0; i < 4; ++i) {
        table.record_failure(peer, std::chrono::seconds(i * 10));
    }
    EXPECT_FALSE(table.locked_out(peer, 40s));
    table.record_failure(peer, 50s);
    EXPECT_TRUE(table.locked_out(peer, 51s));
    EXPECT_FALSE(table.locked_out(v4(2), 51s));
    EXPECT_TRUE(table.locked_out(peer, 109s));
    EXPECT_FALSE(table.locked_out(peer, 111s));
    // Sixty seconds after the last failure the address starts from nothing.
    table.record_failure(peer, 112s);
    EXPECT_FALSE(table.locked_out(peer, 113s));
}

TEST(AuthFailureTable, AnIPv6PeerRotatingThroughItsSlash64IsCountedAsOne) {
    AuthFailureTable table;
    for (uint16_t i = 0; i < 5; ++i) {
        table.record_failure(v6(7, i), std::chrono::seconds(i));
    }
    EXPECT_TRUE(table.locked_out(v6(7, 999), 6s));
    EXPECT_FALSE(table.locked_out(v6(8, 0), 6s));
    EXPECT_EQ(table.size(), 1u);
}

TEST(AuthFailureTable, AFullTableMakesRoomAndManyAddressesFailingTogetherLockEveryone) {
    AuthFailureTable table;
    for (uint32_t i = 0; i < AuthFailureTable::capacity; ++i) {
        table.record_failure(v4(i), 0s);
    }
    EXPECT_TRUE(table.locked_out(v4(999999), 1s)) << "4096 failures in a minute are too many";
    const IpAddress newcomer = v4(5000000);
    for (int i = 0; i < 5; ++i) {
        table.record_failure(newcomer, 59s);
    }
    EXPECT_EQ(table.size(), AuthFailureTable::capacity);
    // The first failures have aged out: only the newcomer's count, and it is locked out.
    EXPECT_TRUE(table.locked_out(newcomer, 61s));
    EXPECT_FALSE(table.locked_out(v4(999999), 61s));
}

TEST(ObsPort, TheListenerStartsOnlyWithSafeSettingsAndSaysWhichPortIsTaken) {
    ObsCompatSettings open_network;
    open_network.allow_network = true;
    open_network.auth_required = false;
    ObsCompatSettings no_password;
    EXPECT_EQ(obs_listener_refusal(open_network),
              "OBS compatibility requires authentication when exposed to the network");
    EXPECT_EQ(obs_listener_refusal(no_password), "OBS compatibility requires a password");

    ObsCompatSettings fine;
    fine.password = "secret";
    fine.port = 0;
    auto first = ObsListener::start(fine);
    ASSERT_TRUE(first) << first.error();
    ObsCompatSettings same = fine;
    same.port = (*first)->port();
    auto second = ObsListener::start(same);
    ASSERT_FALSE(second);
    EXPECT_TRUE(second.error().starts_with("Cannot listen on OBS compatibility port " +
                                           std::to_string(same.port) + ": "))
        << second.error();
    EXPECT_TRUE(second.error().ends_with(
        ". Close the app using this port or change the compatibility port."));
}

TEST(ObsPort, AdmissionChoosesTheEncodingAndRefusesPagesAndForeignHosts) {
    const IpAddress loopback = Ipv4Address{127, 0, 0, 1};
    const IpAddress home = Ipv4Address{192, 168, 1, 9};
    const struct {
        std::vector<std::pair<std::string, std::string>> headers;
        bool password_required;
        IpAddress peer;
        std::string answer;
    } cases[] = {
        {{{"Host", "127.0.0.1:4455"}, {"Sec-WebSocket-Protocol", "obswebsocket.json, obswebsocket.msgpack"}},
         true, loopback, "json obswebsocket.json"},
        {{{"Host", "localhost:4455"}, {"Sec-WebSocket-Protocol", "chat, obswebsocket.msgpack,obswebsocket.json"}},
         true, loopback, "msgpack obswebsocket.msgpack"},
        {{{"Host", "[::1]:4455"}}, true, loopback, "json -"},
        {{{"Host", "localhost"}, {"Sec-WebSocket-Protocol", "chat"}}, true, loopback,
         "400 unsupported subprotocol"},
        {{{"Host", "localhost"}, {"Sec-WebSocket-Protocol", ""}}, true, loopback,
         "400 unsupported subprotocol"},
        {{{"Host", "evil.example:4455"}}, true, loopback, "400 invalid loopback Host"},
        {{{"Host", "studio.lan:4455"}}, true, home, "json -"},
        {{{"Host", "localhost"}, {"Origin", "https://page.example"}}, false, loopback,
         "400 browser origins need a password"},
        {{{"Host", "localhost"}, {"Origin", "https://page.example"}}, true, loopback, "json -"},
    };
    for (const auto& one : cases) {
        net::WsUpgradeRequest request{"/", one.headers};
        auto admitted = admit_obs_request(request, one.password_required, one.peer);
        const std::string answer =
            admitted ? std::string(admitted->first.msgpack ? "msgpack " : "json ") +
                           admitted->second.subprotocol.value_or("-")
                     : std::to_string(admitted.error().status) + " " + admitted.error().body;
        EXPECT_EQ(answer, one.answer) << one.headers.back().second;
    }
}

std::string run_obs_peer(uint16_t port, const std::string& subprotocol, const char* text) {
    std::string command = "/usr/bin/python3 " TANDRA_CONTROL_SERVER_TESTS_DIR "/obs_peer.py "
                          "ws://127.0.0.1:" +
                          std::to_string(port) + " '" + subprotocol + "'";
    if (text != nullptr) {
        command += std::string(" '") + text + "'";
    }
    command += " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    while (pipe != nullptr) {
        const size_t got = fread(chunk, 1, sizeof chunk, pipe.get());
        if (got == 0) {
            break;
        }
        output.append(chunk, got);
    }
    return output;
}

TEST(ObsPort, ASilentClientIsClosedForItsIdentifyAndTheWrongKindOfMessageForDecoding) {
    ObsCompatSettings settings;
    settings.password = "secret";
    settings.port = 0;
    auto listener = ObsListener::start(settings);
    ASSERT_TRUE(listener) << listener.error();
    const uint16_t port = (*listener)->port();
    const struct {
        const char* subprotocol;
        const char* text;
        const char* outcome;
    } cases[] = {
        {"obswebsocket.json", nullptr,
         R"({"subprotocol": "obswebsocket.json", "closed": 4007, "reason": "Identify timeout"})"},
        {"obswebsocket.msgpack", R"({"op":1})",
         R"({"subprotocol": "obswebsocket.msgpack", "closed": 4002, "reason": "message decoding failed"})"},
        {"chat", nullptr, R"({"refused": 400})"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(run_obs_peer(port, one.subprotocol, one.text), std::string(one.outcome) + "\n")
            << one.subprotocol;
    }
}

TEST(ObsPort, ALockedOutAddressIsDroppedBeforeAnyExchange) {
    ObsCompatSettings settings;
    settings.password = "secret";
    settings.port = 0;
    auto listener = ObsListener::start(settings);
    ASSERT_TRUE(listener) << listener.error();
    for (int i = 0; i < 5; ++i) {
        (*listener)->record_failure(Ipv4Address{127, 0, 0, 1});
    }
    const std::string output = run_obs_peer((*listener)->port(), "obswebsocket.json", nullptr);
    EXPECT_EQ(output.find("subprotocol"), std::string::npos) << output;
}

}  // namespace
}  // namespace tandra::control

// The VMC mouth: blendshape names and the vowel fold, the OSC bundle's bytes, the sockets, the
// address look-up, and a bundle read by an OSC receiver we did not write (liblo).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <arpa/inet.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include "avatar/vmc/avatar_address.h"
#include "avatar/vmc/viseme_sets.h"
#include "avatar/vmc/vmc_packet.h"
#include "testing/poll_until.h"

namespace tandra::avatar {
namespace {

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

TEST(VmcPacket, BundleLayout) {
    const VmcPacket five = build_vmc_packet(blendshape_names(VisemeSet::vrm0, {}));
    EXPECT_EQ(five.bytes.size(), 228u);
    EXPECT_EQ(five.value_offsets[0], 48u);
    EXPECT_EQ(std::string(five.bytes.begin(), five.bytes.begin() + 8), std::string("#bundle\0", 8));
    EXPECT_EQ(be32(five.bytes, 12), 1u);
    EXPECT_EQ(be32(five.bytes, 16), 32u);
    const VmcPacket fifteen = build_vmc_packet(blendshape_names(VisemeSet::visemes15, {}));
    EXPECT_EQ(fifteen.bytes.size(), 708u);
    const VmcPacket four = build_vmc_packet({"abcd"});
    EXPECT_EQ(be32(four.bytes, 16), 36u);  // "abcd" and four zero bytes
    VmcPacket values = five;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> written{1.5f, -0.2f, nan, std::numeric_limits<float>::infinity(), 0.5f, 0.9f};
    write_vmc_values(values, written);
    EXPECT_EQ(be32(values.bytes, values.value_offsets[0]), 0x3f800000u);
    for (size_t i : {1, 2, 3}) {
        EXPECT_EQ(be32(values.bytes, values.value_offsets[i]), 0u) << i;
    }
    EXPECT_EQ(be32(values.bytes, values.value_offsets[4]), 0x3f000000u);
    EXPECT_EQ(values.bytes.size(), 228u);
}

TEST(VisemeSets, NamesAndTheVowelFold) {
    EXPECT_EQ(blendshape_names(VisemeSet::custom, {"a1", "i1", "u1", "e1", "o1"}),
              (std::vector<std::string>{"a1", "i1", "u1", "e1", "o1"}));
    EXPECT_EQ(blendshape_names(VisemeSet::vrm1, {})[1], "ih");
    VisemeWeights silence{};
    silence[0] = 1;
    EXPECT_EQ(fold_visemes_to_vowels(silence), (VowelWeights{0, 0, 0, 0, 0}));
    VisemeWeights ss{};
    ss[7] = 1;
    EXPECT_NEAR(fold_visemes_to_vowels(ss)[1], 0.4f, 1e-6);
    VisemeWeights both{};
    both[10] = 0.8f;
    both[11] = 0.5f;
    const VowelWeights folded = fold_visemes_to_vowels(both);
    EXPECT_NEAR(folded[0], 0.8f / 1.3f, 1e-5);
    EXPECT_NEAR(folded[3], 0.5f / 1.3f, 1e-5);
    const VisemeWeights placed = place_vowels({0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    EXPECT_EQ(placed[10], 0.1f);
    EXPECT_EQ(placed[12], 0.2f);
    EXPECT_EQ(placed[14], 0.3f);
    EXPECT_EQ(placed[11], 0.4f);
    EXPECT_EQ(placed[13], 0.5f);
}

std::string address_text(const SocketAddress& a) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a.family() == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&a.storage)->sin_addr, text, sizeof text);
    } else {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&a.storage)->sin6_addr, text, sizeof text);
    }
    return text;
}

TEST(AvatarAddress, LiteralsAtOnceNamesOffTheWorker) {
    AddressResolver resolver;
    struct Case {
        const char* host;
        const char* address;
    };
    for (const Case& c : {Case{"127.0.0.1", "127.0.0.1"}, Case{"192.168.1.20", "192.168.1.20"},
                          Case{"::1", "::1"}, Case{"[::1]", "::1"}, Case{"LOCALHOST", "127.0.0.1"}}) {
        AddressState state = start_address_lookup(resolver, c.host, 39539);
        ASSERT_TRUE(std::holds_alternative<AddressReady>(state)) << c.host;
        EXPECT_EQ(address_text(*poll_address(state, resolver, c.host, 39539)), c.address);
    }
    // A name goes to the system's resolver on a thread: picked up by a later poll.
    AddressState named = start_address_lookup(resolver, " localhost", 39539);
    EXPECT_TRUE(std::holds_alternative<AddressLooking>(named));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::holds_alternative<AddressLooking>(named) && std::chrono::steady_clock::now() < until) {
        poll_address(named, resolver, " localhost", 39539);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(std::holds_alternative<AddressLooking>(named));
}

bool resolver_thread_running() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "tandra-lipsync-") {  // the system keeps 15 bytes of "tandra-lipsync-resolve"
            return true;
        }
    }
    return false;
}

TEST(AvatarAddress, TheResolverThreadEndsWithItsOwner) {
    {
        // Bounded only by a hang: a slow system resolver still answers and is joined.
        AddressResolver resolver(std::chrono::seconds(60));
        AddressState named = start_address_lookup(resolver, "localhost.", 39539);
        ASSERT_TRUE(std::holds_alternative<AddressLooking>(named));
        EXPECT_TRUE(poll_until(resolver_thread_running));
        // Queued behind the first, dropped with the resolver unanswered.
        for (int i = 0; i < 4; ++i) {
            (void)start_address_lookup(resolver, "localhost.", static_cast<uint16_t>(9000 + i));
        }
    }
    EXPECT_FALSE(resolver_thread_running());
}

TEST(AvatarAddress, AFailedLookUpIsTriedAgainAfterFifteenSeconds) {
    AddressResolver resolver;
    const auto then = std::chrono::steady_clock::now();
    AddressState state = AddressFailed{"no such host", then};
    EXPECT_FALSE(poll_address(state, resolver, "127.0.0.1", 9000, then + std::chrono::milliseconds(14999)));
    EXPECT_TRUE(std::holds_alternative<AddressFailed>(state));
    EXPECT_TRUE(poll_address(state, resolver, "127.0.0.1", 9000, then + std::chrono::seconds(15)));
}

TEST(VmcSockets, AReceiverWeDidNotWriteReadsTheMouth) {
    AddressResolver resolver;
    FILE* listener = ::popen(("/usr/bin/python3 " TANDRA_VMC_TEST_DIR "/osc_listener.py 2"), "r");
    ASSERT_NE(listener, nullptr);
    char line[512];
    ASSERT_NE(std::fgets(line, sizeof line, listener), nullptr) << "the OSC receiver did not start";
    int port = 0;
    ASSERT_EQ(std::sscanf(line, "ready %d", &port), 1) << line;
    AddressState state = start_address_lookup(resolver, "127.0.0.1", static_cast<uint16_t>(port));
    const SocketAddress to = *poll_address(state, resolver, "127.0.0.1", static_cast<uint16_t>(port));
    VmcSockets sockets;
    EXPECT_FALSE(sockets.has_socket(AF_INET6));
    VmcPacket packet = build_vmc_packet(blendshape_names(VisemeSet::vrm0, {}));
    write_vmc_values(packet, std::vector<float>{0.75f, 0.25f, 0, 0, 1});
    ASSERT_EQ(sockets.send(packet, to), std::nullopt);
    EXPECT_TRUE(sockets.has_socket(AF_INET));
    EXPECT_FALSE(sockets.has_socket(AF_INET6));
    send_closed_mouth(sockets, packet, to);
    std::string heard;
    while (std::fgets(line, sizeof line, listener)) {
        heard += line;
    }
    ::pclose(listener);
    EXPECT_EQ(heard.substr(0, heard.find("/VMC/Ext/Blend/Apply") + 22),
              "/VMC/Ext/Blend/Val sf A 0.7500\n/VMC/Ext/Blend/Val sf I 0.2500\n"
              "/VMC/Ext/Blend/Val sf U 0.0000\n/VMC/Ext/Blend/Val sf E 0.0000\n"
              "/VMC/Ext/Blend/Val sf O 1.0000\n/VMC/Ext/Blend/Apply \n");
    EXPECT_NE(heard.find("/VMC/Ext/Blend/Val sf A 0.0000"), std::string::npos) << heard;
}

}  // namespace
}  // namespace tandra::avatar

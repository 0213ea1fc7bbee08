// Each lip-sync pairing's entry in the avatars answer.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answers/replies/avatar_app_entries.h"
#include "json/write.h"

namespace tandra {
namespace {

Pairing pairing(std::string id, bool enabled) {
    Pairing p;
    p.id = std::move(id);
    p.name = "Avatar " + p.id;
    p.source_name = "Mic";
    p.enabled = enabled;
    return p;
}

PairingStatus status(std::string id, LipSyncState state, std::optional<std::string> source) {
    PairingStatus s;
    s.id = std::move(id);
    s.state = state;
    s.source = std::move(source);
    return s;
}

TEST(AvatarAppEntries, TheStateFollowsTheSwitchThenTheRuntime) {
    struct Case {
        std::string name;
        bool enabled;
        std::vector<PairingStatus> statuses;
        std::string state;
        std::string source;  // as written
    };
    const std::vector<Case> cases = {
        {"disabled though the runtime sends",
         false,
         {status("a", LipSyncState::sending, "Mic")},
         "off",
         R"("Mic")"},
        {"enabled, unknown to the runtime", true, {}, "waiting", "null"},
        {"enabled, the runtime still off",
         true,
         {status("a", LipSyncState::off, std::nullopt)},
         "waiting",
         "null"},
        {"enabled and sending",
         true,
         {status("a", LipSyncState::sending, "Mic")},
         "sending",
         R"("Mic")"},
        {"an empty source text is kept",
         true,
         {status("a", LipSyncState::no_source, "")},
         "no_source",
         R"("")"},
        {"the first status of the id counts",
         true,
         {status("b", LipSyncState::error, "X"), status("a", LipSyncState::muted, "Mic"),
          status("a", LipSyncState::error, "Other")},
         "muted",
         R"("Mic")"},
        {"ids compare byte for byte",
         true,
         {status("A", LipSyncState::sending, "Mic")},
         "waiting",
         "null"},
    };
    for (const Case& c : cases) {
        const std::vector<Pairing> pairings = {pairing("a", c.enabled)};
        const auto entries = avatar_app_entries(pairings, c.statuses);
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries[0].first, "a") << c.name;
        EXPECT_EQ(json::to_compact_text(entries[0].second),
                  std::string(R"({"enabled":)") + (c.enabled ? "true" : "false") +
                      R"(,"name":"Avatar a","protocol":"vmc","source":)" + c.source +
                      R"(,"source_name":"Mic","state":")" + c.state +
                      R"(","target":"127.0.0.1:39539"})")
            << c.name;
    }
}

TEST(AvatarAppEntries, TargetsJoinHostAndPortAndEntriesKeepPairingOrder) {
    std::vector<Pairing> pairings = {pairing("z", true), pairing("b", true), pairing("m", true)};
    pairings[0].host = "";
    pairings[0].port = 0;
    pairings[1].host = "192.168.1.20";
    pairings[1].port = 65535;
    const auto entries = avatar_app_entries(pairings, {});
    ASSERT_EQ(entries.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"z", ":0"}, {"b", "192.168.1.20:65535"}, {"m", "127.0.0.1:39539"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].first, expected[i].first);
        const json::Value* target = entries[i].second.find("target");
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(json::to_compact_text(*target), "\"" + expected[i].second + "\"");
    }
}

}  // namespace
}  // namespace tandra

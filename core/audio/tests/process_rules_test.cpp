#include "audio/application/processes/process_rules.h"

#include <gtest/gtest.h>

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

TEST(ProcessRules, EntriesMatchByNameOrTitleIgnoringAsciiCase) {
    struct Case {
        const char* wanted;
        NamedEntry entry;
        bool match;
    };
    for (const Case& c :
         {Case{"Game", {"x", "  game  ", "", 1}, true}, Case{"Game", {"x", "", "GAME", 1}, true},
          Case{"Game", {"Game", "other", "other", 1}, false},
          Case{"Éclair", {"x", "éclair", "", 1}, false},
          Case{"Éclair", {"x", "ÉCLAIR", "", 1}, true}, Case{"", {"x", "", "", 1}, false}}) {
        EXPECT_EQ(entry_names_match(c.wanted, c.entry), c.match) << c.wanted << "/" << c.entry.name;
    }
    EXPECT_EQ(chosen_process_ids("Game", {{"a", "game", "", 0},
                                          {"b", "game", "", 7},
                                          {"c", "other", "", 8},
                                          {"d", "", "Game", 9}}),
              (std::vector<uint32_t>{7, 9}));
}

TEST(ProcessRules, CandidatesInsideAChosenTree) {
    // A chain 1000 -> 999 -> ... : the parent of p is p - 1.
    ParentLookup chain = [](uint32_t pid) -> std::optional<uint32_t> { return pid - 1; };
    ParentLookup self = [](uint32_t pid) -> std::optional<uint32_t> { return pid; };
    ParentLookup none = [](uint32_t) -> std::optional<uint32_t> { return std::nullopt; };
    struct Case {
        const char* what;
        std::vector<uint32_t> chosen;
        ParentLookup lookup;
        ProcessCandidate candidate;
        bool taken;
    };
    const Case cases[] = {
        {"own pid with bundle", {50}, none, {1, 50, "org.app"}, true},
        {"child with bundle", {49}, chain, {1, 50, "org.app"}, false},
        {"blank bundle counts as none", {49}, chain, {1, 50, "   "}, true},
        {"key 0", {50}, chain, {0, 50, {}}, false},
        {"pid 0", {0}, chain, {1, 0, {}}, false},
        {"64th parent", {1000 - 64}, chain, {1, 1000, {}}, true},
        {"65th parent", {1000 - 65}, chain, {1, 1000, {}}, false},
        {"stops at pid 1", {0}, chain, {1, 5, {}}, false},
        {"own parent", {7}, self, {1, 5, {}}, false},
        {"no parent", {7}, none, {1, 5, {}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(in_chosen_process_tree(c.chosen, c.lookup, c.candidate), c.taken) << c.what;
    }
}

ProcessEntry entry(uint32_t pid, uint32_t parent) {
    ProcessEntry e;
    e.pid = pid;
    e.parent_pid = parent;
    e.key = pid;
    return e;
}

TEST(ProcessRules, RootsOfAMemberSet) {
    const std::map<uint32_t, ProcessEntry> processes = {
        {10, entry(10, 5)}, {20, entry(20, 10)}, {30, entry(30, 20)}, {5, entry(5, 0)}};
    const std::set<uint32_t> members = {10, 20, 30};
    EXPECT_TRUE(has_no_member_ancestor(members, processes, processes.at(10)));
    EXPECT_FALSE(has_no_member_ancestor(members, processes, processes.at(20)));
    EXPECT_FALSE(has_no_member_ancestor(members, processes, processes.at(30)));
    const std::map<uint32_t, ProcessEntry> looped = {{10, entry(10, 20)}, {20, entry(20, 10)}};
    EXPECT_TRUE(has_no_member_ancestor({}, looped, looped.at(10)));
    EXPECT_TRUE(has_no_member_ancestor({10}, {}, entry(10, 10)));
    EXPECT_TRUE(has_no_member_ancestor({10, 20}, {}, entry(30, 40)));
    EXPECT_FALSE(has_no_member_ancestor({40}, {}, entry(30, 40)));
}

TEST(ProcessRules, DeviceOrdersThatStillWait) {
    const auto now = std::chrono::steady_clock::time_point{} + 100s;
    const std::map<std::string, int, std::less<>> open = {{"open", 1}};
    const std::map<std::string, WaitingEntry, std::less<>> waiting = {
        {"open", {1, now + 5s}},
        {"wait", {1, now + 5s}},
        {"other state", {2, now + 5s}},
        {"due", {1, now}},
        {"past", {1, now - 1s}}};
    struct Case {
        const char* id;
        const char* name;
        bool waits;
    };
    for (const Case& c :
         {Case{"wait", "Mic", true}, Case{"wait", "", false}, Case{"open", "Mic", false},
          Case{"other state", "Mic", false}, Case{"due", "Mic", false}, Case{"past", "Mic", false},
          Case{"unknown", "Mic", false}}) {
        EXPECT_EQ(order_still_waiting(open, waiting, now, c.id, c.name), c.waits) << c.id;
    }
}

TEST(ProcessRules, EntriesByTheKeyOfTheirFirstTextAndNonBlankNames) {
    const std::vector<NamedEntry> entries = {
        {"Hades II", "a", "", 1}, {"hades-ii", "b", "", 2}, {"Hades", "c", "", 3}};
    std::vector<uint32_t> pids;
    for (const NamedEntry* entry : entries_with_match_key("hadesii", entries)) {
        pids.push_back(entry->pid);
    }
    EXPECT_EQ(pids, (std::vector<uint32_t>{1, 2}));

    const std::vector<ApplicationIdentity> identities = {
        {"a", std::nullopt, " VLC "}, {"b", std::nullopt, " \t"}, {"c", std::nullopt, "mpv"}};
    EXPECT_EQ(nonblank_names(identities), (std::vector<std::string_view>{" VLC ", "mpv"}));
}

}  // namespace
}  // namespace tandra::audio

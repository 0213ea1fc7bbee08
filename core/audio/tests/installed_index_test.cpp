#include "audio/application/installed/installed_index.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tandra::audio {
namespace {

InstalledCandidate candidate(std::string name, std::string executable, bool game = false) {
    return {std::move(name), executable, executable, std::nullopt, game};
}

std::vector<std::string> names(const std::vector<ListedApplication>& list) {
    std::vector<std::string> out;
    for (const ListedApplication& entry : list) {
        out.push_back(entry.identity.name);
    }
    return out;
}

TEST(InstalledIndex, SameApplicationByBundlePathOrFileName) {
    struct Case {
        ApplicationIdentity a, b;
        bool same;
    };
    const Case cases[] = {
        {{"/a/x", "com.one", "A"}, {"/b/y", "com.one", "B"}, true},
        {{"/a/x", "com.one", "A"}, {"/a/x", "com.two", "A"}, false},
        {{"C:\\Games\\Game.exe", std::nullopt, "G"},
         {"c:/games/game.EXE", std::nullopt, "G"},
         true},
        {{"/opt/Über/app", std::nullopt, "U"}, {"/opt/über/APP", std::nullopt, "U"}, true},
        {{"/opt/a/app", std::nullopt, "A"}, {"/opt/b/app", std::nullopt, "A"}, false},
        {{"Discord.exe", std::nullopt, "D"}, {"C:\\Apps\\discord.exe", std::nullopt, "D"}, true},
        {{"Discord.exe", std::nullopt, "D"}, {"C:\\Apps\\discord2.exe", std::nullopt, "D"}, false},
        {{"", std::nullopt, "D"}, {"", std::nullopt, "D"}, false},
        {{"/a/x", "", "A"}, {"/a/x", "com.one", "A"}, true},  // an empty bundle id: by path
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_installed_application(c.a, c.b), c.same)
            << c.a.executable << " " << c.b.executable;
    }
}

TEST(InstalledIndex, CandidatesMergeSplitAndSort) {
    const std::vector<InstalledCandidate> found = {
        candidate("beta", "/opt/beta/beta"), candidate("Spotify", "/opt/spotify/Spotify.exe"),
        candidate("Game", "/games/one/game.exe"),
        // The same program through two readers, paths differing in case: one entry, a game.
        candidate("Tool", "/opt/Tool/tool"), candidate("Tool", "/opt/tool/TOOL", true),
        // Same name and file name in two folders: one entry by the bare file name.
        candidate("Twin", "/one/twin.bin"), candidate("Twin", "/two/twin.bin", true),
        // A bare name after a full path ending in it: it takes the entry's executable.
        candidate("Discord", "/usr/lib/discord/Discord.exe"), candidate("Discord", "Discord.exe"),
        candidate("Alpha", "/opt/alpha/alpha"), candidate("", ""),  // nothing to name it by
        candidate("   ", "/opt/blank/blank"),                  // named by its executable's stem
        candidate("Tandra Studio", "/usr/bin/tandra-studio"),  // the studio itself
    };
    const InstalledIndex index = index_installed_candidates(found);
    EXPECT_EQ(names(index.suggested), (std::vector<std::string>{"Discord", "Spotify"}));
    EXPECT_EQ(names(index.installed),
              (std::vector<std::string>{"Alpha", "beta", "blank", "Game", "Tool", "Twin"}));
    const ListedApplication& discord = index.suggested[0];
    EXPECT_EQ(discord.identity.executable, "Discord.exe");
    EXPECT_EQ(discord.executable_name, "Discord.exe");
    const ListedApplication& tool = index.installed[4];
    EXPECT_EQ(tool.identity.executable, "/opt/Tool/tool");
    EXPECT_TRUE(tool.game);
    const ListedApplication& twin = index.installed[5];
    EXPECT_EQ(twin.identity.executable, "twin.bin");
    EXPECT_TRUE(twin.game);
    for (const ListedApplication& entry : index.installed) {
        EXPECT_FALSE(entry.running || entry.producing_audio || entry.has_audio || entry.windowed);
    }
    EXPECT_TRUE(index_installed_candidates({}).installed.empty());
}

TEST(InstalledIndex, TheCacheScansOnceForABurstAndAgainWhenARefreshFindsItOld) {
    std::atomic<int> scans{0};
    std::atomic<int64_t> seconds{1000};
    InstalledIndexCache cache(
        [&] {
            ++scans;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // long enough to overlap
            return index_installed_candidates({candidate("One", "/opt/one/one")});
        },
        [&] {
            return InstalledIndexCache::Clock::time_point(std::chrono::seconds(seconds.load()));
        });
    InstalledIndex first;
    InstalledIndex second;
    std::thread a([&] { first = cache.list(true); });
    std::thread b([&] { second = cache.list(true); });
    a.join();
    b.join();
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(names(first.installed), names(second.installed));

    seconds = 1010;
    cache.list(true);
    EXPECT_EQ(scans, 1);  // 10 s old: kept
    seconds = 1061;
    cache.list(false);
    EXPECT_EQ(scans, 1);  // any kept index serves without a refresh
    cache.list(true);
    EXPECT_EQ(scans, 2);  // 61 s old: scanned again
    seconds = 900;        // a clock reading in the future counts as age zero
    cache.list(true);
    EXPECT_EQ(scans, 2);
}

}  // namespace
}  // namespace tandra::audio

// The installed-program list: well-known audio programs first, by file name or bundle id, and
// names ordered without regard to case.

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/application/installed/known_audio_applications.h"

namespace tandra::audio {
namespace {

ListedApplication entry(std::string executable, std::optional<std::string> bundle,
                        std::string name = "x") {
    ListedApplication e;
    e.identity = ApplicationIdentity{std::move(executable), std::move(bundle), std::move(name)};
    return e;
}

TEST(KnownAudioApps, ByLowerCasedFileNameOrBundleIdInTheirOrder) {
    struct Case {
        ListedApplication entry;
        bool known;
    };
    const Case cases[] = {
        {entry(R"(C:\Program Files\Spotify\Spotify.exe)", std::nullopt), true},
        {entry("C:/Apps/DISCORD.EXE", std::nullopt), true},
        // A program built for this system has no extension: its bare name stands for it.
        {entry("/opt/discord/discord", std::nullopt), true},
        {entry("/opt/discord/discord.sh", std::nullopt), false},
        {entry("", std::string("com.Spotify.Client")), true},
        {entry("/usr/bin/vlc-wrapper", std::string("")),
         false},  // an empty bundle id never matches
        {entry("amazon music.exe", std::nullopt), true},
        {entry("notepad.exe", std::string("org.videolan.VLC")), true},
        {entry("notepad.exe", std::nullopt), false},
    };
    std::vector<ListedApplication> entries;
    std::vector<std::string> known;
    std::vector<std::string> others;
    for (const Case& c : cases) {
        entries.push_back(c.entry);
        (c.known ? known : others).push_back(c.entry.identity.executable);
    }
    auto [first, second] = split_known_audio_apps(std::move(entries));
    auto executables = [](const std::vector<ListedApplication>& list) {
        std::vector<std::string> out;
        for (const ListedApplication& e : list) {
            out.push_back(e.identity.executable);
        }
        return out;
    };
    EXPECT_EQ(executables(first), known);
    EXPECT_EQ(executables(second), others);
}

TEST(KnownAudioApps, InstalledNamesSortWithoutCaseAndKeepTiesInOrder) {
    std::vector<ListedApplication> list = {
        entry("1", std::nullopt, "steam"), entry("2", std::nullopt, "Ärger"),
        entry("3", std::nullopt, "Steam"), entry("4", std::nullopt, "audacity"),
        entry("5", std::nullopt, "Steam Link")};
    std::ranges::stable_sort(list, compare_installed_names);
    std::vector<std::string> order;
    for (const ListedApplication& e : list) {
        order.push_back(e.identity.executable);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"4", "1", "3", "5", "2"}));
}

}  // namespace
}  // namespace tandra::audio

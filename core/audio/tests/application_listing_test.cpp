#include "audio/application/application_listing.h"

#include <gtest/gtest.h>

#include "audio/application/processes/process_kinds.h"
#include "audio/application/processes/process_tree.h"

namespace tandra::audio {
namespace {

ProcessEntry process(uint32_t pid, uint32_t parent, std::string path, uint64_t created = 10) {
    ProcessEntry e;
    e.pid = pid;
    e.parent_pid = parent;
    e.name = std::string(path.substr(path.find_last_of("/\\") + 1));
    e.path = std::move(path);
    e.key = pid;
    e.created = created;
    return e;
}

TEST(ProcessFolding, ChildrenFoldIntoTheProgramOfTheirInstallation) {
    struct Case {
        const char* what;
        ProcessEntry parent;
        ProcessEntry child;
        bool folds;
    };
    const Case cases[] = {
        {"same sub-folder of program files", process(1, 0, "C:\\Program Files\\App\\app.exe"),
         process(2, 1, "C:\\Program Files\\App\\bin\\helper.exe", 20), true},
        {"other sub-folders of program files", process(1, 0, "C:\\Program Files\\A\\a.exe"),
         process(2, 1, "C:\\Program Files\\B\\b.exe", 20), false},
        {"one user's folders alone", process(1, 0, "C:\\Users\\me\\AppData\\Local\\a.exe"),
         process(2, 1, "C:\\Users\\me\\AppData\\Local\\b.exe", 20), false},
        {"a folder below local app data",
         process(1, 0, "C:\\Users\\me\\AppData\\Local\\Chat\\a.exe"),
         process(2, 1, "C:\\Users\\me\\AppData\\Local\\Chat\\app-1\\b.exe", 20), true},
        {"a launcher", process(1, 0, "/home/me/.steam/steam"),
         process(2, 1, "/home/me/.steam/game", 20), false},
        {"a parent younger than its child", process(1, 0, "/opt/app/app", 30),
         process(2, 1, "/opt/app/helper", 20), false},
        {"an unknown creation time", process(1, 0, "/opt/app/app"),
         process(2, 1, "/opt/app/helper", 0), false},
        {"a system parent", process(1, 0, "C:\\Tools\\Thing\\explorer.exe"),
         process(2, 1, "C:\\Tools\\Thing\\x.exe", 20), false},
        {"a Unix installation", process(1, 0, "/opt/app/app"),
         process(2, 1, "/opt/app/libexec/helper", 20), true},
    };
    for (const Case& c : cases) {
        const std::vector<ProcessEntry> entries = {c.parent, c.child};
        const ProcessTree tree = build_process_tree(entries, 0, 0);
        const ProcessEntry& root = fold_into_application(tree, entries[1], {});
        EXPECT_EQ(&root == &entries[0], c.folds) << c.what;
    }
}

TEST(ProcessFolding, AParentThatRunsAnotherChosenApplicationIsNotTaken) {
    const std::vector<ProcessEntry> entries = {process(1, 0, "/opt/suite/suite"),
                                               process(2, 1, "/opt/suite/writer", 20),
                                               process(3, 1, "/opt/suite/sheets", 20)};
    const ProcessTree tree = build_process_tree(entries, 0, 0);
    EXPECT_EQ(&fold_into_application(tree, entries[1], {}), &entries[0]);
    EXPECT_EQ(&fold_into_application(tree, entries[1], {{"/opt/suite/sheets", {}, "Sheets"}}),
              &entries[1]);
}

TEST(ProcessFolding, StudioAncestorsStopAtLoopsAndUnknownPids) {
    const std::vector<ProcessEntry> entries = {process(5, 6, "/a"), process(6, 5, "/b")};
    EXPECT_EQ(build_process_tree(entries, 9, 5).studio_ancestors, (std::set<uint32_t>{5, 6, 9}));
    EXPECT_EQ(build_process_tree(entries, 0, 7).studio_ancestors, (std::set<uint32_t>{7}));
}

TEST(ApplicationDisplayName, GenericNamesFallBack) {
    struct Case {
        const char* description;
        const char* name;
        const char* path;
        const char* shown;
    };
    for (const Case& c : {Case{" Chat ", "chat.exe", "/x/chat", "Chat"},
                          Case{"Electron", "Chat.exe", "/x/chat.exe", "Chat"},
                          Case{"", "Application.exe", "C:\\x\\Tool.exe", "Tool"},
                          Case{"", ".exe", "", ".exe"}, Case{"", "app", "", "app"}}) {
        EXPECT_EQ(application_display_name(c.description, c.name, c.path), c.shown) << c.name;
    }
}

TEST(ProcessKinds, StudioAndSystemProcesses) {
    ProcessEntry helper = process(1, 0, "/usr/lib/tandra/tandra-helper");
    EXPECT_TRUE(is_studio_process(helper));
    ProcessEntry packaged = process(1, 0, "/x/y");
    packaged.bundle_id = "org.TandraStudio.App";
    EXPECT_TRUE(is_studio_process(packaged));
    EXPECT_FALSE(is_studio_process(process(1, 0, "/usr/bin/tandrax")));
    EXPECT_TRUE(is_system_process(process(1, 0, "C:\\Windows\\Explorer.EXE")));
    ProcessEntry unnamed_path = process(1, 0, "");
    unnamed_path.name = "svchost.exe";
    EXPECT_TRUE(is_system_process(unnamed_path));
}

std::vector<std::string> names(const std::vector<ListedApplication>& lines) {
    std::vector<std::string> out;
    for (const ListedApplication& line : lines) {
        out.push_back(line.identity.name);
    }
    return out;
}

TEST(ApplicationListing, HelpersFoldIntoTheApplicationTheUserKnows) {
    std::vector<ProcessEntry> entries;
    ProcessEntry browser = process(100, 1, "/opt/browser/browser");
    browser.windowed = true;
    browser.description = "Browser";
    ProcessEntry audio = process(101, 100, "/opt/browser/browser", 20);
    audio.producing_audio = true;
    audio.has_audio = true;
    ProcessEntry explorer = process(200, 1, "C:\\Windows\\explorer.exe");
    explorer.windowed = true;
    explorer.producing_audio = true;
    ProcessEntry editor = process(300, 1, "/usr/bin/editor");
    editor.windowed = true;
    ProcessEntry daemon = process(400, 1, "/usr/bin/daemon");
    ProcessEntry player = process(500, 1, "/usr/bin/player");
    player.has_audio = true;
    player.windowed = true;
    ProcessEntry started = process(600, 42, "/usr/bin/encoder");  // started by the studio
    started.producing_audio = true;
    ProcessEntry unreadable = process(700, 1, "/usr/bin/gone");
    unreadable.key = 0;
    ProcessEntry twin_a = process(800, 1, "/usr/bin/twin");
    ProcessEntry twin_b = process(801, 1, "/usr/bin/twin");
    twin_b.producing_audio = true;
    entries = {browser, audio,   explorer,   editor, daemon,
               player,  started, unreadable, twin_a, twin_b};

    const ApplicationListing listing = list_applications_of(entries, {42, 1});
    EXPECT_EQ(names(listing.applications),
              (std::vector<std::string>{"Browser", "twin", "player", "editor"}));
    EXPECT_EQ(names(listing.background), (std::vector<std::string>{"daemon", "explorer"}));
    const ListedApplication& first = listing.applications[0];
    EXPECT_TRUE(first.producing_audio);
    EXPECT_TRUE(first.has_audio);
    EXPECT_TRUE(first.windowed);
    EXPECT_EQ(first.executable_name, "browser");
    EXPECT_EQ(first.icon, "/opt/browser/browser");
    EXPECT_TRUE(first.running);
    EXPECT_FALSE(first.game);
    EXPECT_TRUE(listing.applications[1].has_audio);  // the OR of both twins
    EXPECT_TRUE(listing.applications[1].producing_audio);
}

class FailingList final : public ProcessList {
  public:
    std::expected<std::vector<ProcessEntry>, Error> list_processes(bool) override {
        return fail("the process snapshot failed");
    }
};

TEST(ApplicationListing, AFailedEnumerationListsNothing) {
    FailingList list;
    auto listing = list_applications(list, {});
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().message, "the process snapshot failed");
}

TEST(ApplicationListing, TimingLines) {
    ApplicationListing listing;
    listing.applications.resize(2);
    listing.background.resize(1);
    EnumerationStats stats{10, 8, 3, 4, 2, 5, 1.25, 2.0, 3.0, 4.0, 5.0, 6.04};
    EXPECT_EQ(
        format_listing_timing(10, 1.25, 0.5, listing, stats),
        "app-audio: listed 10 processes/streams in 1.8 ms (enumerate 1.2, list 0.5): 2 apps, "
        "1 background\n"
        "app-audio: windows 10 processes (8 readable, 3 new): snapshot 1.2 ms, open+path 2.0, "
        "sessions 3.0 (4 on 2 outputs), windows 4.0, descriptions 5.0 (5 read), records "
        "6.0\n");
}

}  // namespace
}  // namespace tandra::audio

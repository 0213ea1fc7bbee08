#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/images/file_watch/file_watch.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

struct TempFolder {
    fs::path root;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tandra-watch-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(root); }
    std::string at(const std::string& name) const { return (root / name).string(); }
};

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct FakeClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    WatchClock clock() {
        return [this] { return now; };
    }
};

TEST(InotifyFileWatch, WritesRenamesAndRemovalsOfListedFilesAreSeenOnce) {
    TempFolder dir;
    const std::string a = dir.at("a.png"), b = dir.at("b.png"), other = dir.at("other.png");
    write(a, "a");
    write(b, "b");
    auto watch = make_inotify_file_watch();
    ASSERT_TRUE(watch) << watch.error().message;
    (*watch)->watch({a, b});
    EXPECT_EQ((*watch)->take_changed(), Paths{});

    write(a, "a2");  // written in place, two events: one change
    write(other, "not listed");
    EXPECT_EQ((*watch)->take_changed(), Paths{a});
    EXPECT_EQ((*watch)->take_changed(), Paths{});

    write(dir.at("b.png.part"), "b2");  // saved beside and renamed over, as editors do
    fs::rename(dir.at("b.png.part"), b);
    fs::remove(a);
    EXPECT_EQ((*watch)->take_changed(), (Paths{a, b}));

    (*watch)->watch({b});  // a file no longer listed is no longer reported
    write(a, "back");
    EXPECT_EQ((*watch)->take_changed(), Paths{});
}

TEST(InotifyFileWatch, AFolderThatAppearsLaterIsWatchedWithinASecondAndItsFilesCountAsChanged) {
    TempFolder dir;
    FakeClock clock;
    const std::string later = dir.at("later/x.png");
    auto watch = make_inotify_file_watch(clock.clock());
    ASSERT_TRUE(watch);
    (*watch)->watch({later});
    EXPECT_EQ((*watch)->take_changed(), Paths{});

    fs::create_directory(dir.at("later"));
    write(later, "x");
    clock.now += std::chrono::milliseconds(999);
    (*watch)->watch({later});
    EXPECT_EQ((*watch)->take_changed(), Paths{});
    clock.now += std::chrono::milliseconds(1);
    (*watch)->watch({later});
    EXPECT_EQ((*watch)->take_changed(), Paths{later});
    write(later, "x2");
    EXPECT_EQ((*watch)->take_changed(), Paths{later});

    // The folder removed and made again: seen going, then watched again once it is back.
    fs::remove_all(dir.at("later"));
    EXPECT_EQ((*watch)->take_changed(), Paths{later});
    fs::create_directory(dir.at("later"));
    clock.now += std::chrono::seconds(1);
    (*watch)->watch({later});
    write(later, "x3");
    EXPECT_EQ((*watch)->take_changed(), Paths{later});
}

TEST(InotifyFileWatch, ChangesTheSystemDroppedCountAsEveryFileChanged) {
    TempFolder dir;
    const std::string a = dir.at("a.png"), b = dir.at("b.png"), c = dir.at("c.png");
    for (const std::string& path : {a, b, c}) {
        write(path, "x");
    }
    auto watch = make_inotify_file_watch();
    ASSERT_TRUE(watch);
    (*watch)->watch({a, b, c});
    // Alternating files so the system can't fold the events together: more than its queue holds.
    const long limit = [] {
        std::ifstream in("/proc/sys/fs/inotify/max_queued_events");
        long n = 16384;
        in >> n;
        return n;
    }();
    for (long i = 0; i <= limit + 2; ++i) {
        ASSERT_EQ(::chmod((i % 2 ? a : b).c_str(), i % 4 < 2 ? 0644 : 0600), 0);
    }
    EXPECT_EQ((*watch)->take_changed(), (Paths{a, b, c}));
}

}  // namespace
}  // namespace tandra::render

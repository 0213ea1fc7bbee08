#include "render/generated/input_overlay/layout_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace tandra::render {
namespace {

namespace fs = std::filesystem;

struct Layout {
    std::string text;
};

// A cache whose reader counts its reads and whose file times are the test's to set.
struct Fixture {
    std::map<std::string, int> reads;
    std::map<std::string, std::optional<int64_t>> times;
    std::map<std::string, OverlayLayoutResult<Layout>> answers;
    OverlayLayoutCache<Layout> cache{[this](const std::string& path) {
                                         ++reads[path];
                                         return answers.at(path);
                                     },
                                     [this](const std::string& path) { return times[path]; }};
};

OverlayLayoutResult<Layout> layout(std::string text) {
    return std::make_shared<const Layout>(Layout{std::move(text)});
}

TEST(OverlayLayoutCache, APathIsLookedAtOnceASecondAndReadAgainOnlyWhenItChanged) {
    Fixture f;
    f.answers["a"] = layout("one");
    f.times["a"] = 100;
    const auto first = f.cache.load("a", 5000);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((*first)->text, "one");

    f.answers["a"] = layout("two");
    f.times["a"] = 200;
    // Within the second, and with the clock stepping back, the kept layout is shared as it is.
    EXPECT_EQ(f.cache.load("a", 5999)->get(), first->get());
    EXPECT_EQ(f.cache.load("a", 10)->get(), first->get());
    EXPECT_EQ(f.reads["a"], 1);
    // A second later the time differs: read again.
    EXPECT_EQ((*f.cache.load("a", 6000))->text, "two");
    EXPECT_EQ(f.reads["a"], 2);
    // Unchanged a second after that: the last look moves, no read.
    EXPECT_EQ((*f.cache.load("a", 7000))->text, "two");
    EXPECT_EQ((*f.cache.load("a", 7999))->text, "two");
    EXPECT_EQ(f.reads["a"], 2);
}

TEST(OverlayLayoutCache, AFailureIsKeptWhileNoTimeCanBeReadForIt) {
    Fixture f;
    f.answers["gone"] = std::unexpected("Preset not found: gone");
    f.times["gone"] = std::nullopt;
    for (int64_t now : {0, 1000, 2500, 60000}) {
        EXPECT_EQ(f.cache.load("gone", now).error(), "Preset not found: gone");
    }
    EXPECT_EQ(f.reads["gone"], 1);
    // The file appears: its time can be read, so the next look reads it.
    f.times["gone"] = 5;
    f.answers["gone"] = layout("here");
    EXPECT_EQ((*f.cache.load("gone", 61000))->text, "here");
    // And it disappears again: a stored time that can no longer be read means a new read.
    f.times["gone"] = std::nullopt;
    f.answers["gone"] = std::unexpected("Preset not found: gone");
    EXPECT_FALSE(f.cache.load("gone", 62000).has_value());
    EXPECT_EQ(f.reads["gone"], 3);
}

TEST(OverlayLayoutCache, RetainForgetsThePathsNoSourceNames) {
    Fixture f;
    f.answers["a"] = layout("a");
    f.answers["b"] = layout("b");
    f.cache.load("a", 0);
    f.cache.load("b", 0);
    f.cache.retain({"b", "c"});
    EXPECT_FALSE(f.cache.holds("a"));
    EXPECT_TRUE(f.cache.holds("b"));
    f.cache.load("a", 10);
    EXPECT_EQ(f.reads["a"], 2);
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "overlay-layouts-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

TEST(OverlayLayoutText, MissingFilesFifosAndFoldersGiveTheirMessages) {
    TempFolder dir;
    const std::string file = (dir.path / "keys.json").string();
    std::ofstream(file) << R"({"elements": []})";
    const std::string fifo = (dir.path / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = (dir.path / "none.json").string();

    EXPECT_EQ(read_overlay_layout_text(file), R"({"elements": []})");
    EXPECT_EQ(read_overlay_layout_text(missing).error(), "Preset not found: " + missing);
    // A FIFO without a writer must not block the render thread.
    EXPECT_EQ(read_overlay_layout_text(fifo).error(),
              "Can't read " + fifo + ": it isn't a regular file");
    EXPECT_EQ(read_overlay_layout_text(dir.path.string()).error(),
              "Can't read " + dir.path.string() + ": it isn't a regular file");
    const std::string big = (dir.path / "big.json").string();
    std::ofstream(big) << std::string(1024 * 1024 + 1, ' ');
    EXPECT_EQ(read_overlay_layout_text(big).error(),
              "Can't read " + big + ": it's larger than 1048576 bytes");
}

TEST(OverlayLayoutText, TheFileTimeFollowsTheFile) {
    TempFolder dir;
    const std::string file = (dir.path / "keys.json").string();
    std::ofstream(file) << "x";
    const timespec times[2] = {{0, UTIME_OMIT}, {1'700'000'000, 250}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(file_modified_ns(file), int64_t{1'700'000'000} * 1'000'000'000 + 250);
    EXPECT_EQ(file_modified_ns((dir.path / "none").string()), std::nullopt);
}

}  // namespace
}  // namespace tandra::render

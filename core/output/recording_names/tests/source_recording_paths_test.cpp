#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "output/recording_names/source_recording_paths.h"

namespace tandra {
namespace {

bool nothing_on_disk(const std::filesystem::path&) { return false; }

std::vector<std::string> named(const std::filesystem::path& main,
                               const std::vector<std::string>& sources) {
    std::vector<std::string> out;
    for (const std::filesystem::path& p : source_recording_paths(main, sources, nothing_on_disk)) {
        out.push_back(p.string());
    }
    return out;
}

TEST(SourceRecordingPaths, NamesFollowTheMainRecordingAndAreUniqueWithCaseIgnored) {
    struct Case {
        std::string main;
        std::vector<std::string> sources;
        std::vector<std::string> paths;
    };
    const std::vector<Case> cases = {
        // On Linux a backslash is part of the name, so the whole text is the last component.
        {R"(D:\rec\show.mkv)", {"Camera", "camera"},
         {R"(D:\rec\show - Camera.mkv)", R"(D:\rec\show - camera (2).mkv)"}},
        {"/rec/show.mkv", {"Camera", "CAMERA", "camera"},
         {"/rec/show - Camera.mkv", "/rec/show - CAMERA (2).mkv", "/rec/show - camera (3).mkv"}},
        {"/rec/show.mkv", {"A/B: C?", "<a|b>*\"c\"\\"}, {"/rec/show - A_B_ C_.mkv",
                                                        "/rec/show - _a_b___c__.mkv"}},
        {"/rec/show.mkv", {"tab\there\x7f", "\xc2\x85next"},
         {"/rec/show - tab_here_.mkv", "/rec/show - _next.mkv"}},
        {"/rec/show.mkv", {"...", "   ", "", " . . "},
         {"/rec/show - Source.mkv", "/rec/show - Source (2).mkv", "/rec/show - Source (3).mkv",
          "/rec/show - Source (4).mkv"}},
        {"/rec/show.mkv", {"  Mic 1. . ", "\u3000Mic 1\u3000"},
         {"/rec/show - Mic 1.mkv", "/rec/show - Mic 1 (2).mkv"}},
        // Upper and lower case beyond ASCII: full lower-casing makes these collide; the sigma
        // before ".mkv" is not at a word's end, so it lowers to the ordinary sigma.
        {"/rec/show.mkv", {"ÉCRAN", "écran", "ΟΔΟΣ", "οδοσ", "İ", "i̇"},
         {"/rec/show - ÉCRAN.mkv", "/rec/show - écran (2).mkv", "/rec/show - ΟΔΟΣ.mkv",
          "/rec/show - οδοσ (2).mkv", "/rec/show - İ.mkv", "/rec/show - i̇ (2).mkv"}},
        // Stems: the part before the last dot, unless the dot leads.
        {"/rec/show.part.mkv", {"a"}, {"/rec/show.part - a.mkv"}},
        {"/rec/.hidden", {"a"}, {"/rec/.hidden - a.mkv"}},
        {"/rec/noext", {"a"}, {"/rec/noext - a.mkv"}},
        // No plain last component: an empty stem, the name appended.
        {"/rec/", {"a"}, {"/rec/ - a.mkv"}},
        {"/rec/..", {"a"}, {"/rec/../ - a.mkv"}},
        {"", {"a"}, {" - a.mkv"}},
        // Invalid UTF-8 in the stem and the name reads as U+FFFD.
        {"/rec/s\xff.mkv", {"b\xfe"}, {"/rec/s\uFFFD - b\uFFFD.mkv"}},
        {"/rec/show.mkv", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(named(c.main, c.sources), c.paths) << c.main;
    }
}

TEST(SourceRecordingPaths, ANameIsCutToItsFirst120CharactersBeforeTrimming) {
    const std::string long_name = std::string(118, 'a') + " .bbb";
    EXPECT_EQ(named("/r/s.mkv", {long_name}),
              std::vector<std::string>{"/r/s - " + std::string(118, 'a') + ".mkv"});
    std::string cyrillic;
    for (int i = 0; i < 130; ++i) {
        cyrillic += "ж";  // two bytes each: the limit counts characters
    }
    std::string first_120;
    for (int i = 0; i < 120; ++i) {
        first_120 += "ж";
    }
    EXPECT_EQ(named("/r/s.mkv", {cyrillic}),
              std::vector<std::string>{"/r/s - " + first_120 + ".mkv"});
}

size_t file_name_bytes(const std::filesystem::path& p) { return p.filename().string().size(); }

TEST(SourceRecordingPaths, AWholeFileNameStaysWithin255BytesCutOnACharacterBoundary) {
    struct Case {
        std::string what;
        std::string stem;
        std::string name_unit;  // repeated 120 times
    };
    const std::vector<Case> cases = {
        {"latin", std::string(200, 's'), "n"},
        {"two-byte Cyrillic", "Запись эфира — " + std::string(100, 'x'), "ж"},
        {"three-byte CJK", "直播录像直播录像直播录像直播录像直播录像直播录像直播录像", "录"},
        {"four-byte emoji", "🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥🎥", "🎙"},
        {"combining Devanagari", "प्रसारण", "क्षि"},
        {"stem alone too long", std::string(300, 'S'), "n"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (int i = 0; i < 120; ++i) {
            name += c.name_unit;
        }
        // The same name three times: the suffix stays visible after the cut.
        const std::vector<std::filesystem::path> paths =
            source_recording_paths("/rec/" + c.stem + ".mkv", std::vector{name, name, name},
                                   nothing_on_disk);
        ASSERT_EQ(paths.size(), 3u) << c.what;
        std::set<std::string> distinct;
        for (size_t i = 0; i < paths.size(); ++i) {
            const std::string file = paths[i].filename().string();
            EXPECT_LE(file_name_bytes(paths[i]), max_file_name_bytes) << c.what;
            EXPECT_TRUE(is_valid_utf8(file)) << c.what;
            const std::string tail = i == 0 ? ".mkv" : " (" + std::to_string(i + 1) + ").mkv";
            EXPECT_TRUE(file.ends_with(tail)) << c.what << ": " << file;
            EXPECT_EQ(paths[i].parent_path(), "/rec") << c.what;
            distinct.insert(file);
        }
        EXPECT_EQ(distinct.size(), 3u) << c.what;
        // Cut as late as the limit allows: one more character would not have fitted.
        EXPECT_GT(file_name_bytes(paths[0]) + 4, max_file_name_bytes) << c.what;
    }
}

// A long main recording name gives way to the source's name: the stem is cut first, and the blank
// a cut leaves is trimmed, so the files still tell their sources apart.
TEST(SourceRecordingPaths, ALongMainStemIsCutBeforeTheSourcesName) {
    const std::string main = "/r/" + std::string(250, 'a') + ".mkv";
    EXPECT_EQ(named(main, {"Camera", "camera", "Screen"}),
              (std::vector<std::string>{"/r/" + std::string(242, 'a') + " - Camera.mkv",
                                        "/r/" + std::string(238, 'a') + " - camera (2).mkv",
                                        "/r/" + std::string(242, 'a') + " - Screen.mkv"}));

    // The stem's cut lands just after a blank, which goes.
    std::string words;
    for (int i = 0; i < 60; ++i) {
        words += "Show ";
    }
    std::string kept;
    for (int i = 0; i < 48; ++i) {
        kept += i == 0 ? "Show" : " Show";
    }
    EXPECT_EQ(named("/r/" + words + ".mkv", {"Speakers"}),
              std::vector<std::string>{"/r/" + kept + " - Speakers.mkv"});

    // A name too long for the rest leaves the stem its first 64 bytes and is cut itself, and the
    // dot and the blank its cut leaves go too.
    std::string name;
    for (int i = 0; i < 60; ++i) {
        name += "录";
    }
    const std::string first_60 = name;
    name += ". ";
    for (int i = 0; i < 58; ++i) {
        name += "录";
    }
    EXPECT_EQ(named(main, {name}),
              std::vector<std::string>{"/r/" + std::string(64, 'a') + " - " + first_60 + ".mkv"});
}

TEST(SourceRecordingPaths, AShortNameIsNotCut) {
    const std::string stem(240, 's');
    EXPECT_EQ(file_name_bytes(source_recording_paths("/r/" + stem + ".mkv",
                                                     std::vector<std::string>{"ab"},
                                                     nothing_on_disk)[0]),
              240u + 3 + 2 + 4);
}

class SourceRecordingPathsOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tandra-recording-names-" + std::to_string(::testing::UnitTest::GetInstance()
                                                                  ->random_seed()) +
                   "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void touch(const std::string& name) { std::ofstream(folder_ / name) << "x"; }

    std::filesystem::path folder_;
};

TEST_F(SourceRecordingPathsOnDisk, AFileAlreadyThereCountsAsTaken) {
    touch("show - Camera.mkv");
    touch("show - Camera (2).mkv");
    touch("show - MIC (3).mkv");
    std::filesystem::create_symlink(folder_ / "gone", folder_ / "show - Link.mkv");
    const std::vector<std::filesystem::path> paths = source_recording_paths(
        folder_ / "show.mkv", std::vector<std::string>{"Camera", "Mic", "mic", "MIC", "Link"});
    const std::vector<std::filesystem::path> expected = {
        folder_ / "show - Camera (3).mkv", folder_ / "show - Mic.mkv",
        folder_ / "show - mic (2).mkv", folder_ / "show - MIC (4).mkv",
        folder_ / "show - Link (2).mkv"};
    EXPECT_EQ(paths, expected);
}

TEST_F(SourceRecordingPathsOnDisk, NothingOnDiskLeavesThePlainNames) {
    EXPECT_EQ(source_recording_paths(folder_ / "show.mkv", std::vector<std::string>{"Camera"}),
              std::vector<std::filesystem::path>{folder_ / "show - Camera.mkv"});
}

}  // namespace
}  // namespace tandra

// The names screenshots and replay clips are saved under, and their save folders.

#include <gtest/gtest.h>

#include <string>

#include "model/text_tokens/shot_file_names.h"

namespace tandra {
namespace {

ShotNameContext context(std::string what = "Game") {
    return ShotNameContext{.date = "2026-12-19",
                           .time = "13-05-09",
                           .what = std::move(what),
                           .title = "Race",
                           .category = "Racing",
                           .random = "k3x9a0zq",
                           .moment = LocalTime{2026, 12, 19, 5, 13, 5, 9}};
}

ShotName pattern(std::string text) {
    return ShotNamePattern{std::move(text)};
}

TEST(ShotFileStem, FillsSanitizesAndTrimsTheName) {
    const std::string letters(200, 'a');
    struct Case {
        ShotName name;
        std::string stem;
    };
    const Case cases[] = {
        {ShotNameDate{}, "Replay 2026-12-19 13-05-09"},
        {ShotNameRandom{}, "Replay k3x9a0zq"},
        {pattern("{title}: {what}"), "Race_ Game"},
        {pattern("{category}-{random}-{date}_{time}"), "Racing-k3x9a0zq-2026-12-19_13-05-09"},
        {pattern("My shot"), "My shot"},
        {pattern("a\tb|c<d>e?f*g\"h\\i/j\x7f" "k\u0085l"), "a_b_c_d_e_f_g_h_i_j_k_l"},
        {pattern(" ..clip.. "), "clip"},
        {pattern(". clip ."), "clip"},
        // Nothing left after the trimming gives the date form.
        {pattern("... ..."), "Replay 2026-12-19 13-05-09"},
        {pattern(""), "Replay 2026-12-19 13-05-09"},
        {pattern(letters), letters.substr(0, 150)},
        {pattern(std::string(149, 'b') + " cut"), std::string(149, 'b')},
        {pattern(std::string(149, 'b') + "\u00e9\u00e9"), std::string(149, 'b') + "\u00e9"},
        // The shared expander sees the pattern after its own tokens are filled.
        {pattern("{date:iso} {{x}}"), "2026-12-19 {x}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shot_file_stem("Replay", c.name, context()), c.stem) << c.stem;
    }
}

TEST(ShotFileName, ScreenshotsNameWhatWasShotUnlessAPatternSaysOtherwise) {
    struct Case {
        ShotName name;
        std::string what;
        std::string file_name;
    };
    const Case cases[] = {
        {ShotNameDate{}, "Program", "Screenshot 2026-12-19 13-05-09 Program"},
        {ShotNameRandom{}, "Cam: left", "Screenshot k3x9a0zq Cam_ left"},
        {ShotNameDate{}, "", "Screenshot 2026-12-19 13-05-09"},
        {ShotNameDate{}, "Cam.", "Screenshot 2026-12-19 13-05-09 Cam"},
        {pattern("{what}"), "Game", "Game"},
        {pattern("shot"), "Game", "shot"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shot_file_name(c.name, context(c.what)), c.file_name) << c.file_name;
    }
}

TEST(ExpandFolderTokens, FillsEachSegmentAndKeepsTheOthersAsWritten) {
    const LocalTime moment{2026, 12, 19, 5, 13, 5, 9};
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\clips\\{date:iso}/x", "C:\\clips\\2026-12-19/x"},
        {"/videos/ Replays. /raw", "/videos/ Replays. /raw"},
        {"/videos/ {date:iso} ../raw", "/videos/2026-12-19 /raw"},
        {"D:/{date:iso}:{time:24h}/", "D:/2026-12-19_13_05/"},
        {"", ""},
    };
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(expand_folder_tokens(folder, moment), expected) << folder;
    }
}

}  // namespace
}  // namespace tandra

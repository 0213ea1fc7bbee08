#include "ffi/plain_answers/iso_recording_names.h"

#include <gtest/gtest.h>

namespace tandra {
namespace {

TEST(IsoRecordingNames, NamesAreCleanedForAnyFileSystem) {
    const std::pair<std::string, std::string> cases[] = {
        {"Cam 1", "Cam 1"},
        {"a/b:c?", "a_b_c_"},
        {" . . ", "Source"},
        {"", "Source"},
        {"Cam.", "Cam"},
        {"Tab\there", "Tab_here"},
        {"\xe3\x80\x80Zo\xc3\xab\xe3\x80\x80", "Zo\xc3\xab"},
        {std::string(200, 'x'), std::string(120, 'x')},
        {std::string(119, 'x') + " tail", std::string(119, 'x')},
    };
    for (const auto& [name, cleaned] : cases) {
        EXPECT_EQ(clean_file_name_part(name), cleaned) << name;
    }
}

TEST(IsoRecordingNames, TakenNamesGetTheNextNumberWithoutRegardToCase) {
    const std::filesystem::path main = "/rec/show.mkv";
    std::set<std::string> taken = taken_paths(main);
    const auto paths = iso_recording_paths(main, recording_stem(main), taken,
                                           {"Cam 1", "Desktop", "Cam", "Cam", "cam"});
    const std::vector<std::string> expected = {
        "/rec/show - Cam 1.mkv", "/rec/show - Desktop.mkv", "/rec/show - Cam.mkv",
        "/rec/show - Cam (2).mkv", "/rec/show - cam (3).mkv"};
    EXPECT_EQ(paths_as_text(paths), expected);
}

TEST(IsoRecordingNames, TheStemIsTheNameWithoutItsLastExtension) {
    EXPECT_EQ(recording_stem("/rec/show.mkv"), "show");
    EXPECT_EQ(recording_stem("/rec/show.final.mkv"), "show.final");
    EXPECT_EQ(recording_stem("/rec/show"), "show");
    EXPECT_EQ(recording_stem("/rec/.hidden"), ".hidden");
    std::set<std::string> taken = taken_paths("/rec/show");
    EXPECT_EQ(paths_as_text(iso_recording_paths("/rec/show", "show", taken, {"A"})),
              std::vector<std::string>{"/rec/show - A.mkv"});
    EXPECT_EQ(paths_as_text({"/rec/\xff.png"}), std::vector<std::string>{"/rec/\xef\xbf\xbd.png"});
}

}  // namespace
}  // namespace tandra

#include "render/sources/playlists/playlist_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "json/text_reader.h"

namespace tandra::render {
namespace {

class PlaylistFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tandra-playlist-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        for (const char* name : {"b.MP4", "a.mkv", "notes.txt", "c.flac"}) {
            std::ofstream(folder / name) << "x";
        }
        std::filesystem::create_directory(folder / "inner.mp4");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    PropertyBag with_files(const std::string& json, std::optional<std::string> file = {}) {
        PropertyBag props;
        props.values.emplace("files", Value{PropertyOpaque{*json::parse_json_value(json)}});
        if (file) {
            props.values.emplace("file", Value{PropertyPath{*file}});
        }
        return props;
    }

    std::filesystem::path folder;
    FolderListings listings{false};
};

TEST_F(PlaylistFilesTest, AFolderInTheListGivesItsMediaFilesAndAFileStaysAsWritten) {
    const std::string dir = folder.string();
    const PropertyBag props = with_files(R"(["/media/intro.mov", {"value": ")" + dir +
                                         R"("}, {"value": "/x.mp4", "hidden": true}])");
    // The worker lists the folder; until then it adds nothing.
    EXPECT_EQ(source_files(props, listings), (std::vector<std::string>{"/media/intro.mov"}));
    listings.list_pending();
    EXPECT_EQ(
        source_files(props, listings),
        (std::vector<std::string>{"/media/intro.mov", (folder / "a.mkv").string(),
                                  (folder / "b.MP4").string(), (folder / "c.flac").string()}));
}

TEST_F(PlaylistFilesTest, WithoutAUsableListTheSingleFileElseNothing) {
    struct Case {
        const char* name;
        PropertyBag props;
        std::vector<std::string> files;
    };
    PropertyBag plain;
    plain.values.emplace("file", Value{PropertyPath{folder.string()}});
    PropertyBag text_file;
    text_file.values.emplace("file", Value{PropertyText{"/a.mp4"}});
    const Case cases[] = {
        {"only hidden entries",
         with_files(R"([{"value": "/x.mp4", "hidden": true}, ""])", "/one.mp4"),
         {"/one.mp4"}},
        {"a lone file is not expanded", plain, {folder.string()}},
        {"a file that is text, not a path", text_file, {}},
        {"a list that is no array", with_files(R"({"value": "/x.mp4"})"), {}},
        {"nothing", PropertyBag{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source_files(c.props, listings), c.files) << c.name;
    }
}

}  // namespace
}  // namespace tandra::render

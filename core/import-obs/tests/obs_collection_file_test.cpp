// Finding OBS's collection file by the collection folder's name: slugs compared, the full name
// before the one without its "-" number, and only ".json" files.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "import-obs/disk/obs_collection_file.h"

namespace tandra {
namespace {

class ScenesFolder {
  public:
    ScenesFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tandra-obs-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScenesFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    void add(const std::string& file_name) const { std::ofstream(path_ / file_name) << "{}"; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

TEST(ObsCollectionSlug, KeepsSlugCharactersAndJoinsEveryOtherRunIntoOneHyphen) {
    struct Case {
        const char* file_name;
        const char* slug;
    };
    const Case cases[] = {
        {"My Show.json", "my-show"},
        {"My  Show.json", "my-show"},
        {"my--show.json", "my--show"},
        {"Caf\u00e9 Live!.json", "caf-live-"},
        {"\u00c9T\u00c9.json", "-t-"},  // lower-cased first, then still beyond a-z
        {"a.b.json", "a-b"},
        {".json", "-json"},  // a leading dot starts no extension
        {"snake_case", "snake_case"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(obs_collection_slug(c.file_name), c.slug) << c.file_name;
    }
}

TEST(FindObsCollectionFile, TriesTheFullNameFirstThenWithoutItsNumber) {
    struct Case {
        std::vector<std::string> files;
        const char* name;
        std::optional<std::string> found;
    };
    const std::vector<Case> cases = {
        {{"My Show.json", "my-show-3.json"}, "my-show-3", "my-show-3.json"},
        {{"My Show.json"}, "my-show-3", "My Show.json"},
        {{"a-1.json"}, "a-1-2", "a-1.json"},
        // The name is compared as it is: capitals and spaces never match a slug.
        {{"My Show.json"}, "My Show", std::nullopt},
        {{"my-show.json.bak", "my-show.txt", "my-show.JSON"}, "my-show", std::nullopt},
        {{"my-show.json"}, "my-showx-3", std::nullopt},
        {{"show.json"}, "-3", std::nullopt},
    };
    for (const Case& c : cases) {
        ScenesFolder folder;
        for (const std::string& file : c.files) {
            folder.add(file);
        }
        std::optional<std::filesystem::path> found =
            find_obs_collection_file(c.name, folder.path());
        if (c.found) {
            ASSERT_TRUE(found) << c.name;
            EXPECT_EQ(*found, folder.path() / *c.found) << c.name;
        } else {
            EXPECT_FALSE(found) << c.name << " found " << found->string();
        }
    }
}

TEST(FindObsCollectionFile, AFolderThatCannotBeReadFindsNothing) {
    ScenesFolder folder;
    EXPECT_FALSE(find_obs_collection_file("show", folder.path() / "missing"));
    folder.add("show.json");
    EXPECT_FALSE(find_obs_collection_file("show", folder.path() / "show.json"));  // a file
}

TEST(ObsScenesFolder, APPDATAFirstElseTheXdgConfigurationFolder) {
    struct Case {
        const char* appdata;
        const char* xdg;
        const char* home;
        std::optional<std::string_view> folder;
    };
    for (const Case& c : {
             Case{"/win/Roaming", "/x", "/h", "/win/Roaming/obs-studio/basic/scenes"},
             Case{"", "/x/config", "/h", "/x/config/obs-studio/basic/scenes"},
             Case{nullptr, "/x/config", "/h", "/x/config/obs-studio/basic/scenes"},
             Case{nullptr, "relative/config", "/h", "/h/.config/obs-studio/basic/scenes"},
             Case{nullptr, "", "/h", "/h/.config/obs-studio/basic/scenes"},
             Case{nullptr, nullptr, "/h", "/h/.config/obs-studio/basic/scenes"},
             Case{nullptr, nullptr, "", std::nullopt},
             Case{nullptr, nullptr, nullptr, std::nullopt},
         }) {
        const std::optional<std::filesystem::path> folder =
            obs_scenes_folder(c.appdata, c.xdg, c.home);
        ASSERT_EQ(folder.has_value(), c.folder.has_value()) << (c.xdg ? c.xdg : "null");
        if (folder) {
            EXPECT_EQ(folder->string(), *c.folder);
        }
    }
}

}  // namespace
}  // namespace tandra

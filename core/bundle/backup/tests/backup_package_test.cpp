// A backup of a data folder restored into another that already holds things: nothing there is
// overwritten, taken names get the next number, the settings come back without secrets, and a
// disk without room for the files is told so before anything is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "bundle/backup/backup_package.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/collection_storage.h"
#include "model/state/model_state.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> tree_of(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = bytes_of(entry.path());
        }
    }
    return files;
}

class Backups : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tandra-backup-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        data_ = root_ / "data";
        other_ = root_ / "other";
        for (const char* name : {"show", "news"}) {
            ASSERT_TRUE(write_collection(data_ / "collections" / name, new_collection(1280, 720, 30, "Intro")));
        }
        fs::create_directories(data_ / "themes" / "dusk");
        std::ofstream(data_ / "themes" / "dusk" / "theme.json") << "dusk theme";
        std::ofstream(data_ / "stream-info.json") << R"({"title":"Friday"})";
        // The machine the backup goes to already has a "show" collection and its own dusk theme.
        ASSERT_TRUE(write_collection(other_ / "collections" / "show", new_collection(1920, 1080, 60, "Mine")));
        fs::create_directories(other_ / "themes" / "dusk");
        std::ofstream(other_ / "themes" / "dusk" / "theme.json") << "my own dusk";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path made() {
        BackupRequest request;
        request.data_folder = data_;
        request.settings = {{"video/fps", json::Value(60)},
                            {"account/user", json::Value("me")},
                            {"obs/streamKey", json::Value("live_x")},
                            {"destinations/whip", json::Value(R"([{"id":"w","token":"t","url":"u"}])")}};
        auto summary = make_backup(request, root_ / "all.tandrabackup", "Tandra Studio backup");
        EXPECT_TRUE(summary) << package_error_text(summary.error());
        if (summary) {
            EXPECT_EQ(summary->collections, (std::vector<std::string>{"news", "show"}));
            EXPECT_EQ(summary->themes, 1u);
        }
        return root_ / "all.tandrabackup";
    }

    fs::path root_;
    fs::path data_;
    fs::path other_;
};

TEST_F(Backups, ARestoreBesideExistingCollectionsOverwritesNothing) {
    const fs::path backup = made();
    const auto before = tree_of(other_);
    auto restored = restore_backup(backup, other_);
    ASSERT_TRUE(restored) << package_error_text(restored.error());
    for (const auto& [path, bytes] : before) {
        EXPECT_EQ(bytes_of(other_ / path), bytes) << path;
    }
    ASSERT_EQ(restored->collections.size(), 2u);
    EXPECT_EQ(restored->collections[1],
              (std::pair<std::string, fs::path>{"show", other_ / "collections" / "show-2"}));
    EXPECT_EQ(load_collection_state(other_ / "collections" / "show-2")->scenes.begin()->second->name.text(), "Intro");
    EXPECT_EQ(bytes_of(other_ / "stream-info.json"), R"({"title":"Friday"})");
    EXPECT_EQ(restored->themes, 0u);
    EXPECT_EQ(restored->notes,
              (std::vector<std::string>{"\"show\" was already here, so the backup's copy is \"show-2\"",
                                        "themes/dusk/theme.json was already here and was kept as it is"}));
    EXPECT_EQ(json::to_compact_text(restored->settings),
              R"({"destinations/whip":"[{\"id\":\"w\",\"url\":\"u\"}]","video/fps":60})");
}

TEST_F(Backups, ADiskWithoutRoomIsToldSoBeforeAnythingIsWritten) {
    const fs::path backup = made();
    const auto before = tree_of(other_);
    auto refused = restore_backup(backup, other_, [](const fs::path&) { return std::optional<uint64_t>(100); });
    ASSERT_FALSE(refused);
    EXPECT_TRUE(package_error_text(refused.error()).starts_with("There isn't room to restore this backup: it needs "))
        << package_error_text(refused.error());
    EXPECT_TRUE(package_error_text(refused.error()).ends_with(" and the disk has 100 bytes free."));
    EXPECT_EQ(tree_of(other_), before);
    EXPECT_TRUE(free_space_at(other_ / "not" / "made" / "yet").has_value());
}

}  // namespace
}  // namespace tandra::bundle

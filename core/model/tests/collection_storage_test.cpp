// The collection folder on disk: safe writes with a backup, autosave pruning, and opening that
// falls back to the backup and the newest readable autosave.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/collection_file.h"
#include "model/collection_storage.h"
#include "tests/model_fixtures.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;

class CollectionStorage : public ::testing::Test {
  protected:
    CollectionStorage() {
        root = fs::temp_directory_path() /
               ("tandra-storage-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        folder = root / "My collection";
    }
    ~CollectionStorage() override { fs::remove_all(root); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void put(const fs::path& path, std::string_view text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string scene_name(const ModelState& state) {
        return std::string(state.scenes.begin()->second->name.text());
    }
    fs::path main() const { return folder / "collection.json"; }

    fs::path root;
    fs::path folder;
};

TEST_F(CollectionStorage, WritingCreatesTheFolderAndKeepsThePreviousFileAsTheBackup) {
    ASSERT_TRUE(write_collection(folder, new_collection(1920, 1080, 60, "First")));
    EXPECT_FALSE(fs::exists(folder / "collection.json.bak"));
    const std::string first = read(main());
    ASSERT_TRUE(write_collection(folder, new_collection(1920, 1080, 60, "Second")));

    EXPECT_EQ(read(folder / "collection.json.bak"), first);
    EXPECT_EQ(scene_name(*parse_collection(read(main()))), "Second");
    EXPECT_FALSE(fs::exists(folder / "collection.json.tmp"));
    EXPECT_FALSE(fs::exists(folder / "collection.json.bak.tmp"));
}

TEST_F(CollectionStorage, AFailedWriteLeavesTheMainFileAsItWas) {
    ASSERT_TRUE(write_collection(folder, new_collection(1920, 1080, 60, "First")));
    const std::string first = read(main());
    fs::create_directories(folder / "collection.json.tmp" / "in the way");
    auto written = write_collection(folder, new_collection(1920, 1080, 60, "Second"));
    ASSERT_FALSE(written);
    EXPECT_EQ(collection_file_error_text(written.error()).substr(0, 5), "i/o: ");
    EXPECT_EQ(read(main()), first);
}

TEST_F(CollectionStorage, OpeningFallsBackFromADamagedFileToTheBackup) {
    ASSERT_TRUE(write_collection(folder, new_collection(1920, 1080, 60, "Good")));
    fs::rename(main(), folder / "collection.json.bak");
    {
        auto loaded = load_collection(folder);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->recovered_from, RecoverySource(recovery_sources::Backup{}));
        EXPECT_FALSE(loaded->corrupt);
    }
    put(main(), "not json");
    auto loaded = load_collection(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(scene_name(loaded->state), "Good");
    ASSERT_TRUE(loaded->corrupt);
    EXPECT_EQ(loaded->corrupt->error, "not a valid collection: expected ident at line 1 column 2");
    ASSERT_TRUE(loaded->corrupt->moved_to);
    EXPECT_EQ(loaded->corrupt->moved_to->filename().string().substr(0, 24),
              "collection.json.corrupt-");
    EXPECT_EQ(read(*loaded->corrupt->moved_to), "not json");
    EXPECT_FALSE(fs::exists(main()));
}

TEST_F(CollectionStorage, ANewerFileIsNeitherMovedNorReplacedByTheBackup) {
    ASSERT_TRUE(write_collection(folder, new_collection(1920, 1080, 60, "Old")));
    fs::copy_file(main(), folder / "collection.json.bak");
    const std::string newer = R"({"schema": "tandra.collection", "schema_version": 2})";
    put(main(), newer);
    auto loaded = load_collection(folder);
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(std::holds_alternative<collection_file_errors::Newer>(loaded.error()));
    EXPECT_EQ(read(main()), newer);
}

TEST_F(CollectionStorage, ADamagedFileWithNothingToFallBackToIsReportedThenNotFound) {
    put(main(), "{}");
    auto first = load_collection(folder);
    ASSERT_FALSE(first);
    EXPECT_EQ(collection_file_error_text(first.error()),
              "not a valid collection: missing tandra.collection schema tag");
    auto again = load_collection(folder);
    ASSERT_FALSE(again);
    EXPECT_EQ(collection_file_error_text(again.error()),
              "no collection found in " + folder.string());
}

TEST_F(CollectionStorage, AutosavesKeepTheNewestTenAndAnyJsonFileCounts) {
    const std::string text = *serialize_collection(new_collection(1920, 1080, 60, "Old"), "");
    for (int i = 0; i < 12; ++i) {
        put(folder / "autosave" / ("collection-10000000" + std::to_string(10 + i) + ".json"),
            text);
    }
    put(folder / "autosave" / "notes.json", *serialize_collection(
                                                new_collection(1920, 1080, 60, "Stray"), ""));
    put(folder / "autosave" / ".json", text);
    put(folder / "autosave" / "readme.txt", text);

    auto written = write_autosave(folder, new_collection(1920, 1080, 60, "Now"));
    ASSERT_TRUE(written);
    const auto kept = list_autosaves(folder / "autosave");
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.back().filename(), "notes.json");
    EXPECT_NE(std::find(kept.begin(), kept.end(), *written), kept.end());
    EXPECT_EQ(kept.front().filename(), "collection-1000000014.json");

    auto loaded = load_collection(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(scene_name(loaded->state), "Stray");
    EXPECT_EQ(loaded->recovered_from,
              RecoverySource(recovery_sources::Autosave{folder / "autosave" / "notes.json"}));
}

TEST_F(CollectionStorage, TwoAutosavesInOneSecondLeaveOneFile) {
    auto first = write_autosave(folder, new_collection(1920, 1080, 60, "A"));
    auto second = write_autosave(folder, new_collection(1920, 1080, 60, "B"));
    ASSERT_TRUE(first && second);
    if (*first == *second) {
        EXPECT_EQ(list_autosaves(folder / "autosave").size(), 1u);
    }
}

}  // namespace
}  // namespace tandra

// The collection folder on disk: safe writes with a backup, autosave pruning, and opening that
// falls back to the backup and the newest readable autosave.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/state/tests/model_fixtures.h"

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

// Stand-ins for the system calls of a save: the call named by `failing`, at its `nth` use (from
// 1), fails with EIO; every other call is the system's.
struct FailingCalls {
    static inline std::string failing;
    static inline int nth = 0;
    static inline int seen = 0;

    static bool fails(const char* call) {
        if (failing != call) {
            return false;
        }
        if (++seen != nth) {
            return false;
        }
        errno = EIO;
        return true;
    }
    static ssize_t write(int fd, const void* data, size_t size) {
        return fails("write") ? -1 : ::write(fd, data, size);
    }
    static int fsync(int fd) { return fails("fsync") ? -1 : ::fsync(fd); }
    static int rename(const char* from, const char* to) {
        return fails("rename") ? -1 : ::rename(from, to);
    }
    static int link(const char* from, const char* to) {
        return fails("link") ? -1 : ::link(from, to);
    }
    static constexpr StorageCalls calls{write, fsync, rename, link};
};

TEST_F(CollectionStorage, AFailedStepOfASaveKeepsThePreviousFile) {
    struct Case {
        const char* call;
        int nth;
        const char* main_after;  // the scene the main file then holds
        bool saved;
    };
    const Case cases[] = {
        {"write", 1, "First", false},
        {"fsync", 1, "First", false},   // the new file's own flush
        {"rename", 1, "First", false},  // the backup's
        {"fsync", 2, "First", false},   // the folder, after the backup
        {"rename", 2, "First", false},  // the new file over the old
        {"fsync", 3, "Second", false},  // the folder, after the new file: in place, not yet sure
        {"link", 1, "Second", true},    // the backup is then a flushed copy
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        ASSERT_TRUE(write_collection(folder, new_collection(1920, 1080, 60, "First")));
        const std::string first = read(main());
        FailingCalls::failing = c.call;
        FailingCalls::nth = c.nth;
        FailingCalls::seen = 0;
        auto written =
            write_collection(folder, new_collection(1920, 1080, 60, "Second"), FailingCalls::calls);
        FailingCalls::failing.clear();
        EXPECT_EQ(written.has_value(), c.saved) << c.call << " " << c.nth;
        if (!written) {
            EXPECT_EQ(collection_file_error_text(written.error()),
                      "i/o: " + std::error_code(EIO, std::generic_category()).message())
                << c.call << " " << c.nth;
        }
        EXPECT_EQ(scene_name(*parse_collection(read(main()))), c.main_after)
            << c.call << " " << c.nth;
        if (c.saved) {
            EXPECT_EQ(read(folder / "collection.json.bak"), first);
        }
    }
}

// Source and scene with one id: the file would be refused on the next open, so it is not written.
TEST_F(CollectionStorage, AStateThatWouldNotReadBackIsNotSaved) {
    ASSERT_TRUE(write_collection(folder, new_collection(1920, 1080, 60, "First")));
    const std::string first = read(main());
    ModelState state = new_collection(1920, 1080, 60, "Second");
    const Uuid camera = add_source(state, "Camera");
    Scene twin = *state.scenes.begin()->second;
    twin.id = camera;
    state.scenes = std::move(state.scenes).set(camera, share(std::move(twin)));
    state.scene_order = std::move(state.scene_order).push_back(camera);

    auto written = write_collection(folder, state);
    ASSERT_FALSE(written);
    EXPECT_EQ(collection_file_error_text(written.error()).substr(0, 48),
              "not a valid collection: it would not read back: ");
    EXPECT_EQ(read(main()), first);
    EXPECT_FALSE(fs::exists(folder / "collection.json.tmp"));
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

// The file moved aside stays the folder's answer: a new collection is never saved over it.
TEST_F(CollectionStorage, ADamagedFileWithNothingToFallBackToIsReportedOnEveryOpen) {
    put(main(), "{}");
    for (int open = 0; open < 2; ++open) {
        auto loaded = load_collection(folder);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(collection_file_error_text(loaded.error()),
                  "not a valid collection: missing tandra.collection schema tag")
            << "open " << open;
    }
    EXPECT_FALSE(fs::exists(main()));
}

TEST_F(CollectionStorage, AFolderWithOnlyUnreadableCopiesIsNotEmpty) {
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"collection.json.bak", "{"},
        {"autosave/collection-1000000010.json", R"({"schema":"other"})"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        put(folder / c.file, c.text);
        auto loaded = load_collection(folder);
        ASSERT_FALSE(loaded) << c.file;
        EXPECT_TRUE(std::holds_alternative<collection_file_errors::Invalid>(loaded.error()))
            << c.file << ": " << collection_file_error_text(loaded.error());
        EXPECT_EQ(read(folder / c.file), c.text);
    }
}

// Only content that does not read is damage; a file the system can't read stays put.
TEST_F(CollectionStorage, AMainFileThatCannotBeReadStaysWhereItIs) {
    ASSERT_TRUE(write_collection(folder, new_collection(1920, 1080, 60, "First")));
    ASSERT_TRUE(write_collection(folder, new_collection(1920, 1080, 60, "Second")));
    fs::remove(main());
    fs::create_directories(main());  // reading it fails with EISDIR
    auto loaded = load_collection(folder);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(collection_file_error_text(loaded.error()).substr(0, 5), "i/o: ");
    EXPECT_TRUE(fs::is_directory(main()));
    EXPECT_TRUE(fs::exists(folder / "collection.json.bak"));
}

TEST_F(CollectionStorage, AutosavesAreNumberedFilesAndOnlyThisSessionsOwnArePruned) {
    const std::string text = *serialize_collection(new_collection(1920, 1080, 60, "Old"), "");
    std::vector<fs::path> written_here;
    for (int i = 0; i < 12; ++i) {
        const fs::path path =
            folder / "autosave" / ("collection-10000000" + std::to_string(10 + i) + ".json");
        put(path, text);
        if (i >= 2) {
            written_here.push_back(path);  // as if this session wrote the last ten
        }
    }
    put(folder / "autosave" / "collection-9.json", text);
    const std::string stray =
        *serialize_collection(new_collection(1920, 1080, 60, "Stray"), "");
    for (const char* name : {"notes.json", ".json", "collection-.json", "collection-1a.json",
                             "collection-1000000099.json.bak"}) {
        put(folder / "autosave" / name, stray);
    }

    auto written = write_autosave(folder, new_collection(1920, 1080, 60, "Now"), written_here);
    ASSERT_TRUE(written);
    EXPECT_EQ(written_here.size(), 10u);
    EXPECT_EQ(written_here.back(), *written);
    EXPECT_FALSE(fs::exists(folder / "autosave" / "collection-1000000012.json"));

    const auto kept = list_autosaves(folder / "autosave");
    ASSERT_EQ(kept.size(), 13u);  // two of an earlier session, "collection-9", ten of this one
    EXPECT_EQ(kept.front().filename(), "collection-9.json");
    EXPECT_EQ(kept[1].filename(), "collection-1000000010.json");
    EXPECT_EQ(kept.back(), *written);

    fs::remove(*written);
    auto loaded = load_collection(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(scene_name(loaded->state), "Old");
    EXPECT_EQ(loaded->recovered_from,
              RecoverySource(recovery_sources::Autosave{folder / "autosave" /
                                                        "collection-1000000021.json"}));
}

TEST_F(CollectionStorage, TwoAutosavesInOneSecondLeaveOneFile) {
    std::vector<fs::path> written_here;
    auto first = write_autosave(folder, new_collection(1920, 1080, 60, "A"), written_here);
    auto second = write_autosave(folder, new_collection(1920, 1080, 60, "B"), written_here);
    ASSERT_TRUE(first && second);
    if (*first == *second) {
        EXPECT_EQ(list_autosaves(folder / "autosave").size(), 1u);
        EXPECT_EQ(written_here.size(), 1u);
    }
}

}  // namespace
}  // namespace tandra

// Importing an OBS collection file into a new folder: the file is read whole only when it is a
// file of a collection's size, nothing is written unless the conversion succeeded, and the
// written collection loads back as it was made.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "import-obs/collection_import_file.h"
#include "model/collection/collection_storage.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

class Workspace {
  public:
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "tandra-obs-import-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~Workspace() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

constexpr std::string_view show = R"({"name":"Show","current_program_scene":"Talk",
    "sources":[
      {"id":"scene","name":"Intro","uuid":"11111111-1111-4111-8111-111111111111"},
      {"id":"scene","name":"Talk","uuid":"33333333-3333-4333-8333-333333333333"},
      {"id":"zz_plugin","name":"Odd","settings":{"stream_key":"k"}},
      {"id":"zz_plugin","name":"odd"}]})";

TEST(ObsCollectionFileImport, TheWrittenFolderLoadsBackAsImported) {
    Workspace space;
    const fs::path source = space.write("Show.json", std::string(show));
    const fs::path folder = space.path() / "collections" / "Show";
    std::expected<ObsImportDone, std::string> done = import_obs_collection_file(source, folder);
    ASSERT_TRUE(done.has_value()) << done.error();
    EXPECT_EQ(done->name, "Show");
    EXPECT_EQ(done->attention, (ObsAttention{.renamed = 1, .placeholders = 2}));
    EXPECT_EQ(done->summary,
              "1 name was adjusted (OBS names are case-sensitive; your OBS apps still use the "
              "original name). 2 layers are plugin sources Studio doesn't have yet (kept as "
              "placeholders).");
    EXPECT_TRUE(done->report.starts_with("Imported \"Show\" (1920 \u00d7 1080)\n  2 scenes, 0 "
                                         "layers\n"))
        << done->report;

    std::expected<ModelState, CollectionFileError> loaded = load_collection_state(folder);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->scenes.size(), 2u);
    EXPECT_EQ(loaded->sources.size(), 2u);
    EXPECT_EQ(uuid_text(*loaded->program.find(loaded->canvases.begin()->first)),
              "33333333-3333-4333-8333-333333333333");
    // The file given is read and never changed.
    std::ifstream again(source);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), show);
}

TEST(ObsCollectionFileImport, FailuresAnswerTheirTextAndWriteNothing) {
    Workspace space;
    const fs::path not_json = space.write("bad.json", "{\"sources\": [");
    const fs::path large = space.path() / "large.json";
    {
        std::ofstream(large) << "[]";
        fs::resize_file(large, largest_obs_collection_file + 1);  // sparse: takes no room
    }
    const fs::path at_limit = space.path() / "limit.json";
    {
        std::ofstream(at_limit) << "[]";
        fs::resize_file(at_limit, largest_obs_collection_file);
    }
    const fs::path missing = space.path() / "missing.json";
    const fs::path pipe = space.path() / "pipe.json";
    mkfifo(pipe.c_str(), 0600);  // would wait for a writer if it were opened to be read
    struct Case {
        fs::path source;
        std::string error_start;
    };
    for (const Case& c : {
             Case{not_json, "not an OBS scene collection: "},
             Case{large, "can't read " + large.string() +
                             ": larger than 64 MiB, too large for a scene collection"},
             Case{missing, "can't read " + missing.string() + ": No such file or directory"},
             Case{space.path(), "can't read " + space.path().string() + ": not a file"},
             Case{pipe, "can't read " + pipe.string() + ": not a file"},
             // Under the cap, the zero bytes after the value are no JSON.
             Case{at_limit, "not an OBS scene collection: "},
         }) {
        const fs::path folder = space.path() / "new";
        std::expected<ObsImportDone, std::string> done = import_obs_collection_file(c.source, folder);
        ASSERT_FALSE(done.has_value()) << c.source;
        EXPECT_TRUE(done.error().starts_with(c.error_start)) << done.error();
        EXPECT_FALSE(fs::exists(folder)) << c.source;
    }
}

TEST(ObsCollectionFileImport, OnlyRegularFilesAreFound) {
    Workspace space;
    const fs::path file = space.write("logo.png", "x");
    fs::create_symlink(file, space.path() / "link.png");
    fs::create_directory(space.path() / "folder.png");
    mkfifo((space.path() / "pipe.png").c_str(), 0600);
    EXPECT_EQ(locate_regular_file(file.string()), file.string());
    EXPECT_EQ(locate_regular_file((space.path() / "link.png").string()),
              (space.path() / "link.png").string());
    for (const fs::path& other : {space.path() / "folder.png", space.path() / "pipe.png",
                                  space.path() / "none.png", fs::path()}) {
        EXPECT_EQ(locate_regular_file(other.string()), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace tandra

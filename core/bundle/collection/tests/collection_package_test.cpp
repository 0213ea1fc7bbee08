// A collection written as a package and unpacked again into a new folder: the same scenes and
// sources, each media file byte-equal in the new folder's media with its path rewritten, a second
// import beside the first, imports running at once each filling a folder of its own, and nothing
// left behind by an import that fails or that the disk has no room for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bundle/collection/collection_package.h"
#include "bundle/package/tests/package_fixtures.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/state/model_state.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The path property "file" of the source named `name`.
std::string file_of(const ModelState& state, std::string_view name) {
    for (const auto& [id, source] : state.sources) {
        if (source->name.text() == name) {
            auto props = json::to_document(source->props).value();
            return *props.find("values")->find("file")->find("v")->if_string();
        }
    }
    return {};
}

class CollectionPackages : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tandra-collection-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "files");
        picture_ = root_ / "files" / "logo.png";
        clip_ = root_ / "files" / "intro.mp4";
        std::ofstream(picture_, std::ios::binary) << std::string("\x89PNG picture", 12);
        std::ofstream(clip_, std::ios::binary) << std::string(5000, 'm');
        source_folder_ = root_ / "show";
        fs::create_directories(source_folder_);
        // A real collection on disk: the new collection's own scene and canvas, two sources that
        // name files of this computer.
        auto document = json::parse_json_value(
                            serialize_collection(new_collection(1920, 1080, 30, "Opening")).value())
                            .value();
        json::Array& sources = *document.if_object()->find("sources")->second.if_array();
        sources.push_back(source("6a0d3a66-2f44-4f36-9c51-2e1c7e0b8a11", "Logo", picture_));
        sources.push_back(source("6a0d3a66-2f44-4f36-9c51-2e1c7e0b8a12", "Intro", clip_));
        std::ofstream(source_folder_ / "collection.json") << json::to_pretty_text(document);
        state_ = load_collection_state(source_folder_).value();
    }
    void TearDown() override { fs::remove_all(root_); }

    static json::Value source(const char* id, const char* name, const fs::path& file) {
        return json::parse_json_value(
                   std::string(R"({"id":")") + id + R"(","name":")" + name +
                   R"(","type_id":"tandra.media","type_version":1,"audio":null,)"
                   R"("props":{"values":{"file":{"t":"path","v":")" + file.string() + R"("}}}})")
            .value();
    }

    fs::path root_;
    fs::path picture_;
    fs::path clip_;
    fs::path source_folder_;
    ModelState state_;
};

TEST_F(CollectionPackages, ARoundTripGivesTheSameCollectionWithItsMediaBesideIt) {
    const fs::path package = root_ / "show.tandrascenes";
    auto exported = export_collection_package(state_, package, {.name = "Friday Show"});
    ASSERT_TRUE(exported) << package_error_text(exported.error());
    EXPECT_EQ(exported->scenes, 1u);
    EXPECT_EQ(exported->sources, 2u);
    EXPECT_EQ(exported->media_files, 2u);
    EXPECT_EQ(exported->media_bytes, 5012u);
    EXPECT_EQ(exported->bytes, fs::file_size(package));

    const fs::path collections = root_ / "collections";
    auto imported = import_collection_package(package, {.collections_folder = collections});
    ASSERT_TRUE(imported) << package_error_text(imported.error());
    EXPECT_EQ(imported->dir, collections / "friday-show");
    EXPECT_EQ(imported->name, "friday-show");
    EXPECT_EQ(imported->files, 2u);

    const ModelState opened = load_collection_state(imported->dir).value();
    ASSERT_EQ(opened.scenes.size(), 1u);
    EXPECT_EQ(opened.scenes.begin()->second->name.text(), "Opening");
    for (const auto& [name, original] : {std::pair{"Logo", picture_}, std::pair{"Intro", clip_}}) {
        const fs::path unpacked = file_of(opened, name);
        EXPECT_EQ(unpacked.parent_path(), imported->dir / "media") << name;
        EXPECT_EQ(bytes_of(unpacked), bytes_of(original)) << name;
    }

    auto again = import_collection_package(package, {.collections_folder = collections});
    ASSERT_TRUE(again) << package_error_text(again.error());
    EXPECT_EQ(again->dir, collections / "friday-show-2");
    EXPECT_TRUE(fs::exists(imported->dir / "collection.json"));
}

TEST_F(CollectionPackages, ANewerCollectionIsRefusedAndLeavesNoFolder) {
    auto document = json::parse_json_value(serialize_collection(state_).value()).value();
    document.if_object()->insert_or_assign("schema_version", json::Value(2));
    const std::vector<testing::FixtureEntry> files{{"collection.json", json::to_pretty_text(document)}};
    const fs::path package = root_ / "newer.tandrascenes";
    std::ofstream(package, std::ios::binary) << testing::package_bytes("tandra.scenes", files);
    const fs::path collections = root_ / "collections";
    auto imported = import_collection_package(package, {.collections_folder = collections});
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().fault, PackageFault::too_new) << package_error_text(imported.error());
    EXPECT_EQ(imported.error().format, 2u);
    EXPECT_TRUE(fs::is_empty(collections));
}

TEST_F(CollectionPackages, UnpackingOntoAFolderThatExistsTouchesNothing) {
    const fs::path package = root_ / "show.tandrascenes";
    ASSERT_TRUE(export_collection_package(state_, package, {.name = "Show"}));
    auto opened = open_package(package, PackageType::scenes).value();
    auto document = read_json_entry(opened, "collection.json").value();
    auto unpacked = unpack_collection(opened, document, source_folder_, source_folder_ / "media", false);
    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error().fault, PackageFault::exists);
    EXPECT_FALSE(fs::exists(source_folder_ / "media"));
    EXPECT_TRUE(fs::exists(source_folder_ / "collection.json"));
}


TEST_F(CollectionPackages, ImportsAtOnceEachFillAFolderOfTheirOwnAndFailuresTakeBackOnlyTheirs) {
    const fs::path package = root_ / "show.tandrascenes";
    ASSERT_TRUE(export_collection_package(state_, package, {.name = "Show"}));
    auto document = json::parse_json_value(serialize_collection(state_).value()).value();
    document.if_object()->insert_or_assign("schema_version", json::Value(2));
    const fs::path newer = root_ / "newer.tandrascenes";
    std::ofstream(newer, std::ios::binary) << testing::package_bytes(
        "tandra.scenes", {{"collection.json", json::to_pretty_text(document)}});

    // Eight good imports and four failing ones, all wanting the same folder name.
    const fs::path collections = root_ / "collections";
    constexpr size_t good = 8;
    constexpr size_t failing = 4;
    std::vector<std::expected<CollectionImport, PackageError>> results(
        good + failing, std::unexpected(package_fault(PackageFault::message, "not run")));
    std::vector<std::thread> imports;
    for (size_t i = 0; i < results.size(); ++i) {
        imports.emplace_back([&, i] {
            results[i] = import_collection_package(
                i < good ? package : newer, {.collections_folder = collections, .name = "Show"});
        });
    }
    for (std::thread& running : imports) {
        running.join();
    }
    std::set<fs::path> folders;
    for (size_t i = 0; i < results.size(); ++i) {
        if (i >= good) {
            ASSERT_FALSE(results[i]) << i;
            EXPECT_EQ(results[i].error().fault, PackageFault::too_new)
                << package_error_text(results[i].error());
            continue;
        }
        ASSERT_TRUE(results[i]) << package_error_text(results[i].error());
        folders.insert(results[i]->dir);
        const ModelState opened = load_collection_state(results[i]->dir).value();
        EXPECT_EQ(opened.scenes.size(), 1u) << results[i]->dir;
        EXPECT_EQ(opened.sources.size(), state_.sources.size()) << results[i]->dir;
        EXPECT_EQ(bytes_of(file_of(opened, "Intro")), bytes_of(clip_)) << results[i]->dir;
        EXPECT_EQ(fs::path(file_of(opened, "Intro")).parent_path(), results[i]->dir / "media");
    }
    EXPECT_EQ(folders.size(), good);
    std::set<fs::path> on_disk;
    for (const fs::directory_entry& entry : fs::directory_iterator(collections)) {
        on_disk.insert(entry.path());
    }
    EXPECT_EQ(on_disk, folders);
}

TEST_F(CollectionPackages, APackageLargerThanTheFreeSpaceIsRefusedBeforeAnythingIsWritten) {
    const fs::path package = root_ / "show.tandrascenes";
    ASSERT_TRUE(export_collection_package(state_, package, {.name = "Show"}));
    const fs::path collections = root_ / "collections";
    fs::path asked;
    auto refused = import_collection_package(
        package, {.collections_folder = collections, .free_space = [&](const fs::path& folder) {
                      asked = folder;
                      return std::optional<uint64_t>(5000);
                  }});
    ASSERT_FALSE(refused);
    EXPECT_EQ(asked, collections);
    EXPECT_TRUE(package_error_text(refused.error())
                    .starts_with("There isn't room to import this collection: it needs "))
        << package_error_text(refused.error());
    EXPECT_TRUE(package_error_text(refused.error()).ends_with(" and the disk has 5 KB free."))
        << package_error_text(refused.error());
    EXPECT_TRUE(fs::is_empty(collections));

    // Room for every listed byte is enough.
    auto fits = import_collection_package(
        package, {.collections_folder = collections,
                  .free_space = [](const fs::path&) { return std::optional<uint64_t>(1 << 20); }});
    EXPECT_TRUE(fits) << package_error_text(fits.error());
}

}  // namespace
}  // namespace tandra::bundle

// Restoring media on import, from packages the export itself wrote: each entry once per folder,
// free names beside other files, identical files reused, planted links neither followed nor
// replaced, and a failed import taken back whole.

#include "bundle/media/media_restorer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "bundle/media/media_collector.h"
#include "json/write.h"
#include "media_files.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;
using testing::collection_of;
using testing::read_bytes;
using testing::ScratchFolder;
using testing::source_with_list;
using testing::source_with_paths;
using testing::texts_of;

const std::string owner_a = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string owner_b = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Every file and folder under `folder`, relative, sorted; links marked with " ->".
std::vector<std::string> tree_of(const fs::path& folder) {
    std::vector<std::string> out;
    if (!fs::exists(folder)) {
        return out;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            name += " ->";
        } else if (entry.is_directory()) {
            name += "/";
        }
        out.push_back(name);
    }
    std::ranges::sort(out);
    return out;
}

class MediaRestoring : public ::testing::Test {
protected:
    // Packs the document's media as an export does and opens the package as an import does.
    OpenedPackage exported(json::Value& document) {
        const fs::path path = scratch_.path() / ("export-" + std::to_string(++exports_) + ".tscenes");
        auto writer = PackageWriter::create(path, PackageType::scenes, "1.0.0").value();
        MediaCollector collector(writer, false);
        EXPECT_TRUE(walk_collection_media(document, collector.visitor()));
        writer.add_bytes("collection.json", json::to_compact_text(document)).value();
        PackageInfo info;
        info.name = "Show";
        info.left_out = collector.left_out_records();
        info.folders = collector.folders();
        writer.finish(info).value();
        return open_package(path, PackageType::scenes).value();
    }
    std::string disk(std::string_view name, std::string_view bytes) {
        return scratch_.write(fs::path("disk") / name, bytes).string();
    }

    ScratchFolder scratch_{"restore"};
    const fs::path media_ = scratch_.path() / "home" / "media";
    const fs::path base_ = scratch_.path() / "home" / "collections" / "show";
    int exports_ = 0;
};

TEST_F(MediaRestoring, EachEntryIsWrittenOncePerFolder) {
    const std::string clip = disk("clip.webm", "clip bytes");
    json::Value document = collection_of({source_with_paths("A", {clip, clip}),
                                          source_with_paths("B", {clip}, owner_a),
                                          source_with_paths("C", {clip}, owner_b),
                                          source_with_paths("D", {clip}, "not-an-id")});
    OpenedPackage package = exported(document);
    MediaRestorer restorer(package, media_, base_, false);
    ASSERT_TRUE(walk_collection_media(document, restorer.visitor()));

    const std::string in_media = (media_ / "clip.webm").string();
    EXPECT_EQ(texts_of(document, 0), (std::vector<std::string>{in_media, in_media}));
    EXPECT_EQ(texts_of(document, 1),
              (std::vector<std::string>{(base_ / "libraries" / owner_a / "clip.webm").string()}));
    EXPECT_EQ(texts_of(document, 2),
              (std::vector<std::string>{(base_ / "libraries" / owner_b / "clip.webm").string()}));
    EXPECT_EQ(texts_of(document, 3), (std::vector<std::string>{in_media}));
    EXPECT_EQ(read_bytes(in_media), "clip bytes");
    EXPECT_EQ(restorer.files_written(), 3u);
    EXPECT_EQ(restorer.bytes_written(), 30u);
    EXPECT_TRUE(restorer.warnings().empty());
}

TEST_F(MediaRestoring, OtherFilesInTheWayGetFreeNamesAndIdenticalOnesAreReused) {
    struct Case {
        std::string what;
        std::vector<std::pair<std::string, std::string>> present;  // name, content ("->": a link)
        std::string expected;  // the file the entry ends up in
        uint64_t written;
    };
    const Case cases[] = {
        {"nothing there", {}, "intro.mp4", 1},
        {"the same content", {{"intro.mp4", "intro"}}, "intro.mp4", 0},
        {"other content", {{"intro.mp4", "other"}}, "intro (2).mp4", 1},
        {"two others", {{"intro.mp4", "x"}, {"intro (2).mp4", "y"}}, "intro (3).mp4", 1},
        {"a folder of that name", {{"intro.mp4/", ""}}, "intro (2).mp4", 1},
        {"a planted link to a file of the same content", {{"intro.mp4", "->"}}, "intro (2).mp4", 1},
        {"a planted link to nowhere", {{"intro.mp4", "->gone"}}, "intro (2).mp4", 1},
    };
    const std::string intro = disk("intro.mp4", "intro");
    const fs::path elsewhere = scratch_.path() / "elsewhere.mp4";
    for (const Case& c : cases) {
        fs::remove_all(media_);
        fs::create_directories(media_);
        std::ofstream(elsewhere) << "intro";
        for (const auto& [name, content] : c.present) {
            if (name.ends_with('/')) {
                fs::create_directories(media_ / name);
            } else if (content == "->") {
                fs::create_symlink(elsewhere, media_ / name);
            } else if (content == "->gone") {
                fs::create_symlink(scratch_.path() / "gone.mp4", media_ / name);
            } else {
                std::ofstream(media_ / name) << content;
            }
        }
        json::Value document = collection_of({source_with_paths("Intro", {intro})});
        OpenedPackage package = exported(document);
        MediaRestorer restorer(package, media_, base_, false);
        ASSERT_TRUE(walk_collection_media(document, restorer.visitor())) << c.what;
        EXPECT_EQ(texts_of(document, 0), (std::vector<std::string>{(media_ / c.expected).string()}))
            << c.what;
        EXPECT_EQ(read_bytes(media_ / c.expected), "intro") << c.what;
        EXPECT_EQ(restorer.files_written(), c.written) << c.what;
        for (const auto& [name, content] : c.present) {
            if (!name.ends_with('/') && !content.starts_with("->")) {
                EXPECT_EQ(read_bytes(media_ / name), content) << c.what;
            }
        }
        // Nothing written through a link: its target is as it was, and no file appeared where
        // the dangling link pointed.
        EXPECT_EQ(read_bytes(elsewhere), "intro") << c.what;
        EXPECT_FALSE(fs::exists(scratch_.path() / "gone.mp4")) << c.what;
    }
}

TEST_F(MediaRestoring, FolderEntriesMissingFilesAndOutsidePaths) {
    disk("shots/b.png", "b");
    disk("shots/a.png", "a");
    const std::string shots = (scratch_.path() / "disk" / "shots").string();
    const std::string gone = (scratch_.path() / "disk" / "gone" / "old.mov").string();
    json::Value document = collection_of({source_with_list("Wall", {shots}),
                                          source_with_paths("Old", {gone}),
                                          source_with_paths("Owned", {gone}, owner_a)});
    OpenedPackage package = exported(document);
    // As a document from another computer may still name: a path of its own.
    testing::sources_of(document)[1] = source_with_paths("Old", {"C:\\Users\\me\\far.mov"});
    fs::create_directories(media_ / "shots");

    json::Value kept_document = document;
    MediaRestorer restorer(package, media_, base_, false);
    ASSERT_TRUE(walk_collection_media(document, restorer.visitor()));
    EXPECT_EQ(texts_of(document, 0), (std::vector<std::string>{(media_ / "shots (2)").string()}));
    EXPECT_EQ(tree_of(media_), (std::vector<std::string>{"shots (2)/", "shots (2)/a.png",
                                                         "shots (2)/b.png", "shots/"}));
    EXPECT_EQ(texts_of(document, 1), (std::vector<std::string>{(media_ / "far.mov").string()}));
    EXPECT_EQ(texts_of(document, 2),
              (std::vector<std::string>{(base_ / "libraries" / owner_a / "old.mov").string()}));
    EXPECT_EQ(restorer.warnings(),
              (std::vector<std::string>{
                  "Old pointed outside the file (far.mov); it was left unset as a missing file"}));
    EXPECT_EQ(restorer.files_written(), 2u);

    MediaRestorer keeping(package, scratch_.path() / "second", base_, true);
    ASSERT_TRUE(walk_collection_media(kept_document, keeping.visitor()));
    EXPECT_EQ(texts_of(kept_document, 1), (std::vector<std::string>{"C:\\Users\\me\\far.mov"}));
    EXPECT_TRUE(keeping.warnings().empty());
}

TEST_F(MediaRestoring, ReferencesThePackageLacksFailWithTheirTexts) {
    const std::string clip = disk("clip.webm", "clip");
    json::Value document = collection_of({source_with_paths("A", {clip})});
    OpenedPackage package = exported(document);
    const std::pair<std::string, std::string> cases[] = {
        {"folders/9", "folders/9 isn't described in the manifest"},
        {"media/0123456789abcdef/none.png", "media/0123456789abcdef/none.png isn't in this file"},
    };
    for (const auto& [reference, text] : cases) {
        MediaRestorer restorer(package, media_, base_, false);
        json::Value broken = collection_of({source_with_paths("A", {reference})});
        auto walked = walk_collection_media(broken, restorer.visitor());
        ASSERT_FALSE(walked) << reference;
        EXPECT_EQ(package_error_text(walked.error()), text);
    }
}

TEST_F(MediaRestoring, UndoingRemovesWhatTheImportMadeAndNothingElse) {
    const std::string clip = disk("clip.webm", "clip");
    const std::string other = disk("other.png", "other");
    disk("shots/s.png", "s");
    const std::string shots = (scratch_.path() / "disk" / "shots").string();
    json::Value document = collection_of({source_with_paths("A", {clip, other}),
                                          source_with_paths("B", {clip}, owner_a),
                                          source_with_list("C", {shots})});
    OpenedPackage package = exported(document);
    fs::create_directories(media_);
    std::ofstream(media_ / "other.png") << "other";  // reused, so never removed
    std::ofstream(media_ / "mine.txt") << "mine";
    const fs::path home_before = scratch_.path() / "home";
    const std::vector<std::string> before = tree_of(home_before);

    MediaRestorer restorer(package, media_, base_, false);
    // The import fails after the walk, at a reference the package lacks.
    testing::sources_of(document).push_back(source_with_paths("D", {"media/x/none.png"}));
    ASSERT_FALSE(walk_collection_media(document, restorer.visitor()));
    EXPECT_EQ(restorer.files_written(), 3u);
    EXPECT_NE(tree_of(home_before), before);
    restorer.undo_restore();
    EXPECT_EQ(tree_of(home_before), before);
    EXPECT_EQ(read_bytes(media_ / "other.png"), "other");
    EXPECT_TRUE(restorer.created_files().empty() && restorer.created_folders().empty());
}

}  // namespace
}  // namespace tandra::bundle

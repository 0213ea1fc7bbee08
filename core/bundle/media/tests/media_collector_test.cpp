// Gathering media for export through the real package writer: each file packed once, folders
// numbered, the left-out files listed once per place.

#include "bundle/media/media_collector.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bundle/package/opened_package.h"
#include "media_files.h"

namespace tandra::bundle {

void PrintTo(const LeftOutFile& file, std::ostream* out) {
    *out << "{" << file.label << ", " << file.name << ", " << static_cast<int>(file.reason) << "}";
}

namespace {

using testing::collection_of;
using testing::ScratchFolder;
using testing::source_with_list;
using testing::source_with_paths;
using testing::texts_of;

class MediaCollecting : public ::testing::Test {
protected:
    MediaCollecting()
        : writer_(PackageWriter::create(scratch_.path() / "out.tscenes", PackageType::scenes,
                                        "1.0.0")
                      .value()) {}

    std::string file(std::string_view name, std::string_view bytes) {
        return scratch_.write(std::filesystem::path("disk") / name, bytes).string();
    }
    std::string missing(std::string_view name) {
        return (scratch_.path() / "disk" / "gone" / name).string();
    }
    // The names of the entries written, the manifest excepted.
    std::vector<std::string> entries_written(const MediaCollector& collector) {
        writer_.add_bytes("collection.json", "{}").value();
        PackageInfo info;
        info.name = "Test";
        info.left_out = collector.left_out_records();
        info.folders = collector.folders();
        const WrittenPackage written = writer_.finish(info).value();
        std::vector<std::string> names;
        for (const Entry& entry : written.manifest.contents) {
            names.push_back(entry.path);
        }
        return names;
    }

    ScratchFolder scratch_{"collect"};
    PackageWriter writer_;
};

TEST_F(MediaCollecting, AFileUsedTwiceIsPackedOnceAndAMissingOneListedAtEachPlace) {
    const std::string clip = file("clip.webm", "clip");
    const std::string gone = missing("intro.mp4");
    json::Value document = collection_of(
        {source_with_paths("Camera", {clip, gone}), source_with_list("Slides", {gone, gone})},
        json::Object{{"type", "stinger"}, {"path", clip}});
    MediaCollector collector(writer_, false);
    ASSERT_TRUE(walk_collection_media(document, collector.visitor()));

    const std::string entry = *document.find("transition")->find("path")->if_string();
    EXPECT_TRUE(entry.starts_with("media/") && entry.ends_with("/clip.webm")) << entry;
    EXPECT_EQ(texts_of(document, 0), (std::vector<std::string>{entry, "missing/intro.mp4"}));
    EXPECT_EQ(texts_of(document, 1),
              (std::vector<std::string>{"missing/intro.mp4", "missing/intro.mp4"}));
    EXPECT_EQ(collector.left_out(),
              (std::vector<LeftOutFile>{{"Camera", "intro.mp4", LeftOutReason::missing},
                                        {"Slides (list)", "intro.mp4", LeftOutReason::missing}}));
    EXPECT_EQ(entries_written(collector), (std::vector<std::string>{entry, "collection.json"}));
}

TEST_F(MediaCollecting, AListedFolderBecomesANumberedFolderEntry) {
    file("shots/b.png", "b");
    file("shots/A.png", "A");
    file("shots/c.png", "c");
    file("shots/.hidden.png", "h");
    file("shots/deeper/d.png", "d");
    std::filesystem::create_symlink(scratch_.path() / "disk" / "shots" / "nowhere.png",
                                    scratch_.path() / "disk" / "shots" / "dangling.png");
    file("others/x.png", "x");
    const std::string shots = (scratch_.path() / "disk" / "shots").string();
    const std::string others = (scratch_.path() / "disk" / "others").string();
    const std::string empty = (scratch_.path() / "disk" / "empty").string();
    std::filesystem::create_directories(empty);
    const std::string single = (scratch_.path() / "disk" / "single").string();
    std::filesystem::create_directories(single);
    const std::string linked = (scratch_.path() / "disk" / "linked").string();
    std::filesystem::create_directory_symlink(others, linked);

    json::Value document = collection_of({source_with_list("Wall", {shots, others, shots, empty, linked}),
                                          source_with_paths("Still", {single, shots})});
    MediaCollector collector(writer_, true);
    ASSERT_TRUE(walk_collection_media(document, collector.visitor()));

    EXPECT_EQ(texts_of(document, 0), (std::vector<std::string>{"folders/1", "folders/2", "folders/1",
                                                               "folders/3", linked}));
    // A folder named by a path property is no list: it is left out as the packer leaves out a
    // folder, and keeps its path in a backup; a path met before keeps what it became.
    EXPECT_EQ(texts_of(document, 1), (std::vector<std::string>{single, "folders/1"}));
    ASSERT_EQ(collector.folders().size(), 3u);
    const MediaFolder& first = collector.folders().at("folders/1");
    EXPECT_EQ(first.name, "shots");
    std::vector<std::string> names;
    for (const FolderFile& f : first.files) {
        names.push_back(f.name);
        EXPECT_TRUE(f.media.starts_with("media/") && f.media.ends_with("/" + f.name)) << f.media;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A.png", "b.png", "c.png"}));
    EXPECT_EQ(collector.folders().at("folders/2").files.size(), 1u);
    EXPECT_EQ(collector.folders().at("folders/3"), (MediaFolder{"empty", {}}));
    EXPECT_EQ(collector.left_out(),
              (std::vector<LeftOutFile>{{"Wall (list)", "linked", LeftOutReason::missing},
                                        {"Still", "single", LeftOutReason::missing}}));
    EXPECT_EQ(entries_written(collector).size(), 4u + 1u);
}

TEST_F(MediaCollecting, LeftOutPathsAndLabelsFollowTheExport) {
    const std::string gone = missing("intro.mp4");
    struct Case {
        bool keep_paths;
        std::string prefix;
        std::string text;
        std::string label;
    };
    const Case cases[] = {
        {false, "", "missing/intro.mp4", "Camera"},
        {true, "Main: ", gone, "Main: Camera"},
    };
    for (const Case& c : cases) {
        auto writer = PackageWriter::create(scratch_.path() / "case.tbackup", PackageType::backup, "1.0.0");
        ASSERT_TRUE(writer);
        MediaCollector collector(*writer, c.keep_paths);
        collector.set_label_prefix(c.prefix);
        json::Value document = collection_of({source_with_paths("Camera", {gone})});
        ASSERT_TRUE(walk_collection_media(document, collector.visitor()));
        EXPECT_EQ(texts_of(document, 0), (std::vector<std::string>{c.text}));
        EXPECT_EQ(collector.left_out_records(),
                  (std::vector<LeftOut>{{c.label, "intro.mp4", LeftOutReason::missing}}));
    }
}

}  // namespace
}  // namespace tandra::bundle

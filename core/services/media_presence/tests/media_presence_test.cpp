// The media probe's decisions over a collection, with the file system and FFmpeg stood in for by
// tables, then with real files written by FFmpeg.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include "media/test_media/test_media.h"
#include "services/media_presence/media_presence.h"

namespace tandra {
namespace {

Uuid id(uint8_t n) {
    Uuid made;
    made.bytes[0] = n;
    return made;
}

Source media(uint8_t n, std::vector<std::string> files, AudioPresence presence = {},
             std::string type = "tandra.media") {
    Source made;
    made.id = id(n);
    made.type_id = std::move(type);
    made.name = *parse_name("Media " + std::to_string(n));
    made.audio_presence = std::move(presence);
    if (files.size() == 1) {
        made.props.values.emplace("file", Value(PropertyPath{files[0]}));
    } else if (!files.empty()) {
        json::Array entries;
        for (const std::string& file : files) {
            entries.emplace_back(file);
        }
        made.props.values.emplace("files", Value(PropertyOpaque{json::Value(std::move(entries))}));
    }
    return made;
}

// What each name is: "dir", "link", "silent", "sound", "broken"; others don't exist. Every probe
// is counted.
struct FakeFiles {
    std::map<std::string, std::string> kinds;
    std::vector<std::string> probed;

    MediaPresenceProbes probes() {
        return {[this](const std::string& path) {
                    auto kind = kinds.find(path);
                    return kind != kinds.end() && kind->second != "dir" && kind->second != "link";
                },
                [this](const std::string& path) -> std::optional<FileSound> {
                    probed.push_back(path);
                    const std::string& kind = kinds.at(path);
                    if (kind == "broken") {
                        return std::nullopt;
                    }
                    return FileSound{kind == "sound", "video only, " + path};
                }};
    }
};

ModelState collection(std::vector<Source> sources) {
    ModelState state;
    for (Source& source : sources) {
        const Uuid key = source.id;
        state.sources = std::move(state.sources).set(key, share(std::move(source)));
    }
    return state;
}

std::vector<std::string> numbered(const std::string& stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(stem + std::to_string(i));
    }
    return names;
}

TEST(MediaPresence, EachListIsDecidedByItsFirstFortyFilesWithFoldersAndLinksPassedOver) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::optional<AudioPresence> presence;
        size_t probes;
    };
    const AudioPresence present{audio_presences::Present{}};
    auto silent = [](std::string detail) {
        return AudioPresence{audio_presences::DetectedSilent{std::move(detail)}};
    };
    std::vector<std::string> folders_first = numbered("dir", 45);
    folders_first.push_back("sound");
    std::vector<std::string> forty_one_silent = numbered("silent", 41);
    forty_one_silent.push_back("sound");
    const Case cases[] = {
        {"one file with sound", {"sound"}, present, 1},
        {"one silent file", {"silent0"}, silent("video only, silent0"), 1},
        {"three silent, then sound: the description is dropped",
         {"silent0", "silent1", "silent2", "sound"}, present, 4},
        {"every file broken: nothing", {"broken", "broken"}, std::nullopt, 2},
        {"a broken file counts, a later silent one describes", {"broken", "silent1"},
         silent("video only, silent1"), 2},
        {"missing files and links are passed over", {"missing", "link", "silent2"},
         silent("video only, silent2"), 1},
        {"45 folders use up no probe", folders_first, present, 1},
        {"the 42nd file is never probed", forty_one_silent, silent("video only, silent0"), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFiles files;
        for (const std::string& name : c.files) {
            files.kinds[name] = name.starts_with("dir")      ? "dir"
                                : name.starts_with("silent") ? "silent"
                                : name == "missing"          ? "none"
                                                             : name;
        }
        files.kinds.erase("missing");
        EXPECT_EQ(probe_file_list(c.files, files.probes()), c.presence);
        EXPECT_EQ(files.probed.size(), c.probes);
    }
}

TEST(MediaPresence, AScanProbesEachUnknownMediaListOncePerSource) {
    FakeFiles files;
    files.kinds = {{"sound", "sound"}, {"silent", "silent"}, {"broken", "broken"}};
    MediaPresenceScan scan;
    ModelState state = collection({
        media(1, {"sound"}),
        media(2, {"sound"}),  // the same list: probed for this source too
        media(3, {"silent"}, AudioPresence{audio_presences::MarkedSilent{}}),
        media(4, {"silent"}, AudioPresence{audio_presences::Present{}}),
        media(5, {"sound"}, {}, "tandra.camera"),
        media(6, {"broken"}),
        media(7, {}),
    });
    const std::vector<commands::SetAudioPresence> first = scan.scan(state, files.probes());
    EXPECT_EQ(first, (std::vector<commands::SetAudioPresence>{
                         {id(1), AudioPresence{audio_presences::Present{}}},
                         {id(2), AudioPresence{audio_presences::Present{}}}}));
    EXPECT_EQ(files.probed, (std::vector<std::string>{"sound", "sound", "broken"}));
    // Nothing is probed again, whether a list gave an answer or not...
    files.probed.clear();
    EXPECT_TRUE(scan.scan(state, files.probes()).empty());
    EXPECT_TRUE(files.probed.empty());
    // ...until a list changes.
    state = collection({media(6, {"broken", "silent"})});
    EXPECT_EQ(scan.scan(state, files.probes()),
              (std::vector<commands::SetAudioPresence>{
                  {id(6), AudioPresence{audio_presences::DetectedSilent{"video only, silent"}}}}));
}

TEST(MediaPresence, RealFilesAreToldApartByTheirSoundStreams) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("tandra-media-presence-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "a folder");
    write_test_media(folder / "with sound.mkv");
    write_test_media(folder / "picture only.mkv", TestMediaShape{.sound = false});
    std::filesystem::create_symlink(folder / "with sound.mkv", folder / "link.mkv");
    const std::string base = folder.string() + "/";
    struct Case {
        std::vector<std::string> files;
        std::optional<AudioPresence> presence;
    };
    const Case cases[] = {
        {{base + "with sound.mkv"}, AudioPresence{audio_presences::Present{}}},
        {{base + "a folder", base + "picture only.mkv"},
         AudioPresence{audio_presences::DetectedSilent{"video only, 64\u00D748 MPEG4"}}},
        {{base + "link.mkv", base + "not there.mkv"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front());
        EXPECT_EQ(probe_file_list(c.files, system_media_presence_probes()), c.presence);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra

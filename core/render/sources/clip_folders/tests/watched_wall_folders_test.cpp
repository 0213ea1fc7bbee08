// The wall driver over real folders: a wall lists its folder through the shared watcher, so the
// clips in it become the wall's clips, a clip written later joins once it has settled, and a
// folder that cannot be read is written to the log once.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"
#include "render/sources/clip_folders/watched_wall_folders.h"
#include "render/sources/clip_walls/update_clip_walls.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using clip_walls::ClipWalls;
using clip_walls::ClipWallServices;

const Uuid wall_id{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

// A listing that never lists anything: what a wall would see without the watchers.
class NothingListed final : public clip_walls::FolderListing {
  public:
    clip_walls::ListingRead read() const override {
        return {std::nullopt, std::make_shared<const std::vector<clip_walls::ListedFile>>(), 1};
    }
};

class StillMedia final : public clip_walls::WallMedia {
  public:
    std::optional<double> frame_time_at(double seconds) override {
        return std::floor(seconds * 30) / 30;
    }
};

ModelState with_wall(const std::string& folder) {
    PropertyBag bag;
    bag.values.insert_or_assign("folder", Value(PropertyPath{folder}));
    bag.values.insert_or_assign("tiling", Value(PropertyText{"grid"}));
    bag.values.insert_or_assign("rows", Value(int64_t{1}));
    bag.values.insert_or_assign("cols", Value(int64_t{2}));
    bag.values.insert_or_assign("gap", Value(0.0));
    bag.values.insert_or_assign("drift_speed", Value(0.0));
    bag.values.insert_or_assign("proxies", Value(false));
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Source wall;
    wall.id = wall_id;
    wall.name = *parse_name("Wall");
    wall.type_id = "tandra.clip_wall";
    wall.props = std::move(bag);
    state.sources.insert_or_assign(wall_id, std::make_shared<const Source>(std::move(wall)));
    return state;
}

class WatchedWallFolders : public testing::Test {
  protected:
    std::string pattern = (fs::temp_directory_path() / "tandra-wall-folders-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    std::vector<std::string> log;
    ClipWalls walls;
    clip_walls::WallFrameTime time{1'700'000'000'000, 1000s};

    void TearDown() override { fs::remove_all(dir); }

    ClipWallServices services() {
        ClipWallServices s;
        s.folder_listing = [](const std::string&) { return std::make_shared<NothingListed>(); };
        s.proxy_for = [](const std::string&, uint32_t, const std::array<double, 4>&) {
            return clip_walls::PlayTarget{clip_walls::PlayPending{}};
        };
        s.open = [](const std::string&, bool) -> clip_walls::OpenedClip {
            return std::make_shared<StillMedia>();
        };
        s.decode_sound = [](const std::string&) { return std::vector<float>(); };
        s.upload_frame = [](const Uuid&, const std::string&, clip_walls::WallMedia&, double) {};
        s.push_audio = [](const Uuid&, std::vector<float>) {};
        s.log = [this](std::string_view line) { log.emplace_back(line); };
        return with_watched_wall_folders(std::move(s));
    }

    // A clip last written a minute ago (settled at once) or now.
    std::string clip(const std::string& name, bool old = true) {
        const fs::path path = dir / name;
        std::ofstream(path) << "clip bytes";
        if (old) {
            fs::last_write_time(path, fs::file_time_type::clock::now() - 60s);
        }
        return path.string();
    }

    // Frames until `done` holds or 30 s have gone (the watcher reads the folder every 1.5 s).
    template <typename Done>
    bool run_until(const ModelState& state, const ClipWallServices& s, Done done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            clip_walls::update_clip_walls(walls, state, {wall_id}, time, s);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
            time.now_ms += 20;
            time.monotonic += 20ms;
        }
        return false;
    }

    std::vector<std::string> clips() const {
        const auto at = walls.table.find(wall_id);
        return at == walls.table.end() ? std::vector<std::string>{} : at->second.clips;
    }
};

TEST_F(WatchedWallFolders, TheFoldersClipsBecomeTheWallsAndANewClipJoinsOnceSettled) {
    const std::string a = clip("a.mp4");
    const std::string b = clip("b.MOV");
    std::ofstream(dir / "notes.txt") << "not a clip";
    const ClipWallServices s = services();
    const ModelState state = with_wall(dir.string());
    EXPECT_TRUE(run_until(state, s, [&] { return !clips().empty(); }));
    EXPECT_EQ(clips(), (std::vector<std::string>{a, b}));

    const std::string c = clip("c.mkv");
    EXPECT_TRUE(run_until(state, s, [&] { return clips().size() == 3; }));
    EXPECT_EQ(clips(), (std::vector<std::string>{a, b, c}));
    EXPECT_TRUE(log.empty());
}

TEST_F(WatchedWallFolders, AFolderThatCannotBeReadIsWrittenToTheLogOnce) {
    const std::string missing = (dir / "gone").string();
    const ClipWallServices s = services();
    const ModelState state = with_wall(missing);
    EXPECT_TRUE(run_until(state, s, [&] { return !log.empty(); }));
    for (int i = 0; i < 5; ++i) {
        clip_walls::update_clip_walls(walls, state, {wall_id}, time, s);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"[clip-wall] \"Wall\": can't read " + missing +
                                             " (No such file or directory)\n"}));
    EXPECT_TRUE(clips().empty());
}

}  // namespace
}  // namespace tandra::render

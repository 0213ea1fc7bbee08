#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "json/text_reader.h"
#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"
#include "render/sources/clip_walls/update_clip_walls.h"
#include "testing/poll_until.h"

namespace tandra::render::clip_walls {
namespace {

using namespace std::chrono_literals;

class FakeListing : public FolderListing {
  public:
    explicit FakeListing(std::vector<std::string> paths, std::optional<std::string> error = {})
        : error_(std::move(error)) {
        auto files = std::make_shared<std::vector<ListedFile>>();
        for (std::string& path : paths) {
            files->push_back({std::move(path), std::nullopt});
        }
        files_ = std::move(files);
    }
    ListingRead read() const override { return {error_, files_, 1}; }

  private:
    std::optional<std::string> error_;
    std::shared_ptr<const std::vector<ListedFile>> files_;
};

class FakeMedia : public WallMedia {
  public:
    std::optional<double> frame_time_at(double seconds) override {
        return std::floor(seconds * 30) / 30;
    }
};

// Records what the driver asks of the system; every answer is made up here.
struct World {
    std::map<std::string, std::vector<std::string>> folders;
    std::map<std::string, std::string> folder_errors;
    PlayTarget proxy_answer = PlayPending{};
    std::vector<std::string> listed;
    std::vector<std::string> proxy_asks;
    std::vector<std::string> uploads;
    std::vector<std::vector<float>> audio;
    std::vector<std::string> log;
    std::shared_ptr<std::mutex> opened_lock = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
    // While held, opens wait on their worker thread: what a frame sees before any open ended.
    struct OpenGate {
        std::mutex lock;
        std::condition_variable changed;
        bool held = false;
        void hold() {
            std::lock_guard guard(lock);
            held = true;
        }
        void release() {
            {
                std::lock_guard guard(lock);
                held = false;
            }
            changed.notify_all();
        }
        void pass() {
            std::unique_lock guard(lock);
            changed.wait(guard, [&] { return !held; });
        }
    };
    std::shared_ptr<OpenGate> gate = std::make_shared<OpenGate>();

    ClipWallServices services() {
        ClipWallServices s;
        s.folder_listing = [this](const std::string& folder) {
            listed.push_back(folder);
            std::optional<std::string> error;
            if (auto at = folder_errors.find(folder); at != folder_errors.end()) {
                error = at->second;
            }
            return std::make_shared<FakeListing>(folders[folder], error);
        };
        s.proxy_for = [this](const std::string& clip, uint32_t, const std::array<double, 4>&) {
            proxy_asks.push_back(clip);
            return proxy_answer;
        };
        s.open = [lock = opened_lock, opened = opened, gate = gate](const std::string& path,
                                                                    bool) -> OpenedClip {
            gate->pass();
            std::lock_guard guard(*lock);
            opened->push_back(path);
            if (path.ends_with("broken.mp4")) {
                return std::string("no video stream");
            }
            return std::make_shared<FakeMedia>();
        };
        s.decode_sound = [](const std::string&) { return std::vector<float>(96000, 0.5f); };
        s.upload_frame = [this](const Uuid&, const std::string& clip, WallMedia&, double) {
            uploads.push_back(clip);
        };
        s.push_audio = [this](const Uuid&, std::vector<float> block) {
            audio.push_back(std::move(block));
        };
        s.log = [this](std::string_view line) { log.emplace_back(line); };
        return s;
    }
};

const Uuid wall_id{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

Value opaque(std::string_view text) {
    auto parsed = json::parse_json_value(text);
    EXPECT_TRUE(parsed) << text;
    return Value(PropertyOpaque{parsed ? *parsed : json::Value()});
}

// A wall of two tiles side by side that fill the wall, not drifting.
PropertyBag wall_settings(std::string folder) {
    PropertyBag bag;
    bag.values.insert_or_assign("folder", Value(PropertyPath{std::move(folder)}));
    bag.values.insert_or_assign("tiling", Value(PropertyText{"grid"}));
    bag.values.insert_or_assign("rows", Value(int64_t{1}));
    bag.values.insert_or_assign("cols", Value(int64_t{2}));
    bag.values.insert_or_assign("gap", Value(0.0));
    bag.values.insert_or_assign("drift_speed", Value(0.0));
    bag.values.insert_or_assign("proxies", Value(false));
    return bag;
}

ModelState with_wall(PropertyBag props) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Source wall;
    wall.id = wall_id;
    wall.name = *parse_name("Wall");
    wall.type_id = "tandra.clip_wall";
    wall.props = std::move(props);
    state.sources.insert_or_assign(wall_id, std::make_shared<const Source>(std::move(wall)));
    return state;
}

struct Clock {
    WallFrameTime time{1'700'000'000'000, 1000s};
    void advance(std::chrono::milliseconds step) {
        time.now_ms += step.count();
        time.monotonic += step;
    }
};

// Frames 33 ms apart until `done` holds (the open and decode jobs run on their own threads).
template <typename Done>
void run_until(ClipWalls& walls, const ModelState& state, const SourceIdSet& shown, Clock& clock,
               const ClipWallServices& services, Done done) {
    const bool there = poll_until([&] {
        update_clip_walls(walls, state, shown, clock.time, services);
        if (done()) {
            return true;
        }
        clock.advance(33ms);
        return false;
    });
    if (!there) {
        ADD_FAILURE() << "the walls never got there";
    }
}

bool all_open(const ClipWalls& walls) {
    const auto at = walls.table.find(wall_id);
    if (at == walls.table.end() || at->second.players.empty()) {
        return false;
    }
    for (const auto& [clip, player] : at->second.players) {
        if (!player.media) {
            return false;
        }
    }
    return true;
}

TEST(ClipWallFrames, ShownWallsPlayTheirTilesClipsAndOffScreenOnesAreEmptiedAfterFiveSeconds) {
    World world;
    world.folders["/clips"] = {"/clips/c.mp4", "/clips/a.mp4", "/clips/b.mp4"};
    const ClipWallServices services = world.services();
    const ModelState state = with_wall(wall_settings("  /clips \t"));
    ClipWalls walls;
    Clock clock;
    const SourceIdSet shown{wall_id};

    run_until(walls, state, shown, clock, services, [&] { return all_open(walls); });
    const ClipWallState& wall = walls.table.at(wall_id);
    EXPECT_EQ(wall.folder, "/clips");  // trimmed
    EXPECT_EQ(wall.clips,
              (std::vector<std::string>{"/clips/a.mp4", "/clips/b.mp4", "/clips/c.mp4"}));
    for (const auto& [clip, player] : wall.players) {
        EXPECT_EQ(player.path, clip);            // proxies off: the clip itself
        EXPECT_EQ(player.decode_height, 1080u);  // a tile as tall as the canvas
    }
    EXPECT_EQ(world.listed, (std::vector<std::string>{"/clips"}));  // one listing, kept
    clock.advance(33ms);
    update_clip_walls(walls, state, shown, clock.time, services);
    ASSERT_FALSE(world.uploads.empty());
    EXPECT_TRUE(wall.players.contains(world.uploads.back()));
    EXPECT_TRUE(clip_walls_playing(walls.table, clock.time.monotonic));

    // Off screen it keeps playing for just under 5 s, then is emptied.
    clock.advance(4999ms);
    update_clip_walls(walls, state, {}, clock.time, services);
    EXPECT_FALSE(walls.table.at(wall_id).players.empty());
    clock.advance(1ms);
    update_clip_walls(walls, state, {}, clock.time, services);
    EXPECT_TRUE(walls.table.at(wall_id).players.empty());
    EXPECT_TRUE(walls.table.at(wall_id).clips.empty());
    EXPECT_FALSE(clip_walls_playing(walls.table, clock.time.monotonic));

    // Kept alive by the renderer's second set, it is rebuilt from its folder.
    walls.kept_sources.insert(wall_id);
    run_until(walls, state, {}, clock, services, [&] { return all_open(walls); });
    EXPECT_EQ(world.listed.size(), 2u);

    // Gone from the collection, its state goes too.
    update_clip_walls(walls, new_collection(1920, 1080, 30, "Scene"), shown, clock.time, services);
    EXPECT_TRUE(walls.table.empty());
}

TEST(ClipWallFrames, ABlankFolderHoldsNothingAndAListingErrorIsWrittenOnce) {
    World world;
    world.folder_errors["/missing"] = "the folder does not exist";
    const ClipWallServices services = world.services();
    ClipWalls walls;
    Clock clock;
    const SourceIdSet shown{wall_id};

    const ModelState blank = with_wall(wall_settings(" \u3000 "));
    for (int i = 0; i < 3; ++i) {
        update_clip_walls(walls, blank, shown, clock.time, services);
        clock.advance(33ms);
    }
    EXPECT_TRUE(world.listed.empty());
    EXPECT_FALSE(walls.table.at(wall_id).folder);
    EXPECT_TRUE(walls.table.at(wall_id).players.empty());

    const ModelState missing = with_wall(wall_settings("/missing"));
    for (int i = 0; i < 3; ++i) {
        update_clip_walls(walls, missing, shown, clock.time, services);
        clock.advance(33ms);
    }
    EXPECT_EQ(world.log,
              (std::vector<std::string>{"[clip-wall] \"Wall\": the folder does not exist\n"}));
}

TEST(ClipWallFrames, RenamingTheFolderDropsEveryPlayerAndRebuildsTheClips) {
    World world;
    world.folders["/one"] = {"/one/a.mp4"};
    world.folders["/two"] = {"/two/x.mp4", "/two/broken.mp4"};
    const ClipWallServices services = world.services();
    ClipWalls walls;
    Clock clock;
    const SourceIdSet shown{wall_id};

    run_until(walls, with_wall(wall_settings("/one")), shown, clock, services,
              [&] { return all_open(walls); });
    const ModelState two = with_wall(wall_settings("/two"));
    world.gate->hold();
    update_clip_walls(walls, two, shown, clock.time, services);
    const ClipWallState& wall = walls.table.at(wall_id);
    EXPECT_EQ(wall.clips, (std::vector<std::string>{"/two/broken.mp4", "/two/x.mp4"}));
    EXPECT_FALSE(wall.players.contains("/one/a.mp4"));
    for (const auto& [clip, player] : wall.players) {
        EXPECT_FALSE(player.media) << clip;  // the new folder's clips are only being opened
    }
    world.gate->release();

    // A clip that can't be opened is written once and not tried again.
    run_until(walls, two, shown, clock, services, [&] { return !world.log.empty(); });
    for (int i = 0; i < 5; ++i) {
        clock.advance(33ms);
        update_clip_walls(walls, two, shown, clock.time, services);
    }
    EXPECT_EQ(world.log,
              (std::vector<std::string>{
                  "[clip-wall] \"Wall\": can't play /two/broken.mp4: no video stream\n"}));
    EXPECT_EQ(walls.table.at(wall_id).players.at("/two/broken.mp4").status, "no video stream");
    std::lock_guard guard(*world.opened_lock);
    EXPECT_EQ(std::count(world.opened->begin(), world.opened->end(), "/two/broken.mp4"), 1);
}

TEST(ClipWallFrames, WithProxiesATileWaitsForItsProxyAndKeepsItsError) {
    World world;
    world.folders["/clips"] = {"/clips/a.mp4"};
    const ClipWallServices services = world.services();
    PropertyBag props = wall_settings("/clips");
    props.values.insert_or_assign("proxies", Value(true));
    const ModelState state = with_wall(std::move(props));
    ClipWalls walls;
    Clock clock;
    const SourceIdSet shown{wall_id};

    update_clip_walls(walls, state, shown, clock.time, services);
    EXPECT_EQ(world.proxy_asks, (std::vector<std::string>{"/clips/a.mp4"}));
    EXPECT_FALSE(walls.table.at(wall_id).players.at("/clips/a.mp4").path);

    world.proxy_answer = PlayFailed{"the proxy could not be made"};
    const ClipWallServices failing = world.services();
    update_clip_walls(walls, state, shown, clock.time, failing);
    EXPECT_EQ(walls.table.at(wall_id).players.at("/clips/a.mp4").status,
              "the proxy could not be made");

    world.proxy_answer = PlayFile{"/proxies/a-1080.mp4", true};
    const ClipWallServices ready = world.services();
    run_until(walls, state, shown, clock, ready, [&] { return all_open(walls); });
    const WallPlayer& player = walls.table.at(wall_id).players.at("/clips/a.mp4");
    EXPECT_EQ(player.path, "/proxies/a-1080.mp4");
    EXPECT_TRUE(player.is_proxy);
}

TEST(ClipWallFrames, TheFocusedTilesSoundGoesToTheWallSourceAtFullGain) {
    World world;
    world.folders["/clips"] = {"/clips/a.mp4"};
    const ClipWallServices services = world.services();
    PropertyBag props = wall_settings("/clips");
    props.values.insert_or_assign("sound", Value(PropertyText{"focused"}));
    props.values.insert_or_assign("wall_state", opaque(R"({"focus":{"tile":1,"col":0,"row":0}})"));
    const ModelState state = with_wall(std::move(props));
    ClipWalls walls;
    Clock clock;
    const SourceIdSet shown{wall_id};

    run_until(walls, state, shown, clock, services, [&] { return !world.audio.empty(); });
    EXPECT_EQ(walls.table.at(wall_id).sound.clip, "/clips/a.mp4");
    clock.advance(20ms);
    update_clip_walls(walls, state, shown, clock.time, services);
    const std::vector<float>& block = world.audio.back();
    ASSERT_EQ(block.size(), 960u * 2);  // 20 ms of stereo at 48000 Hz
    EXPECT_EQ(block.front(), 0.5f);
    EXPECT_EQ(block.back(), 0.5f);
}

}  // namespace
}  // namespace tandra::render::clip_walls

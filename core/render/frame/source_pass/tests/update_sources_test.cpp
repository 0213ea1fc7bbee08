#include "render/frame/source_pass/update_sources.h"

#include <gtest/gtest.h>

#include <map>

namespace tandra::render {
namespace {

Uuid id_of(uint8_t first, uint8_t last = 0) {
    Uuid id;
    id.bytes[0] = first;
    id.bytes[15] = last;
    return id;
}

PassSource source(Uuid id, std::string type_id, std::string name = "S",
                  std::optional<std::string> alpha = std::nullopt) {
    return PassSource{id, std::move(type_id), std::move(name), std::move(alpha)};
}

// Services that answer from fixed sets and write down what the pass asked of them.
struct Fixture {
    SourcePassState state;
    LiveRecords live;
    SourcePassInput input;
    SourceIds program;
    SourceIds other_views;
    SourceIds used;
    SourceIds on_air_now;
    std::vector<ReferencedList> referenced;
    std::vector<Uuid> released;
    std::vector<Uuid> visited;
    std::vector<SourceStep> steps;
    std::vector<std::string> lines;
    std::vector<std::pair<Uuid, uint32_t>> reopened;
    std::optional<SourceIds> clip_wall_sources;
    std::optional<SourceIds> transition;
    std::map<Uuid, std::vector<MediaCommand>> events;
    std::function<void(SourceStepCall&)> step;

    SourcePassServices services() {
        SourcePassServices s;
        s.find_visible_sources = [this](const Uuid&, int64_t) {
            return VisibleSourceSets{program, other_views};
        };
        s.capture_frame_now = [this](const Uuid&) { return on_air_now; };
        s.prepare_clip_walls = [this](const SourceIds& sources, int64_t) {
            clip_wall_sources = sources;
        };
        s.referenced_source_lists = [this] { return referenced; };
        s.used_source_ids = [this] { return used; };
        s.release_device_session = [this](const Uuid& id) { released.push_back(id); };
        s.reopen_media_item = [this](const PassSource& source, SourceRuntime&, uint32_t item) {
            reopened.emplace_back(source.id, item);
        };
        s.run_kind_step = [this](SourceStepCall& call) {
            visited.push_back(call.source.id);
            steps.push_back(call.step);
            transition = call.sets.transition;
            if (auto found = call.media_events.find(call.source.id);
                found != call.media_events.end()) {
                events[call.source.id] = found->second;
            }
            if (step) {
                step(call);
            }
        };
        s.log = [this](std::string_view line) { lines.emplace_back(line); };
        return s;
    }

    void run(bool for_stinger = false) {
        visited.clear();
        steps.clear();
        released.clear();
        update_sources_for_frame(state, live, input, services(), Uuid{}, 1000, for_stinger);
    }
};

TEST(UpdateSources, ARemovedSourceLosesItsRuntimeAndEveryEntryKeptForIt) {
    Fixture f;
    const Uuid cam = id_of(1);
    const Uuid media = id_of(2);
    f.input.sources = {source(cam, "tandra.camera"), source(media, "tandra.media")};
    f.used = {cam, media};
    f.run();
    ASSERT_TRUE(f.state.runtimes.contains(cam));
    const auto now = MonotonicInstant{};
    f.state.shown_until[cam] = now;
    f.state.camera_demand[cam] = CameraDemand{1, now};
    f.state.source_view_times[cam] = now;
    f.state.capture_requests[cam] = CapturePictureRequest{now, now};
    f.state.shown_until[media] = now;

    f.input.sources = {source(media, "tandra.media")};
    f.run();
    EXPECT_FALSE(f.state.runtimes.contains(cam));
    EXPECT_FALSE(f.live.contains(cam));
    EXPECT_TRUE(f.live.contains(media));
    EXPECT_FALSE(f.state.shown_until.contains(cam));
    EXPECT_FALSE(f.state.camera_demand.contains(cam));
    EXPECT_FALSE(f.state.source_view_times.contains(cam));
    EXPECT_FALSE(f.state.capture_requests.contains(cam));
    EXPECT_TRUE(f.state.runtimes.contains(media));
    EXPECT_TRUE(f.state.shown_until.contains(media));
    EXPECT_EQ(f.state.frame_counter, 2u);
}

TEST(UpdateSources, OnlyLiveSourcesInUseOrReferencedGetARuntime) {
    struct Case {
        std::string type_id;
        bool used;
        bool externally_shown;
        bool kept_live;
        bool keep_all;
        bool runtime;
    };
    const Case cases[] = {
        {"tandra.ndi", true, false, false, false, true},
        {"tandra.ndi", false, false, false, false, false},
        {"tandra.browser", false, true, false, false, true},
        {"tandra.browser", false, false, true, false, true},
        {"tandra.media", false, false, false, true, true},
        {"tandra.image", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        const Uuid id = id_of(7);
        f.input.sources = {source(id, c.type_id)};
        if (c.used) {
            f.used.insert(id);
        }
        if (c.externally_shown) {
            f.state.externally_shown.insert(id);
        }
        if (c.kept_live) {
            f.state.kept_live.insert(id);
        }
        f.state.keep_all_live = c.keep_all;
        f.state.runtimes[id];  // a runtime left from an earlier frame
        f.live[id].status = "left";
        for (int frame = 0; frame < 2; ++frame) {
            f.run();
            EXPECT_EQ(f.state.runtimes.contains(id), c.runtime) << c.type_id;
            EXPECT_EQ(f.live.contains(id), c.runtime) << c.type_id;
            EXPECT_EQ(f.released.size() == 1 && f.released[0] == id, !c.runtime) << c.type_id;
            EXPECT_EQ(f.visited.size() == 1, c.runtime) << c.type_id;
        }
    }
}

TEST(UpdateSources, SourcesAreVisitedInTheByteOrderOfTheirIds) {
    Fixture f;
    const Uuid a = id_of(0x01, 0xFF);
    const Uuid b = id_of(0x02, 0x00);
    const Uuid c = id_of(0x80, 0x00);
    f.input.sources = {source(c, "tandra.media", "A"), source(a, "tandra.chat", "Z"),
                       source(b, "tandra.ndi", "M")};
    f.used = {a, b, c};
    f.run();
    EXPECT_EQ(f.visited, (std::vector<Uuid>{a, b, c}));
    EXPECT_EQ(f.steps, (std::vector<SourceStep>{SourceStep::Chat, SourceStep::Ndi,
                                                SourceStep::Media}));
    for (const char* name : {"live: A", "live: Z", "live: M"}) {
        EXPECT_TRUE(f.state.stats.labelled_times_ms.contains(name)) << name;
    }
}

TEST(UpdateSources, ThePictureTakesItsAlphaModeAndLosesASharedFrameWithoutAPicture) {
    Fixture f;
    const Uuid page = id_of(1);
    const Uuid media = id_of(2);
    const Uuid opaque_page = id_of(3);
    const Uuid receiver = id_of(4);
    f.input.sources = {source(page, "tandra.browser"), source(media, "tandra.media"),
                       source(opaque_page, "tandra.browser", "P", "opaque"),
                       source(receiver, "tandra.ndi", "R", "premultiplied")};
    f.used = {page, media, opaque_page, receiver};
    f.step = [&](SourceStepCall& call) {
        call.runtime.shared_frame = std::make_shared<int>(1);
        if (call.source.id == receiver) {
            call.runtime.no_alpha = true;
            call.live.picture.emplace();
        }
    };
    f.run();
    EXPECT_EQ(f.live.at(page).alpha_mode, 1);
    EXPECT_EQ(f.live.at(media).alpha_mode, 0);
    EXPECT_EQ(f.live.at(opaque_page).alpha_mode, 2);
    EXPECT_EQ(f.live.at(receiver).alpha_mode, 2);
    EXPECT_EQ(f.state.runtimes.at(page).shared_frame, nullptr);
    EXPECT_NE(f.state.runtimes.at(receiver).shared_frame, nullptr);
}

TEST(UpdateSources, AStingerFrameTakesItsTransitionSetFromTheViewsOrTheProgramWalk) {
    const Uuid on_program = id_of(1);
    const Uuid on_other = id_of(2);
    const Uuid on_air = id_of(3);
    struct Case {
        bool for_stinger;
        bool extra_views;
        SourceIds expected;
    };
    const Case cases[] = {
        {true, false, {on_program, on_other}},
        {true, true, {on_air}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.input.sources = {source(on_program, "tandra.media"), source(on_other, "tandra.media"),
                           source(on_air, "tandra.media")};
        f.used = {on_program, on_other, on_air};
        f.program = {on_program};
        f.other_views = {on_other, on_program};
        f.on_air_now = {on_air};
        if (c.extra_views) {
            f.state.extra_views = {id_of(9)};
        }
        f.run(c.for_stinger);
        EXPECT_EQ(f.transition, c.expected);
        SourceIds walls = c.expected;
        walls.insert(on_program);
        walls.insert(on_other);
        EXPECT_EQ(f.clip_wall_sources, walls);
        EXPECT_EQ(f.state.program_list, std::vector<Uuid>{on_program});
    }
}

TEST(UpdateSources, OwnersOnProgramAndScenesBringTheirReferencedSourcesIn) {
    Fixture f;
    const Uuid owner = id_of(1);
    const Uuid hidden_owner = id_of(2);
    const Uuid scene = id_of(3);
    const Uuid referred = id_of(4);
    const Uuid only_hidden_refers = id_of(5);
    const Uuid in_scene = id_of(6);
    f.input.sources = {source(owner, "tandra.image"), source(hidden_owner, "tandra.image"),
                       source(referred, "tandra.browser"),
                       source(only_hidden_refers, "tandra.browser"),
                       source(in_scene, "tandra.camera")};
    f.input.scene_ids = {scene};
    f.program = {owner};
    f.referenced = {{owner, {referred}},
                    {hidden_owner, {only_hidden_refers}},
                    {scene, {scene}}};
    SourcePassServices services = f.services();
    services.expand_scene_ids = [&](const std::vector<Uuid>& ids) {
        SourceIds out;
        for (const Uuid& id : ids) {
            if (id == scene) {
                out.insert(in_scene);
            } else {
                out.insert(id);
            }
        }
        return out;
    };
    update_sources_for_frame(f.state, f.live, f.input, services, Uuid{}, 0, false);
    EXPECT_TRUE(f.state.runtimes.contains(referred));
    EXPECT_TRUE(f.state.runtimes.contains(in_scene));
    EXPECT_FALSE(f.state.runtimes.contains(only_hidden_refers));
}

TEST(UpdateSources, MediaCommandsReachTheirSourceInArrivalOrder) {
    Fixture f;
    const Uuid a = id_of(1);
    const Uuid b = id_of(2);
    f.input.sources = {source(a, "tandra.media"), source(b, "tandra.media")};
    f.used = {a, b};
    auto [sender, receiver] = make_channel<AddressedMediaCommand>(64);
    f.state.media_commands.emplace(std::move(receiver));
    ASSERT_TRUE(sender.try_send({a, {MediaCommandTag::pause, 0}}));
    ASSERT_TRUE(sender.try_send({b, {MediaCommandTag::seek, 1500}}));
    ASSERT_TRUE(sender.try_send({a, {MediaCommandTag::play, 0}}));
    f.run();
    EXPECT_EQ(f.events[a], (std::vector<MediaCommand>{{MediaCommandTag::pause, 0},
                                                      {MediaCommandTag::play, 0}}));
    EXPECT_EQ(f.events[b], (std::vector<MediaCommand>{{MediaCommandTag::seek, 1500}}));

    // Without a sender the channel is empty: the frame goes on.
    f.events.clear();
    { auto gone = std::move(sender); }
    f.run();
    EXPECT_TRUE(f.events.empty());
    EXPECT_TRUE(f.state.runtimes.contains(a));
}

TEST(UpdateSources, AChangedFileReopensTheItemItsPlayerIsOn) {
    Fixture f;
    const Uuid clip = id_of(1);
    const Uuid other = id_of(2);
    f.input.sources = {source(clip, "tandra.media", "Clip"), source(other, "tandra.media")};
    f.used = {clip, other};
    for (const Uuid& id : {clip, other}) {
        MediaRuntimePart media;
        media.playlist.paths = {"/m/a.mp4", "/m/b.mp4"};
        media.playlist.counter = 3;  // plays b again (looping)
        media.playlist.loop = id == clip;
        media.player = std::make_unique<SourceKindPart>();
        f.state.runtimes[id].media = std::move(media);
    }
    f.run();
    EXPECT_TRUE(f.reopened.empty());  // nothing changed

    f.state.changed_files = {"/m/b.mp4"};
    f.run();
    EXPECT_EQ(f.reopened, (std::vector<std::pair<Uuid, uint32_t>>{{clip, 1}}));
    EXPECT_EQ(f.lines, std::vector<std::string>{
                           "media: \"Clip\" changed on disk: opening it again from its start"});
    EXPECT_TRUE(f.state.changed_files.empty());
}

TEST(UpdateSources, FileTimesBecomeUnixMilliseconds) {
    const std::pair<uint64_t, int64_t> cases[] = {
        {116444736000000000ull, 0},
        {116444736000000000ull + 10000000ull * 86400 + 12345678, 86400000ll + 1234},
        {116444735999999999ull, 0},
        {0, 0},
    };
    for (const auto& [ticks, ms] : cases) {
        EXPECT_EQ(unix_ms_from_file_time(ticks), ms) << ticks;
    }
}

}  // namespace
}  // namespace tandra::render

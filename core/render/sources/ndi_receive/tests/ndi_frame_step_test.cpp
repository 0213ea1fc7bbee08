// The NDI step run by the per-frame source pass over a stand-in receiver: frame after frame the
// settings change, and the receiver is made, kept or made again, its sound input registered again
// for a new pair or sound switch, and the status says what is happening.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/frame/source_pass/update_sources.h"
#include "render/sources/ndi_receive/ndi_frame_step.h"

namespace tandra::render {
namespace {

const std::string missing_runtime = "install the runtime";

struct Made {
    std::string sender;
    NdiBandwidth bandwidth;
    friend bool operator==(const Made&, const Made&) = default;
};

// What the stand-in receivers answer this frame, and what was asked of them.
struct StandIn {
    NdiReceiverStatus status;
    std::optional<NdiReceiverSeen> seen;  // the receiver's own record, where it keeps one
    std::optional<NdiVideoFrame> frame;
    std::optional<std::string> refusal;  // making a receiver fails with it
    bool runtime_loaded = true;
    std::vector<Made> made;
    int receivers_alive = 0;
    std::vector<NdiChannelPair> registered;
    int sound_inputs_alive = 0;
    std::vector<NdiVideoFrame> uploaded;
};

class StandInReceiver final : public NdiReceiver {
  public:
    explicit StandInReceiver(StandIn& stand_in) : stand_in_(stand_in) {
        ++stand_in_.receivers_alive;
    }
    ~StandInReceiver() override { --stand_in_.receivers_alive; }
    std::optional<NdiVideoFrame> newest_video() override {
        return std::exchange(stand_in_.frame, std::nullopt);
    }
    NdiReceiverStatus status() override { return stand_in_.status; }
    std::optional<NdiReceiverSeen> seen() const override { return stand_in_.seen; }
    std::shared_ptr<NdiReceiverListeners> sound() override { return listeners_; }

  private:
    StandIn& stand_in_;
    std::shared_ptr<NdiReceiverListeners> listeners_ = std::make_shared<NdiReceiverListeners>();
};

class StandInSoundInput final : public SourceKindPart {
  public:
    explicit StandInSoundInput(StandIn& stand_in) : stand_in_(stand_in) {
        ++stand_in_.sound_inputs_alive;
    }
    ~StandInSoundInput() override { --stand_in_.sound_inputs_alive; }

  private:
    StandIn& stand_in_;
};

NdiStepServices services_of(StandIn& stand_in, bool audio_engine = true) {
    NdiStepServices services;
    services.make = [&stand_in](std::string_view sender, NdiBandwidth bandwidth)
        -> std::expected<std::unique_ptr<NdiReceiver>, std::string> {
        stand_in.made.push_back({std::string(sender), bandwidth});
        if (stand_in.refusal) {
            return std::unexpected(*stand_in.refusal);
        }
        return std::make_unique<StandInReceiver>(stand_in);
    };
    services.runtime_loaded = [&stand_in] { return stand_in.runtime_loaded; };
    services.runtime_missing_text = [] { return missing_runtime; };
    if (audio_engine) {
        services.register_sound = [&stand_in](const Uuid&, NdiReceiver&, NdiChannelPair channels) {
            stand_in.registered.push_back(channels);
            return std::make_unique<StandInSoundInput>(stand_in);
        };
    }
    services.upload = [&stand_in](const NdiVideoFrame& frame) {
        stand_in.uploaded.push_back(frame);
    };
    return services;
}

// One NDI source through the source pass, its settings handed to the step each frame.
struct Pass {
    Uuid id = [] {
        Uuid made;
        made.bytes[0] = 7;
        return made;
    }();
    SourcePassState state;
    LiveRecords live;
    bool in_collection = true;

    void frame(const NdiReceiveSettings& settings, const NdiStepServices& services) {
        SourcePassInput input;
        if (in_collection) {
            input.sources = {PassSource{id, "tandra.ndi", "Cam", std::nullopt}};
        }
        SourcePassServices pass;
        pass.used_source_ids = [&] { return SourceIds{id}; };
        pass.run_kind_step = [&](SourceStepCall& call) {
            ASSERT_EQ(call.step, SourceStep::Ndi);
            ndi_frame_step(settings, call.source.id, call.runtime, call.live.status, services);
        };
        pass.log = [](std::string_view) {};
        update_sources_for_frame(state, live, input, pass, Uuid{}, 1000, false);
    }
    std::optional<std::string> status() const {
        const auto found = live.find(id);
        return found == live.end() ? std::nullopt : found->second.status;
    }
};

NdiVideoFrame two_by_two(bool has_alpha) {
    return {std::make_shared<const std::vector<uint8_t>>(16, uint8_t{9}), 2, 2, 8, has_alpha};
}

TEST(NdiFrameStep, TheReceiverFollowsTheSettingsFrameByFrame) {
    const NdiReceiveSettings none;
    const NdiReceiveSettings cam_a{"Cam A", NdiBandwidth::full, {1, 2}, true};
    NdiReceiveSettings pair_3_4 = cam_a;
    pair_3_4.channels = {3, 4};
    NdiReceiveSettings silent = pair_3_4;
    silent.sound = false;
    NdiReceiveSettings lowest = pair_3_4;
    lowest.bandwidth = NdiBandwidth::lowest;
    NdiReceiveSettings cam_b = lowest;
    cam_b.sender = "Cam B";
    NdiReceiveSettings audio_only = cam_b;
    audio_only.bandwidth = NdiBandwidth::audio_only;
    const NdiReceiveSettings cam_c{"Cam C", NdiBandwidth::full, {1, 2}, true};

    const std::string waiting_a = "Waiting for a picture from \"Cam A\"";
    const std::string waiting_b = "Waiting for a picture from \"Cam B\"";
    const std::string lost = "the connection was lost";
    struct Row {
        const char* what;
        NdiReceiveSettings settings;
        NdiReceiverStatus receiving;
        std::optional<NdiVideoFrame> frame;
        std::optional<std::string> refusal;
        bool runtime_loaded;
        // Expected after the frame:
        std::optional<Made> last_made;
        size_t makes;
        int receivers_alive;
        std::vector<NdiChannelPair> registered;
        int sound_inputs_alive;
        std::optional<std::string> status;
    };
    const std::vector<Row> rows = {
        {"no sender named",
         none,
         {},
         {},
         {},
         true,
         {},
         0,
         0,
         {},
         0,
         "Choose an NDI® sender in the Inspector"},
        {"a sender: made, its sound registered, waiting",
         cam_a,
         {},
         {},
         {},
         true,
         Made{"Cam A", NdiBandwidth::full},
         1,
         1,
         {{1, 2}},
         1,
         waiting_a},
        {"the same settings: kept",
         cam_a,
         {},
         {},
         {},
         true,
         Made{"Cam A", NdiBandwidth::full},
         1,
         1,
         {{1, 2}},
         1,
         waiting_a},
        {"another pair: the sound input again, the receiver kept",
         pair_3_4,
         {},
         {},
         {},
         true,
         Made{"Cam A", NdiBandwidth::full},
         1,
         1,
         {{1, 2}, {3, 4}},
         1,
         waiting_a},
        {"sound off: the input goes",
         silent,
         {},
         {},
         {},
         true,
         Made{"Cam A", NdiBandwidth::full},
         1,
         1,
         {{1, 2}, {3, 4}},
         0,
         waiting_a},
        {"sound on again",
         pair_3_4,
         {},
         {},
         {},
         true,
         Made{"Cam A", NdiBandwidth::full},
         1,
         1,
         {{1, 2}, {3, 4}, {3, 4}},
         1,
         waiting_a},
        {"another bandwidth: made again",
         lowest,
         {},
         {},
         {},
         true,
         Made{"Cam A", NdiBandwidth::lowest},
         2,
         1,
         {{1, 2}, {3, 4}, {3, 4}, {3, 4}},
         1,
         waiting_a},
        {"another sender: made again",
         cam_b,
         {},
         {},
         {},
         true,
         Made{"Cam B", NdiBandwidth::lowest},
         3,
         1,
         {{1, 2}, {3, 4}, {3, 4}, {3, 4}, {3, 4}},
         1,
         waiting_b},
        {"the receiver's own words while no picture flows",
         cam_b,
         {false, lost},
         {},
         {},
         true,
         Made{"Cam B", NdiBandwidth::lowest},
         3,
         1,
         {{1, 2}, {3, 4}, {3, 4}, {3, 4}, {3, 4}},
         1,
         lost},
        {"a picture flowing between frames: the status stays",
         cam_b,
         {true, {}},
         {},
         {},
         true,
         Made{"Cam B", NdiBandwidth::lowest},
         3,
         1,
         {{1, 2}, {3, 4}, {3, 4}, {3, 4}, {3, 4}},
         1,
         lost},
        {"a frame clears it",
         cam_b,
         {true, {}},
         two_by_two(false),
         {},
         true,
         Made{"Cam B", NdiBandwidth::lowest},
         3,
         1,
         {{1, 2}, {3, 4}, {3, 4}, {3, 4}, {3, 4}},
         1,
         std::nullopt},
        {"audio only waits for no picture",
         audio_only,
         {false, {}},
         {},
         {},
         true,
         Made{"Cam B", NdiBandwidth::audio_only},
         4,
         1,
         {{1, 2}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}},
         1,
         std::nullopt},
        {"the sender cleared: receiver and sound go",
         none,
         {},
         {},
         {},
         true,
         Made{"Cam B", NdiBandwidth::audio_only},
         4,
         0,
         {{1, 2}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}},
         0,
         "Choose an NDI® sender in the Inspector"},
        {"refused with the runtime loaded: its reason",
         cam_c,
         {},
         {},
         "no such sender",
         true,
         Made{"Cam C", NdiBandwidth::full},
         5,
         0,
         {{1, 2}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}},
         0,
         "no such sender"},
        {"refused without the runtime: what to install, tried again",
         cam_c,
         {},
         {},
         "not loaded",
         false,
         Made{"Cam C", NdiBandwidth::full},
         6,
         0,
         {{1, 2}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}},
         0,
         missing_runtime},
    };
    StandIn stand_in;
    const NdiStepServices services = services_of(stand_in);
    Pass pass;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stand_in.status = row.receiving;
        stand_in.frame = row.frame;
        stand_in.refusal = row.refusal;
        stand_in.runtime_loaded = row.runtime_loaded;
        pass.frame(row.settings, services);
        EXPECT_EQ(stand_in.made.size(), row.makes);
        if (row.last_made) {
            ASSERT_FALSE(stand_in.made.empty());
            EXPECT_EQ(stand_in.made.back(), *row.last_made);
        }
        EXPECT_EQ(stand_in.receivers_alive, row.receivers_alive);
        EXPECT_EQ(stand_in.registered, row.registered);
        EXPECT_EQ(stand_in.sound_inputs_alive, row.sound_inputs_alive);
        EXPECT_EQ(pass.status(), row.status);
    }
    ASSERT_EQ(stand_in.uploaded.size(), 1u) << "the one frame went up";
    EXPECT_EQ(stand_in.uploaded[0].width, 2u);
}

TEST(NdiFrameStep, AFrameSetsTheNoAlphaFlagFromItself) {
    StandIn stand_in;
    const NdiStepServices services = services_of(stand_in);
    Pass pass;
    const NdiReceiveSettings cam{"Cam", NdiBandwidth::full, {1, 2}, true};
    stand_in.frame = two_by_two(false);
    pass.frame(cam, services);
    EXPECT_TRUE(pass.state.runtimes.at(pass.id).no_alpha);
    EXPECT_EQ(pass.live.at(pass.id).alpha_mode, 2) << "opaque";
    stand_in.frame = two_by_two(true);
    pass.frame(cam, services);
    EXPECT_FALSE(pass.state.runtimes.at(pass.id).no_alpha);
}

TEST(NdiFrameStep, WithoutAnAudioEngineNoSoundIsRegistered) {
    StandIn stand_in;
    const NdiStepServices services = services_of(stand_in, false);
    Pass pass;
    NdiReceiveSettings cam{"Cam", NdiBandwidth::full, {1, 2}, true};
    pass.frame(cam, services);
    cam.channels = {3, 4};
    pass.frame(cam, services);
    EXPECT_TRUE(stand_in.registered.empty());
    EXPECT_EQ(stand_in.made.size(), 1u) << "the receiver is kept";
}

TEST(NdiFrameStep, ASourceLeavingTheCollectionTakesItsReceiverAndSound) {
    StandIn stand_in;
    const NdiStepServices services = services_of(stand_in);
    Pass pass;
    const NdiReceiveSettings cam{"Cam", NdiBandwidth::full, {1, 2}, true};
    pass.frame(cam, services);
    ASSERT_EQ(stand_in.receivers_alive, 1);
    pass.in_collection = false;
    pass.frame(cam, services);
    EXPECT_EQ(stand_in.receivers_alive, 0);
    EXPECT_EQ(stand_in.sound_inputs_alive, 0);
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

// The board of running receivers, as the C interface reads it: what the step last saw of its
// receiver, under the sender and bandwidth it was made for, gone with the receiver.
TEST(NdiFrameStep, TheBoardShowsARunningReceiverUntilItGoes) {
    StandIn stand_in;
    const NdiStepServices services = services_of(stand_in);
    Pass pass;
    const NdiReceiveSettings cam{"Board Cam", NdiBandwidth::lowest, {1, 2}, true};
    EXPECT_FALSE(ndi_running_receiver_status("Board Cam", NdiBandwidth::lowest));

    stand_in.status = {false, "the NDI® connection was lost"};
    pass.frame(cam, services);
    std::optional<NdiReceiverSeen> seen =
        ndi_running_receiver_status("Board Cam", NdiBandwidth::lowest);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->connected);
    EXPECT_EQ(seen->error, "the NDI® connection was lost");
    EXPECT_FALSE(ndi_running_receiver_status("Board Cam", NdiBandwidth::full))
        << "another bandwidth is another receiver";
    EXPECT_FALSE(ndi_running_receiver_status("board cam", NdiBandwidth::lowest));

    stand_in.status = {true, {}};
    stand_in.frame = two_by_two(true);
    pass.frame(cam, services);
    seen = ndi_running_receiver_status("Board Cam", NdiBandwidth::lowest);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->connected);
    EXPECT_FALSE(seen->error);
    EXPECT_EQ(seen->width, 2u);
    EXPECT_EQ(seen->height, 2u);
    EXPECT_EQ(seen->video_frames, 1u);

    NdiReceiveSettings other = cam;
    other.sender = "Board Cam 2";
    pass.frame(other, services);
    EXPECT_FALSE(ndi_running_receiver_status("Board Cam", NdiBandwidth::lowest))
        << "the receiver made again for another sender leaves the board";
    seen = ndi_running_receiver_status("Board Cam 2", NdiBandwidth::lowest);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->video_frames, 0u) << "a new receiver counts from nothing";

    pass.in_collection = false;
    pass.frame(other, services);
    EXPECT_FALSE(ndi_running_receiver_status("Board Cam 2", NdiBandwidth::lowest));
}

// A receiver shared by several sources keeps one record of what it saw: the board shows that
// record, not what one source's steps counted, with the step's words where the receiver has none.
TEST(NdiFrameStep, TheBoardShowsTheReceiversOwnRecordWithTheStepsWordsWhereItHasNone) {
    StandIn stand_in;
    const NdiStepServices services = services_of(stand_in);
    Pass pass;
    const NdiReceiveSettings cam{"Shared Cam", NdiBandwidth::full, {1, 2}, true};
    NdiReceiverSeen own;
    own.audio_channels = 4;
    own.audio_rate = 44100;
    own.connected = true;
    own.width = 1280;
    own.height = 720;
    own.track_names = {"Track 1 (stream)", "Track 2"};
    own.video_frames = 41;
    own.audio_frames = 90;
    stand_in.seen = own;
    struct Case {
        const char* what;
        NdiReceiverStatus status;
        bool picture;
        std::optional<std::string> own_error;
        std::optional<std::string> shown_error;
    };
    const Case cases[] = {
        {"a picture now", {true, {}}, true, {}, {}},
        {"pictures flowing, none new this frame", {true, {}}, false, {}, {}},
        {"no picture and no words of its own",
         {false, {}},
         false,
         {},
         "Waiting for a picture from \"Shared Cam\""},
        {"its own words", {false, "Looking for"}, false, "Looking for", "Looking for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stand_in.status = c.status;
        stand_in.seen->error = c.own_error;
        stand_in.frame = c.picture ? std::optional(two_by_two(true)) : std::nullopt;
        pass.frame(cam, services);
        const std::optional<NdiReceiverSeen> shown =
            ndi_running_receiver_status("Shared Cam", NdiBandwidth::full);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->video_frames, 41u) << "the receiver's count, not the step's";
        EXPECT_EQ(shown->width, 1280u);
        EXPECT_EQ(shown->height, 720u);
        EXPECT_EQ(shown->audio_channels, 4);
        EXPECT_EQ(shown->audio_rate, 44100u);
        EXPECT_EQ(shown->audio_frames, 90u);
        EXPECT_TRUE(shown->connected);
        EXPECT_EQ(shown->track_names, own.track_names);
        EXPECT_EQ(shown->error, c.shown_error);
    }
}

}  // namespace
}  // namespace tandra::render

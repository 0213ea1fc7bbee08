// NDI output over a runtime the tests build, which records every call: the senders' names and
// settings, the pictures and sound sent, the tracks announced, the status and discovery.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixture/recording_access.h"
#include "json/value.h"
#include "json/write.h"
#include "output/ndi/ndi_output.h"
#include "output/ndi/ndi_sound.h"

namespace tandra::ndi {
namespace {

using namespace std::chrono_literals;

const bool runtime_named = name_recording_runtime();

std::shared_ptr<const NdiSendCalls> calls() {
    auto loaded = ndi_send_runtime();
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? *loaded : nullptr;
}

std::string text(const json::Value& value) {
    return json::to_compact_text(value);
}

class NdiOutputTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_named);
        ASSERT_NE(calls(), nullptr);
        RecordingNdiRecord& r = record();
        r.sender_count = 0;
        r.video_count = 0;
        r.audio_count = 0;
        r.refused_name[0] = '\0';
        r.connections = 0;
    }
};

TEST_F(NdiOutputTest, StartMakesUnclockedSendersWithTheNamesUsedAndAnnouncesTheTracks) {
    struct Case {
        const char* what;
        NdiOutputSettings settings;
        std::vector<std::string> senders;
        const char* tracks;
    };
    NdiOutputSettings blank;
    blank.name = " \t ";
    NdiOutputSettings cam;
    cam.name = "Cam";
    cam.extra = NdiExtra::preview;
    cam.extra_name = "";
    cam.audio = NdiAudio::tracks;
    NdiOutputSettings default_extra;
    default_extra.name = "Cam";
    default_extra.extra = NdiExtra::scene;
    const Case cases[] = {
        {"a blank name", blank, {"Tandra Studio"},
         R"x(<tandra_audio_tracks><track channels="1-2" name="Track 1 (stream)"/></tandra_audio_tracks>)x"},
        {"an empty extra name", cam, {"Cam", "Cam (Preview)"},
         R"x(<tandra_audio_tracks><track channels="1-2" name="Track 1 (stream)"/><track channels="3-4" name="Track 2"/><track channels="5-6" name="Track 3"/><track channels="7-8" name="Track 4"/><track channels="9-10" name="Track 5"/><track channels="11-12" name="Track 6"/></tandra_audio_tracks>)x"},
        {"the default extra name", default_extra, {"Cam", "Tandra Studio (Preview)"},
         R"x(<tandra_audio_tracks><track channels="1-2" name="Track 1 (stream)"/></tandra_audio_tracks>)x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record().sender_count = 0;
        for (RecordedSender& sender : record().senders) {
            sender = RecordedSender{};
        }
        auto output = start_ndi_output(calls(), {c.settings, 1920, 1080, 30000, 1001, {}});
        ASSERT_TRUE(output) << output.error();
        ASSERT_EQ(record().sender_count, int32_t(c.senders.size()));
        for (size_t i = 0; i < c.senders.size(); ++i) {
            const RecordedSender& sender = record().senders[i];
            EXPECT_EQ(sender.name, c.senders[i]);
            EXPECT_FALSE(sender.clock_video);
            EXPECT_FALSE(sender.clock_audio);
            EXPECT_TRUE(sender.groups_null);
            EXPECT_TRUE(sender.alive);
        }
        EXPECT_EQ(record().senders[0].metadata_clears, 1);
        EXPECT_STREQ(record().senders[0].metadata, c.tracks);
        EXPECT_EQ((*output)->settings().name, c.senders[0]);
        output->reset();
        for (size_t i = 0; i < c.senders.size(); ++i) {
            EXPECT_FALSE(record().senders[i].alive) << "sender " << i << " outlived its output";
        }
    }
}

TEST_F(NdiOutputTest, ARefusedSenderFailsTheStartAndLeavesNothingOnTheNetwork) {
    NdiOutputSettings settings;
    settings.name = "Studio";
    settings.extra = NdiExtra::preview;
    settings.extra_name = "Taken";
    std::strcpy(record().refused_name, "Taken");
    auto output = start_ndi_output(calls(), {settings, 1280, 720, 60, 1, {}});
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(),
              R"(the NDI runtime couldn't start a sender named "Taken" (is the name taken?))");
    ASSERT_EQ(record().sender_count, 1);
    EXPECT_FALSE(record().senders[0].alive);
}

TEST_F(NdiOutputTest, ANameWithANulReachesTheRuntimeWithoutIt) {
    using namespace std::string_literals;
    auto sender = NdiSender::create(calls(), "De\0sk"s);
    ASSERT_TRUE(sender) << sender.error();
    ASSERT_EQ(record().sender_count, 1);
    EXPECT_STREQ(record().senders[0].name, "Desk");
    EXPECT_EQ((*sender)->name(), "De\0sk"s) << "its own name is kept as given";
    (*sender)->set_connection_metadata("<a>\0</a>"s);
    EXPECT_STREQ(record().senders[0].metadata, "<a></a>");
    std::strcpy(record().refused_name, "Taken");
    auto refused = NdiSender::create(calls(), "Tak\0en"s);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "the NDI runtime couldn't start a sender named \"Tak\0en\" (is the name taken?)"s);
    record().refused_name[0] = '\0';
}

TEST_F(NdiOutputTest, PicturesGoOutAsProgressiveFramesAndTheLastOneCanBeSentAgain) {
    auto output = start_ndi_output(calls(), {NdiOutputSettings{}, 4, 2, 0, 0, {}});
    ASSERT_TRUE(output) << output.error();
    auto nv12 = std::make_shared<const std::vector<uint8_t>>(4 * 3, uint8_t{7});
    ASSERT_TRUE((*output)->send_picture(nv12, true));
    ASSERT_TRUE(videos_reach(1));
    auto bgra = std::make_shared<const std::vector<uint8_t>>(4 * 2 * 4, uint8_t{9});
    ASSERT_TRUE((*output)->send_picture(bgra, false));
    ASSERT_TRUE(videos_reach(2));
    // A tick that drew nothing new sends the kept picture again.
    ASSERT_TRUE((*output)->send_last_picture());
    ASSERT_TRUE(videos_reach(3));
    struct Sent {
        uint32_t four_cc;
        int32_t stride;
        uint8_t first;
    };
    const Sent sent[] = {{abi::four_cc_nv12, 4, 7}, {abi::four_cc_bgra, 16, 9},
                         {abi::four_cc_bgra, 16, 9}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RecordedVideo& video = record().videos[i];
        EXPECT_EQ(video.xres, 4);
        EXPECT_EQ(video.yres, 2);
        EXPECT_EQ(video.four_cc, sent[i].four_cc);
        EXPECT_EQ(video.line_stride, sent[i].stride);
        EXPECT_EQ(video.first_byte, sent[i].first);
        // A rate of 0/0 goes out as 1/1.
        EXPECT_EQ(video.rate_n, 1);
        EXPECT_EQ(video.rate_d, 1);
        EXPECT_EQ(video.frame_format_type, abi::frame_format_progressive);
        EXPECT_EQ(video.timecode, abi::timecode_synthesize);
    }
    record().connections = 2;
    const std::string status = text(ndi_status_json(output->get()));
    EXPECT_NE(status.find(R"("audio":"program")"), std::string::npos) << status;
    EXPECT_NE(status.find(R"("connections":2)"), std::string::npos) << status;
    EXPECT_NE(status.find(R"("extra":null)"), std::string::npos) << status;
    EXPECT_NE(status.find(R"("frames":3)"), std::string::npos) << status;
    EXPECT_NE(status.find(R"("name":"Tandra Studio")"), std::string::npos) << status;
    EXPECT_NE(status.find(R"("on":true)"), std::string::npos) << status;
    EXPECT_NE(status.find(R"("width":4)"), std::string::npos) << status;
    EXPECT_EQ(text(ndi_stop_answer(**output)), R"({"dropped":0,"frames":3})");
    EXPECT_EQ(text(ndi_status_json(nullptr)), R"({"on":false,"sources":[]})");
}

TEST_F(NdiOutputTest, TheSoundOfSixTracksGoesOutAsTwelvePlanarChannels) {
    std::vector<Sender<audio::TapBlock>> feeds;
    std::vector<Receiver<audio::TapBlock>> taps;
    for (int i = 0; i < 6; ++i) {
        auto [tx, rx] = make_channel<audio::TapBlock>(50);
        feeds.push_back(std::move(tx));
        taps.push_back(std::move(rx));
    }
    NdiOutputSettings settings;
    settings.audio = NdiAudio::tracks;
    std::vector<uint32_t> tapped;
    auto output = start_ndi_output(
        calls(), {settings, 16, 16, 60, 1, [&](uint32_t track, size_t blocks) {
                      EXPECT_EQ(blocks, 50u);
                      tapped.push_back(track);
                      return std::move(taps[track]);
                  }});
    ASSERT_TRUE(output) << output.error();
    EXPECT_EQ(tapped, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    // Every track but the fourth gives chunk 5: left k + 1, right -(k + 1). The first track,
    // which paces the sender, is fed last, so the others are there when its cycle starts.
    for (int k = 5; k >= 0; --k) {
        if (k == 3) {
            continue;
        }
        auto block = std::make_shared<audio::Block>();
        for (size_t i = 0; i < audio::period_frames; ++i) {
            (*block)[2 * i] = float(k + 1);
            (*block)[2 * i + 1] = -float(k + 1);
        }
        ASSERT_TRUE(feeds[k].try_send({5, block, {}}));
    }
    for (int i = 0; i < 10000 && record().audio_count == 0; ++i) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(record().audio_count, 1);
    const RecordedAudio& audio = record().audios[0];
    EXPECT_EQ(audio.sample_rate, 48000);
    EXPECT_EQ(audio.channels, 12);
    EXPECT_EQ(audio.samples, 480);
    EXPECT_EQ(audio.channel_stride, 480 * 4);
    EXPECT_EQ(audio.timecode, abi::timecode_synthesize);
    EXPECT_TRUE(audio.metadata_null);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const float level = k == 3 ? 0.0f : float(k + 1);
        EXPECT_EQ(audio.first_of_channel[2 * k], level);
        EXPECT_EQ(audio.first_of_channel[2 * k + 1], -level);
    }
    EXPECT_NE(text(ndi_status_json(output->get())).find(R"("audio_frames":1)"), std::string::npos);
}

TEST_F(NdiOutputTest, ASoundBlockGoesOutAtItsRateOnlyWhenItsSamplesFillEveryPlane) {
    auto sender = NdiSender::create(calls(), "Sound");
    ASSERT_TRUE(sender) << sender.error();
    struct Case {
        const char* what;
        size_t floats;
        int32_t channels, samples, rate;
        bool sent;
    };
    const Case cases[] = {
        {"two planes of 480 at 44.1 kHz", 960, 2, 480, 44100, true},
        {"more floats than the planes need", 1000, 2, 480, 48000, true},
        {"900 floats for two planes of 480", 900, 2, 480, 48000, false},
        {"no channel", 960, 0, 480, 48000, false},
        {"no sample", 960, 2, 0, 48000, false},
        {"a negative count", 960, -2, 480, 48000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> planes(c.floats);
        for (size_t i = 0; i < planes.size(); ++i) {
            planes[i] = float(i);
        }
        const int32_t before = record().audio_count;
        const uint64_t counted = (*sender)->stats().audio_frames;
        (*sender)->send_audio(planes, c.channels, c.samples, c.rate);
        ASSERT_EQ(record().audio_count, before + (c.sent ? 1 : 0));
        EXPECT_EQ((*sender)->stats().audio_frames, counted + (c.sent ? 1 : 0));
        if (!c.sent) {
            continue;
        }
        const RecordedAudio& audio = record().audios[before];
        EXPECT_EQ(audio.sample_rate, c.rate);
        EXPECT_EQ(audio.channels, c.channels);
        EXPECT_EQ(audio.samples, c.samples);
        EXPECT_EQ(audio.channel_stride, c.samples * 4);
        // The second plane starts right after the first one's samples.
        EXPECT_EQ(audio.first_of_channel[1], float(c.samples));
    }
}

// The sender's cycles fed by hand: chunk numbers line the tracks up.
struct SoundRig {
    std::vector<Sender<audio::TapBlock>> feeds;
    std::vector<PlanarSound> sent;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;

    explicit SoundRig(int tracks) {
        std::vector<Receiver<audio::TapBlock>> taps;
        for (int i = 0; i < tracks; ++i) {
            auto [tx, rx] = make_channel<audio::TapBlock>(50);
            feeds.push_back(std::move(tx));
            taps.push_back(std::move(rx));
        }
        NdiSoundJob job{std::move(taps), stop, [this](const PlanarSound& s) { sent.push_back(s); },
                        {}};
        job_ = std::move(job);
    }
    void feed(int track, uint64_t chunk, float level, size_t frames = audio::period_frames) {
        auto block = std::make_shared<audio::Block>();
        for (size_t i = 0; i < 2 * frames; ++i) {
            (*block)[i] = level;
        }
        ASSERT_TRUE(feeds[track].try_send({chunk, block, {}}));
    }
    // Runs the sender until it has sent `frames` frames, then stops it.
    void run_until(size_t frames) {
        std::atomic<size_t> count{0};
        auto send = std::move(job_.send);
        job_.send = [&, send](const PlanarSound& s) {
            send(s);
            if (++count == frames) {
                stop->store(true);
            }
        };
        std::thread runner([this] { run_ndi_sound(std::move(job_)); });
        runner.join();
    }

  private:
    NdiSoundJob job_;
};

TEST(NdiSound, TracksAreLinedUpOnTheFirstTracksChunkNumbers) {
    SoundRig rig(2);
    // Track 2 lags (chunks 1 and 2 older than 3) and then runs ahead (5 for cycle 4).
    rig.feed(1, 1, 0.1f);
    rig.feed(1, 2, 0.2f);
    rig.feed(1, 3, 0.3f);
    rig.feed(1, 5, 0.5f);
    for (uint64_t chunk = 3; chunk <= 5; ++chunk) {
        rig.feed(0, chunk, float(chunk));
    }
    rig.run_until(3);
    ASSERT_EQ(rig.sent.size(), 3u);
    struct Expected {
        float first, second;
    };
    const Expected expected[] = {{3, 0.3f}, {4, 0}, {5, 0.5f}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.sent[i].channels, 4);
        ASSERT_EQ(rig.sent[i].frames, 480);
        EXPECT_EQ(rig.sent[i].samples[0], expected[i].first);
        EXPECT_EQ(rig.sent[i].samples[480], expected[i].first);
        EXPECT_EQ(rig.sent[i].samples[960], expected[i].second);
        EXPECT_EQ(rig.sent[i].samples[1440], expected[i].second);
    }
}

TEST(NdiSound, PlanesTakeEachTracksLeftAndRightCutToTheShortest) {
    const std::vector<float> first = {1, -1, 2, -2, 3, -3};
    const std::vector<float> second = {10, -10, 20, -20};
    const std::vector<std::span<const float>> tracks = {first, second};
    const PlanarSound planar = planar_from_stereo_tracks(tracks);
    EXPECT_EQ(planar.channels, 4);
    EXPECT_EQ(planar.frames, 2);
    EXPECT_EQ(planar.samples, (std::vector<float>{1, 2, -1, -2, 10, 20, -10, -20}));
}

TEST(NdiSound, TheStopFlagEndsTheSenderWhileTheFirstTrackIsQuiet) {
    auto [tx, rx] = make_channel<audio::TapBlock>(50);
    std::vector<Receiver<audio::TapBlock>> taps;
    taps.push_back(std::move(rx));
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> ended{false};
    std::thread runner([&] {
        run_ndi_sound({std::move(taps), stop, [](const PlanarSound&) {}, {}});
        ended = true;
    });
    stop->store(true);
    runner.join();  // a sender that never looks at its flag hangs here
    EXPECT_TRUE(ended);
}

TEST_F(NdiOutputTest, TheRuntimeIsReportedAndDiscoveryListsTheSendersByName) {
    const std::string status = text(ndi_runtime_status());
    EXPECT_NE(status.find(R"("available":true)"), std::string::npos) << status;
    EXPECT_NE(status.find(std::string(R"("path":")") + TANDRA_NDI_RECORDING_RUNTIME + "\""),
              std::string::npos)
        << status;
    EXPECT_NE(status.find(R"("version":"NDI SDK LINUX recording 6.0")"), std::string::npos);
    EXPECT_NE(status.find(R"("trademark":"NDI® is a registered trademark of Vizrt NDI AB.")"),
              std::string::npos);
    EXPECT_EQ(status.find(R"("message")"), std::string::npos);
    RecordingNdiRecord& r = record();
    r.source_count = 2;
    std::strcpy(r.source_names[0], "STUDIO (Cam 1)");
    std::strcpy(r.source_urls[0], "127.0.0.1:5961");
    std::strcpy(r.source_names[1], "Atlas");
    std::strcpy(r.source_urls[1], "127.0.0.1:5962");
    EXPECT_EQ(text(find_ndi_sources_json(1500)),
              R"([{"label":"Atlas","machine":"","name":"Atlas","url":"127.0.0.1:5962"},)"
              R"x({"label":"Cam 1","machine":"STUDIO","name":"STUDIO (Cam 1)","url":"127.0.0.1:5961"}])x");
    // Discovery's own thread asks the runtime, waiting at most a second a round.
    EXPECT_EQ(r.last_find_wait_ms, 1000u);
    // Later asks answer with the list as it is, without waiting for a round.
    EXPECT_EQ(text(find_ndi_sources_json(0)), text(find_ndi_sources_json(900)));
}

}  // namespace
}  // namespace tandra::ndi

#include "output/encode_setup/open_output_encoders.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gpu/cards/gpu_choice.h"
#include "output/encode_setup/main_encoder.h"
#include "output/encoder_choice/card_path.h"
#include "output/encoder_choice/encoder_candidates.h"
#include "output/encoder_choice/h264_self_test.h"
#include "output/encoder_choice/tests/scripted_test_encode.h"
#include "gpu/cards/notices.h"

namespace tandra::output {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// The live child processes of this test program (the tandra-x264 encoders it started).
int live_children() {
    int children = 0;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "stat");
        std::string line;
        if (!std::getline(file, line)) continue;
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self && state != "Z") ++children;
    }
    return children;
}

class EncoderSetUp : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
        set_card_input_state(CardInputState::None);
    }
    void TearDown() override {
        ::unsetenv("TANDRA_X264");
        set_card_input_state(CardInputState::None);
    }

    static EncodeSettings software(std::vector<Rung> rungs = {}) {
        EncodeSettings settings;
        settings.encoder = "libx264";
        settings.width = 320;
        settings.height = 240;
        settings.fps_num = 30;
        settings.fps_den = 1;
        settings.kbps = 800;
        settings.keyint_seconds = 2;
        settings.rungs = std::move(rungs);
        return settings;
    }
};

TEST_F(EncoderSetUp, OpensTheSoftwareEncoderSoundAndARung) {
    EncodeSettings settings = software({Rung{160, 120, 2, 300}});
    settings.audio_tracks = {1, 99};
    CaptureStderr();
    std::expected<EncodeLoop, OutputError> opened = open_output_encoders(settings, true);
    const std::string log = GetCapturedStderr();
    ASSERT_TRUE(opened) << fmt_output_error(opened.error());
    EncodeLoop& loop = *opened;
    EXPECT_EQ(log, "[tandra-record] encoding 320x240 with x264 on the CPU\n");
    EXPECT_EQ(live_children(), 2) << "the full picture's encoder and the rung's";

    EXPECT_EQ(loop.encoder_name, "x264");
    EXPECT_TRUE(std::holds_alternative<X264Encoder>(loop.encoder));
    EXPECT_EQ(loop.card, std::nullopt);
    EXPECT_EQ(loop.card_input, nullptr);
    EXPECT_EQ(loop.card_path_note, std::nullopt);
    EXPECT_EQ(loop.left_out, std::nullopt);
    EXPECT_FALSE(loop.card_registration.registered());
    EXPECT_EQ(loop.health_watch_rungs, std::nullopt);
    EXPECT_EQ(loop.zero_copy_state, ZeroCopyState::None);
    EXPECT_EQ(loop.settings, settings);

    struct Expected {
        StreamKind kind;
        uint64_t index;
        AVCodecID codec;
        int32_t tb_num, tb_den;
        int width, height;
    };
    const Expected streams[] = {
        {StreamKind::MainVideo, 0, AV_CODEC_ID_H264, 1, 30, 320, 240},
        {StreamKind::AacTrack, 1, AV_CODEC_ID_AAC, 1, 48000, 0, 0},
        {StreamKind::AacTrack99, 99, AV_CODEC_ID_AAC, 1, 48000, 0, 0},
        {StreamKind::Rung, 1, AV_CODEC_ID_H264, 2, 30, 160, 120},
    };
    ASSERT_EQ(loop.streams.size(), std::size(streams));
    for (size_t i = 0; i < std::size(streams); ++i) {
        SCOPED_TRACE(i);
        const PipelineStream& stream = loop.streams[i];
        EXPECT_EQ(stream.kind, streams[i].kind);
        EXPECT_EQ(stream.index, streams[i].index);
        EXPECT_EQ(stream.time_base_num, streams[i].tb_num);
        EXPECT_EQ(stream.time_base_den, streams[i].tb_den);
        ASSERT_NE(stream.parameters, nullptr);
        EXPECT_EQ(stream.parameters->codec_id, streams[i].codec);
        EXPECT_GT(stream.parameters->extradata_size, 0);
        if (streams[i].width != 0) {
            EXPECT_EQ(stream.parameters->width, streams[i].width);
            EXPECT_EQ(stream.parameters->height, streams[i].height);
        } else {
            EXPECT_EQ(stream.parameters->sample_rate, 48000);
            EXPECT_EQ(stream.parameters->ch_layout.nb_channels, 2);
            EXPECT_EQ(stream.parameters->bit_rate, 192000);
        }
    }

    ASSERT_EQ(loop.audio_encoders.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const AudioEncoder& aac = loop.audio_encoders[i];
        EXPECT_EQ(aac.track, i == 0 ? 1u : 99u);
        EXPECT_EQ(aac.stream_index, i + 1);
        EXPECT_FALSE(aac.timeline.placed);
        EXPECT_FALSE(aac.timeline.packed);
        EXPECT_EQ(aac.timeline.sent, 0);
        EXPECT_TRUE(aac.timeline.left.empty() && aac.timeline.right.empty());
        ASSERT_NE(aac.frame, nullptr);
        EXPECT_EQ(aac.frame->nb_samples, 1024);
        EXPECT_EQ(aac.frame->format, AV_SAMPLE_FMT_FLTP);
        EXPECT_EQ(aac.encoder->sample_fmt, AV_SAMPLE_FMT_FLTP);
        EXPECT_EQ(aac.encoder->time_base.den, 48000);
    }

    ASSERT_EQ(loop.rung_encoders.size(), 1u);
    const RungEncoder& rung = loop.rung_encoders[0];
    EXPECT_EQ(rung.divisor, 2u);
    EXPECT_EQ(rung.pts_step, 2u);
    EXPECT_EQ(rung.stream_index, 3u);
    EXPECT_TRUE(rung.active);
    EXPECT_FALSE(rung.keyframe_wanted);
    EXPECT_EQ(rung.next_due, std::nullopt);
    EXPECT_NE(rung.scaler, nullptr);
    EXPECT_EQ(rung.other_scaler, nullptr);
    ASSERT_NE(rung.frame, nullptr);
    EXPECT_EQ(rung.frame->width, 160);
    EXPECT_EQ(rung.frame->format, AV_PIX_FMT_NV12);
    const auto* rung_x264 = std::get_if<X264Encoder>(&rung.encoder);
    ASSERT_NE(rung_x264, nullptr);
    EXPECT_EQ(rung_x264->config.fps_den, 2u);
    EXPECT_EQ(rung_x264->config.gop_frames, 30u) << "2 s at 15 frames a second";
    EXPECT_EQ(rung_x264->config.kbps, 300u);

    EXPECT_NE(loop.converter, nullptr);
    ASSERT_NE(loop.rgba_frame, nullptr);
    ASSERT_NE(loop.nv12_frame, nullptr);
    EXPECT_EQ(loop.rgba_frame->format, AV_PIX_FMT_RGBA);
    EXPECT_EQ(loop.nv12_frame->format, AV_PIX_FMT_NV12);
    EXPECT_EQ(loop.nv12_frame->width, 320);
    EXPECT_EQ(loop.nv12_frame->height, 240);
    EXPECT_EQ(loop.rgba_frame->linesize[0] % 32, 0);

    EXPECT_EQ(loop.timing.keyframe_frames, 60u);
    EXPECT_DOUBLE_EQ(loop.timing.keyframe_seconds, 2.0);
    EXPECT_EQ(loop.timing.gap_limit, 2u);
    EXPECT_EQ(loop.timing.frame_interval, std::chrono::nanoseconds(33'333'333));
    EXPECT_EQ(loop.fps_num, 30u);
    EXPECT_EQ(loop.fps_den, 1u);
    EXPECT_EQ(loop.width, 320u);
    EXPECT_EQ(loop.height, 240u);

    opened = std::unexpected(OutputError(Other{"closed"}));
    EXPECT_EQ(live_children(), 0);
}

TEST_F(EncoderSetUp, SoundOnWithoutTracksEncodesTrackZeroAndSoundOffNone) {
    EncodeSettings settings = software();
    CaptureStderr();
    std::expected<EncodeLoop, OutputError> with_sound = open_output_encoders(settings, true);
    settings.audio_on = false;
    settings.shed = true;  // no rungs: no health watch
    std::expected<EncodeLoop, OutputError> silent = open_output_encoders(settings, true);
    (void)GetCapturedStderr();
    ASSERT_TRUE(with_sound) << fmt_output_error(with_sound.error());
    ASSERT_EQ(with_sound->audio_encoders.size(), 1u);
    EXPECT_EQ(with_sound->audio_encoders[0].track, 0u);
    ASSERT_EQ(with_sound->streams.size(), 2u);
    EXPECT_EQ(with_sound->streams[1].kind, StreamKind::AacTrack);
    EXPECT_EQ(with_sound->streams[1].index, 0u);
    ASSERT_TRUE(silent) << fmt_output_error(silent.error());
    EXPECT_TRUE(silent->audio_encoders.empty());
    EXPECT_EQ(silent->streams.size(), 1u);
    EXPECT_EQ(silent->health_watch_rungs, std::nullopt);
}

TEST_F(EncoderSetUp, SheddableRungsGetAHealthWatch) {
    EncodeSettings settings = software({Rung{160, 120, 1, 300}, Rung{96, 64, 0, 150}});
    settings.shed = true;
    settings.audio_on = false;
    CaptureStderr();
    std::expected<EncodeLoop, OutputError> opened = open_output_encoders(settings, true);
    (void)GetCapturedStderr();
    ASSERT_TRUE(opened) << fmt_output_error(opened.error());
    EXPECT_EQ(opened->health_watch_rungs, 2u);
    ASSERT_EQ(opened->rung_encoders.size(), 2u);
    EXPECT_EQ(opened->rung_encoders[1].divisor, 1u) << "a divisor of 0 counts as 1";
    EXPECT_EQ(opened->streams[2].index, 2u);
    EXPECT_EQ(opened->streams[2].time_base_num, 1);
}

TEST_F(EncoderSetUp, AFailingRungFailsTheEncodeAndReleasesEverything) {
    EncodeSettings settings = software({Rung{160, 120, 1, 300}, Rung{161, 120, 1, 300}});
    CaptureStderr();
    std::expected<EncodeLoop, OutputError> opened = open_output_encoders(settings, true);
    const std::string log = GetCapturedStderr();
    ASSERT_FALSE(opened);
    EXPECT_EQ(fmt_output_error(opened.error()),
              "x264 at 161x120: x264 needs an even size, not 161x120");
    EXPECT_TRUE(std::holds_alternative<Other>(opened.error()));
    EXPECT_EQ(log, "") << "the encoding line comes only once everything opened";
    EXPECT_EQ(live_children(), 0) << "the full picture's and the first rung's encoders ended";
}

TEST_F(EncoderSetUp, NoEncoderOpenedListsEveryCandidate) {
    EncodeSettings settings = software();
    settings.width = 322;
    settings.height = 241;
    CaptureStderr();
    std::expected<EncodeLoop, OutputError> opened = open_output_encoders(settings, true);
    (void)GetCapturedStderr();
    ASSERT_FALSE(opened);
    ASSERT_TRUE(std::holds_alternative<NoEncoder>(opened.error()));
    EXPECT_EQ(fmt_output_error(opened.error()),
              "no H.264 encoder could be opened (x264: x264 needs an even size, not 322x241)");
}

TEST_F(EncoderSetUp, TheCardsPathHasNoFormHereSoPicturesGoThroughMemory) {
    set_card_input_state(CardInputState::All);
    EncodeSettings settings = software();
    settings.audio_on = false;
    CaptureStderr();
    std::expected<EncodeLoop, OutputError> opened = open_output_encoders(settings, true);
    const std::string log = GetCapturedStderr();
    ASSERT_TRUE(opened) << fmt_output_error(opened.error());
    EXPECT_EQ(opened->card_input, nullptr);
    const std::string why =
        "x264 can't take pictures on the graphics card on this system (Direct3D 11 textures are "
        "Windows's)";
    EXPECT_EQ(opened->card_path_note, why);
    EXPECT_EQ(log, "[tandra-record] x264 takes its pictures through memory: " + why +
                       "\n[tandra-record] encoding 320x240 with x264 on the CPU\n");

    // An encode that took over from a stuck one never tries the card's path.
    CaptureStderr();
    std::expected<EncodeLoop, OutputError> replacement = open_output_encoders(settings, false);
    EXPECT_EQ(GetCapturedStderr(), "[tandra-record] encoding 320x240 with x264 on the CPU\n");
    ASSERT_TRUE(replacement) << fmt_output_error(replacement.error());
    EXPECT_EQ(replacement->card_path_note, std::nullopt);
}

// A made-up machine with one NVIDIA card whose CUDA device is 0.
class FakeNvidiaMachine : public gpu::SystemAdapterListing {
  public:
    std::vector<gpu::SystemAdapter> adapters() const override {
        gpu::SystemAdapter card;
        card.id = rtx;
        card.index = 0;
        return {card};
    }
    static inline const gpu::AdapterId rtx{"NVIDIA GeForce RTX 3090", 0x10DE, 0x2204, "01:00.0",
                                           std::nullopt};
};

class ChosenCard : public ::testing::Test {
  protected:
    void SetUp() override {
        use_card_system(std::make_shared<const CardSystem>(CardSystem{
            std::make_shared<FakeNvidiaMachine>(),
            std::vector<gpu::CudaDevice>{gpu::CudaDevice{"01:00.0", std::nullopt, 0}}}));
        before_ = gpu::gpu_choice();
    }
    void TearDown() override {
        use_card_system(nullptr);
        gpu::set_gpu_choice(before_);
        set_skipped_hardware_encoders({});
    }
    static void choose(gpu::EncodeCard encode) {
        gpu::GpuChoice choice;
        choice.encode = std::move(encode);
        gpu::set_gpu_choice(std::move(choice));
    }
    gpu::GpuChoice before_;
};

// The card's encoder is tried on the card and then without it; with no NVIDIA driver on this
// machine both fail, each with its place, and the card is reported. (Opening one needs a real
// card.)
TEST_F(ChosenCard, ANamedEncoderIsTriedOnTheChosenCardFirst) {
    CaptureStderr();
    choose(FakeNvidiaMachine::rtx);
    (void)gpu::take_notices();
    EncodeSettings settings;
    settings.encoder = "h264_nvenc";
    settings.width = 320;
    settings.height = 240;
    const SetupCandidates candidates = setup_candidates(settings);
    ASSERT_EQ(candidates.candidates.size(), 2u);
    ASSERT_TRUE(candidates.candidates[0].card);
    EXPECT_EQ(candidates.candidates[0].card->cuda_device, 0);
    EXPECT_EQ(candidates.candidates[1], (EncoderCandidate{"h264_nvenc", std::nullopt}));

    std::expected<EncodeLoop, OutputError> opened = open_output_encoders(settings, true);
    const std::string log = GetCapturedStderr();
    ASSERT_FALSE(opened);
    ASSERT_TRUE(std::holds_alternative<NoEncoder>(opened.error()));
    const std::string& causes = std::get<NoEncoder>(opened.error()).causes;
    const std::string on_card =
        "h264_nvenc on NVIDIA GeForce RTX 3090 (PCI 01:00.0, CUDA device 0, NVENC through "
        "CUDA): ";
    EXPECT_TRUE(causes.starts_with(on_card)) << causes;
    const size_t plain = causes.find("; h264_nvenc: ");
    ASSERT_NE(plain, std::string::npos) << causes;
    const std::string reason = causes.substr(on_card.size(), plain - on_card.size());
    EXPECT_EQ(causes.substr(plain + 14), reason);
    EXPECT_NE(log.find("[tandra-record] the card chosen to encode on, NVIDIA GeForce RTX 3090 "
                       "(PCI 01:00.0), can't be used (h264_nvenc wouldn't open there: " +
                       reason + "); encoding as Automatic\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(gpu::take_notices().size(), 1u);
}

TEST_F(ChosenCard, AnotherMakersEncoderIsTriedWithoutTheCard) {
    CaptureStderr();
    choose(FakeNvidiaMachine::rtx);
    EncodeSettings settings;
    settings.encoder = "h264_vaapi";
    const SetupCandidates candidates = setup_candidates(settings);
    (void)GetCapturedStderr();
    ASSERT_EQ(candidates.candidates.size(), 1u);
    EXPECT_EQ(candidates.candidates[0], (EncoderCandidate{"h264_vaapi", std::nullopt}));
}

TEST_F(ChosenCard, AutomaticsLeftOutEncoderIsLoggedAndKept) {
    CaptureStderr();
    choose(gpu::EncodeAutomatic{});
    set_skipped_hardware_encoders({"h264_vaapi", "h264_nvenc"});
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    EncodeSettings settings;
    settings.width = 320;
    settings.height = 240;
    settings.audio_on = false;
    std::expected<EncodeLoop, OutputError> opened = open_output_encoders(settings, true);
    const std::string log = GetCapturedStderr();
    ::unsetenv("TANDRA_X264");
    ASSERT_TRUE(opened) << fmt_output_error(opened.error());
    EXPECT_EQ(opened->left_out, "h264_nvenc");
    EXPECT_TRUE(log.starts_with("[tandra-record] h264_nvenc left out: it gave nothing back on Go "
                                "Live with this card and driver (Settings › Graphics cards tries "
                                "it again)\n"))
        << log;
    EXPECT_TRUE(log.ends_with("[tandra-record] encoding 320x240 with " + opened->encoder_name +
                              " " +
                              (opened->encoder_name == "x264"
                                   ? std::string("on the CPU")
                                   : std::string("on the card its driver chose (Automatic)")) +
                              "\n"))
        << log;
}

TEST(SetupCandidates, ANamedEncoderIsTriedAloneOrOnItsCardFirst) {
    EncodeSettings settings;
    settings.encoder = "libx264";
    SetupCandidates software = setup_candidates(settings);
    ASSERT_EQ(software.candidates.size(), 1u);
    EXPECT_EQ(software.candidates[0], (EncoderCandidate{"x264", std::nullopt}));
    EXPECT_EQ(software.left_out, std::nullopt);

    settings.encoder = "h264_qsv";
    SetupCandidates named = setup_candidates(settings);
    ASSERT_EQ(named.candidates.size(), 1u) << "no software fallback is added";
    EXPECT_EQ(named.candidates[0], (EncoderCandidate{"h264_qsv", std::nullopt}));
}

// VA-API's test encode, on a made-up encoder, counting its calls and keeping its answers.
struct CountedCheck {
    explicit CountedCheck(std::shared_ptr<testing::Script> script)
        : test("h264_vaapi", testing::scripted(std::move(script))) {}
    FirstPacketCheck check() {
        return [this](const std::optional<EncodeCard>& card, const H264Shape& shape) {
            std::optional<std::string> answer = test.run(card, shape);
            answers.push_back(answer);
            return answer;
        };
    }
    H264SelfTest test;
    std::vector<std::optional<std::string>> answers;
};

TEST_F(EncoderSetUp, AVaapiEncoderThatGivesBackNothingIsLeftOutAndTheNextOneOpens) {
    auto script = std::make_shared<testing::Script>();
    script->packet_after_end = false;
    CountedCheck vaapi(script);
    const EncoderCandidate candidate{"h264_vaapi", std::nullopt};
    const std::vector<EncoderCandidate> candidates{candidate, candidate,
                                                   EncoderCandidate{"x264", std::nullopt}};
    EncodeSettings settings = software();
    CaptureStderr();
    std::expected<OpenedMain, OutputError> opened =
        open_main_encoder(candidates, settings, true, vaapi.check());
    const std::string log = GetCapturedStderr();
    ASSERT_TRUE(opened) << fmt_output_error(opened.error());
    EXPECT_EQ(opened->name, "x264");
    ASSERT_EQ(vaapi.answers.size(), 1u) << "tested once per encode";
    ASSERT_TRUE(vaapi.answers[0]);
    EXPECT_TRUE(vaapi.answers[0]->starts_with(
        "h264_vaapi gave back no video in a test encode on the card its driver chooses ("))
        << *vaapi.answers[0];
    EXPECT_NE(log.find("[tandra-record] " + *vaapi.answers[0] + ": it's left out of this encode\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(script->opens, 1);

    // With nothing after it, the test's answer is the one cause, said once.
    CountedCheck again(script);
    const std::vector<EncoderCandidate> only{candidate, candidate};
    CaptureStderr();
    std::expected<OpenedMain, OutputError> none =
        open_main_encoder(only, settings, true, again.check());
    (void)GetCapturedStderr();
    ASSERT_FALSE(none);
    ASSERT_EQ(again.answers.size(), 1u);
    ASSERT_TRUE(again.answers[0]);
    EXPECT_EQ(fmt_output_error(none.error()),
              "no H.264 encoder could be opened (h264_vaapi: " + *again.answers[0] + ")");
}

TEST_F(EncoderSetUp, AVaapiEncoderThatPassesItsTestIsOpenedAndNotTestedAgain) {
    auto script = std::make_shared<testing::Script>();
    CountedCheck vaapi(script);
    const EncoderCandidate candidate{"h264_vaapi", std::nullopt};
    const std::vector<EncoderCandidate> candidates{candidate, candidate,
                                                   EncoderCandidate{"x264", std::nullopt}};
    EncodeSettings settings = software();
    CaptureStderr();
    std::expected<OpenedMain, OutputError> opened =
        open_main_encoder(candidates, settings, true, vaapi.check());
    (void)GetCapturedStderr();
    ASSERT_TRUE(opened) << fmt_output_error(opened.error());
    ASSERT_EQ(vaapi.answers.size(), 1u);
    EXPECT_EQ(vaapi.answers[0], std::nullopt);
    EXPECT_EQ(script->opens, 1);
    EXPECT_EQ(script->pictures, 8);
    // This machine may have a VA-API encoder that opens; where it has none, both tries of
    // FFmpeg's own encoder fail and the software encoder opens.
    EXPECT_TRUE(opened->name == "h264_vaapi" || opened->name == "x264") << opened->name;
}

TEST(MainEncoder, AnAmfEncoderRefusedOnceIsSkippedSilentlyAfter) {
    const EncoderCandidate amf{"h264_amf", std::nullopt};
    const std::vector<EncoderCandidate> candidates{amf, amf};
    EncodeSettings settings;
    settings.width = 320;
    settings.height = 240;
    CaptureStderr();
    std::expected<OpenedMain, OutputError> opened =
        open_main_encoder(candidates, settings, true);
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_FALSE(opened);
    EXPECT_EQ(fmt_output_error(opened.error()),
              "no H.264 encoder could be opened (h264_amf: not in this FFmpeg)");
}

}  // namespace
}  // namespace tandra::output

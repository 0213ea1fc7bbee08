// Clips of a 30 s replay buffer fed with really encoded packets, read back with ffprobe.

#include "output/replay/clip/save_replay_clip.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

#include "output/replay/clip/clip_file.h"
#include "output/replay/testing/encoded_program.h"
#include "testing/ffprobe.h"

namespace tandra::output {
namespace {

using namespace replay_test;

const EncodedProgram& program() {
    static const EncodedProgram encoded = encode_program(4, 2);
    return encoded;
}

// A 30 s buffer after `seconds` of the fake stream.
SharedReplay filled_replay(double seconds) {
    SharedReplay record = share_replay(ReplayBuffer(program_streams(program()), 30, 0, 2.0));
    FakeStream stream(program());
    auto buffer = record->buffer.strict();
    while (stream.video_seconds() < seconds) {
        FakePacket fake = stream.next();
        buffer->push(std::move(fake.packet), fake.stream, fake.time_base_num, fake.time_base_den);
    }
    return record;
}

std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double number(const std::string& text) {
    return text.empty() ? -1e9 : std::stod(text);
}

class SaveReplayClip : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/ffprobe"))
            << "the tests read their clips with Debian's ffprobe (scripts/setup installs it)";
        folder = std::filesystem::temp_directory_path() /
                 ("tandra-replay-clip-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder);
    }

    // The clip's video: frame count, the first frame's key flag and the start times.
    void expect_whole_clip(const std::filesystem::path& file, const SavedReplay& saved) {
        const auto video = ffprobe::lines(file,
                                 "-count_frames -select_streams v:0 -show_entries "
                                 "stream=codec_name,nb_read_frames,start_time "
                                 "-of default=nw=1:nk=1");
        ASSERT_EQ(video.size(), 3u) << testing::PrintToString(video);
        EXPECT_EQ(video[0], "h264");
        EXPECT_NEAR(number(video[1]), 0.0, 1e-3);
        EXPECT_EQ(video[2], std::to_string(saved.video_frames));
        const auto first = ffprobe::lines(file,
                                 "-select_streams v:0 -read_intervals %+#1 -show_entries "
                                 "frame=key_frame -of default=nw=1:nk=1");
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first[0], "1") << "the clip starts on a keyframe";
        const auto sound = ffprobe::lines(file,
                                 "-count_packets -select_streams a:0 -show_entries "
                                 "stream=codec_name,start_time,nb_read_packets "
                                 "-of default=nw=1:nk=1");
        ASSERT_EQ(sound.size(), 3u) << testing::PrintToString(sound);
        EXPECT_EQ(sound[0], "aac");
        // The sound starts with the packet that overlaps the first keyframe.
        EXPECT_LE(std::abs(number(sound[1]) - number(video[1])),
                  static_cast<double>(audio_frame) / sample_rate + 1e-3)
            << sound[1] << " against " << video[1];
        const double sound_seconds = std::stod(sound[2]) * audio_frame / sample_rate;
        EXPECT_NEAR(sound_seconds, saved.duration, 2.0 * audio_frame / sample_rate);
        const std::string bytes = contents(file);
        EXPECT_LT(bytes.find("moov"), bytes.find("mdat")) << "the index is at the front";
        EXPECT_EQ(saved.size, bytes.size());
    }

    std::filesystem::path folder;
};

TEST_F(SaveReplayClip, ThirtySecondsStartOnAKeyframeWithTheSoundCutThere) {
    SharedReplay record = filled_replay(45);
    const ReplayStatus status = replay_status(*record);
    ASSERT_GE(status.held_seconds, 30.0 - 1e-6);
    ASSERT_LE(status.held_seconds, 32.0 + 1e-6);
    auto snapshot = snapshot_replay(*record);
    ASSERT_TRUE(snapshot) << snapshot.error();
    const auto file = folder / "clip.mp4";
    auto saved = save_replay_clip(**snapshot, file);
    ASSERT_TRUE(saved) << fmt_output_error(saved.error());
    EXPECT_EQ(saved->path, file);
    EXPECT_NEAR(saved->duration, status.held_seconds, 1e-9);
    EXPECT_EQ(saved->video_frames,
              static_cast<uint64_t>(std::llround(status.held_seconds * program_fps)));
    expect_whole_clip(file, *saved);
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"clip.mp4"});
    // The buffer itself is unchanged by the save.
    EXPECT_EQ(replay_status(**snapshot), status);
}

TEST_F(SaveReplayClip, TheSoundThatBeganBeforeTheKeyframeIsWrittenWithANegativeTime) {
    SharedReplay record = filled_replay(40);
    const auto& packets = record->buffer.strict()->packets();
    const auto key = std::ranges::find_if(packets, &ReplayPacket::keyframe);
    const auto first_sound =
        std::ranges::find_if(packets, [](const ReplayPacket& p) { return !p.video; });
    ASSERT_LT(first_sound->start, key->start);
    ASSERT_GT(first_sound->end, key->start);
    const auto file = folder / "negative.mp4";
    auto saved = save_replay_clip(*record, file);
    ASSERT_TRUE(saved) << fmt_output_error(saved.error());
    const auto sound = ffprobe::lines(file,
                             "-select_streams a:0 -read_intervals %+#1 -show_entries "
                             "packet=pts_time -of default=nw=1:nk=1");
    ASSERT_FALSE(sound.empty());
    EXPECT_NEAR(number(sound[0]), first_sound->start - key->start, 1.5e-3);
}

TEST_F(SaveReplayClip, TwoSavesAtOnceEachWriteAFileOfTheirOwn) {
    SharedReplay record = filled_replay(35);
    std::vector<std::expected<SavedReplay, OutputError>> results(4, std::unexpected(Other{}));
    const std::vector<std::filesystem::path> files{folder / "a.mp4", folder / "b.mp4",
                                                   folder / "same.mp4", folder / "same.mp4"};
    {
        std::vector<std::jthread> savers;
        for (size_t i = 0; i < files.size(); ++i) {
            savers.emplace_back([&, i] {
                auto snapshot = snapshot_replay(*record);
                if (snapshot) {
                    results[i] = save_replay_clip(**snapshot, files[i]);
                }
            });
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        ASSERT_TRUE(results[i]) << i << ": " << fmt_output_error(results[i].error());
        expect_whole_clip(results[i]->path, *results[i]);
    }
    // The two saves under one name keep both clips: the later one takes the next free name.
    EXPECT_EQ(folder_entries(folder),
              (std::vector<std::string>{"a.mp4", "b.mp4", "same (2).mp4", "same.mp4"}));
    EXPECT_NE(results[2]->path, results[3]->path);
}

// Without the capabilities that let it write anywhere, as the test runs as root.
bool drop_this_threads_file_powers() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (auto& set : data) {
        set.effective = 0;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST_F(SaveReplayClip, AFolderThatCantBeWrittenGivesAClearErrorAndLeavesNothing) {
    SharedReplay record = filled_replay(8);
    const auto locked = folder / "locked";
    std::filesystem::create_directories(locked);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::expected<SavedReplay, OutputError> saved = std::unexpected(Other{});
    std::thread([&] {
        if (::geteuid() == 0) {
            ASSERT_TRUE(drop_this_threads_file_powers());
        }
        saved = save_replay_clip(*record, locked / "clip.mp4");
    }).join();
    ASSERT_FALSE(saved);
    EXPECT_EQ(fmt_output_error(saved.error()),
              "can't write " + (locked / "clip.mp4").string() + ": Permission denied");
    EXPECT_TRUE(folder_entries(locked).empty());

    // A folder that is a file.
    std::ofstream(folder / "plain") << "x";
    auto under_file = save_replay_clip(*record, folder / "plain" / "sub" / "clip.mp4");
    ASSERT_FALSE(under_file);
    EXPECT_EQ(
        fmt_output_error(under_file.error()),
        "can't write " + (folder / "plain" / "sub" / "clip.mp4").string() + ": Not a directory");
}

TEST_F(SaveReplayClip, NothingHeldYetMakesNoFileOrFolder) {
    SharedReplay record = share_replay(ReplayBuffer(program_streams(program()), 30, 0, 2.0));
    {
        FakeStream stream(program());
        auto buffer = record->buffer.strict();
        for (int i = 0; i < 3; ++i) {
            FakePacket fake = stream.next();
            if (fake.stream == 1) {
                buffer->push(std::move(fake.packet), fake.stream, fake.time_base_num,
                             fake.time_base_den);
            }
        }
        ASSERT_FALSE(buffer->packets().empty());
    }
    const auto file = folder / "new" / "clip.mp4";
    auto saved = save_replay_clip(*record, file);
    ASSERT_FALSE(saved);
    EXPECT_EQ(fmt_output_error(saved.error()),
              "can't write " + file.string() + ": the replay buffer has nothing in it yet");
    EXPECT_FALSE(std::filesystem::exists(folder / "new"));
}

TEST_F(SaveReplayClip, MissingFoldersAreMadeAndAnOddNameStillArrives) {
    SharedReplay record = filled_replay(5);
    const auto file = folder / "one" / "two" / "clip\xff.mp4";
    auto saved = save_replay_clip(*record, file);
    ASSERT_TRUE(saved) << fmt_output_error(saved.error());
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(folder_entries(folder / "one" / "two"), std::vector<std::string>{"clip\xff.mp4"});
    EXPECT_EQ(saved->size, std::filesystem::file_size(file));
}

TEST_F(SaveReplayClip, AnEarlierFileIsNeverReplaced) {
    const auto file = folder / "clip.mp4";
    std::ofstream(file) << "the earlier clip";
    // A packet the muxer refuses: nothing in it.
    SharedReplay refused = share_replay(ReplayBuffer(program_streams(program()), 30, 0, 2.0));
    {
        PacketPtr empty(av_packet_alloc());
        empty->pts = 0;
        empty->dts = 0;
        empty->duration = 1;
        empty->flags = AV_PKT_FLAG_KEY;
        refused->buffer.strict()->push(std::move(empty), 0, 1, program_fps);
    }
    auto failed = save_replay_clip(*refused, file);
    ASSERT_FALSE(failed);
    EXPECT_EQ(fmt_output_error(failed.error()),
              "can't write " + file.string() + ": Invalid data found when processing input");
    EXPECT_EQ(contents(file), "the earlier clip");
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"clip.mp4"});

    // A whole clip takes the next free name; a folder of that name is passed over as well.
    std::filesystem::create_directories(folder / "clip (2).mp4" / "inside");
    auto saved = save_replay_clip(*filled_replay(6), file);
    ASSERT_TRUE(saved) << fmt_output_error(saved.error());
    EXPECT_EQ(saved->path, folder / "clip (3).mp4");
    expect_whole_clip(saved->path, *saved);
    EXPECT_EQ(contents(file), "the earlier clip");
    EXPECT_EQ(folder_entries(folder / "clip (2).mp4"), std::vector<std::string>{"inside"});
    EXPECT_EQ(folder_entries(folder),
              (std::vector<std::string>{"clip (2).mp4", "clip (3).mp4", "clip.mp4"}));
}

TEST(ClipFileStem, TheTemporaryNameIsHiddenBesideTheDestination) {
    EXPECT_EQ(clip_file_stem("/videos/clip.mp4"), ".clip.mp4");
    EXPECT_EQ(clip_file_stem("/videos/"), ".replay.mp4");
    EXPECT_EQ(clip_file_stem("/videos/.."), ".replay.mp4");
    EXPECT_EQ(clip_file_stem("/videos/bad\xff.mp4"), ".replay.mp4");
}

}  // namespace
}  // namespace tandra::output

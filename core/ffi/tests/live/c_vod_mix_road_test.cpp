// The sound each destination sends, through the C interface: of the two layers on air, the clip
// is marked Live only (heard live, left out of the VOD) and a quieter copy of it is kept in the
// VOD, so the VOD-safe mix carries the copy alone and the full mix both. A destination asking for
// the VOD-safe mix streams it as its one sound track from an encode of its own, beside a
// destination that streams the full mix; a Twitch push sends the full mix and, as a second track
// Twitch keeps for its VOD, the VOD-safe mix. What nginx records is read back: ffprobe names the
// tracks and FFmpeg measures each one's level.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "clock/renderer/renderer_handle.h"
#include "ffi/tests/live/live_road.h"
#include "output/stream/connection/tests/test_peers.h"
#include "testing/ffprobe.h"

namespace tandra::live_road {
namespace {

namespace peers = output::stream::test;

// The keys noted as used go to a store in memory, never the desktop's.
const bool memory_store = (setenv("TANDRA_ACCOUNT_STORE", "memory", 1), true);

// The clip is heard live and left out of the VOD.
void live_only(Source& clip) { clip.audio->visibility = AudioVisibility::public_drop_vod; }

// A second layer plays the same clip 6 dB quieter, kept in the VOD.
void kept_beside(ModelState& state, const std::filesystem::path& clip) {
    testing::add_looping_media(state, "Kept", clip.string(), -6.0f);
}

uintmax_t size_of(const std::filesystem::path& file) {
    std::error_code ignored;
    const uintmax_t size = std::filesystem::file_size(file, ignored);
    return ignored ? 0 : size;
}

std::string compact(const json::Value* value) {
    return value != nullptr ? json::to_compact_text(*value) : std::string("(missing)");
}

// The live status's destinations by id.
std::map<std::string, json::Value> destinations_of(const json::Value& status) {
    std::map<std::string, json::Value> found;
    if (const json::Value* canvases = status.find("canvases")) {
        for (const json::Value& one : *canvases->if_array()) {
            found[text_of(one, "destination_id")] = one;
        }
    }
    return found;
}

// Waits until nginx has recorded a good few seconds of each key.
void wait_for_recordings(const peers::NginxRtmp& nginx, const std::vector<std::string>& keys) {
    EXPECT_TRUE(wait_for([&] {
        for (const std::string& key : keys) {
            if (size_of(nginx.recording(key)) < 150000) {
                return false;
            }
        }
        return true;
    })) << nginx.error_log();
}

// The two AAC sound tracks of an FLV recording, each as an ADTS file FFmpeg decodes: the main one
// (a classic AAC tag) and the VOD one (an Enhanced RTMP multitrack "mp4a" tag). A track whose own
// configuration was not recorded takes the other's (both are encoded alike).
struct FlvSound {
    std::vector<uint8_t> config;
    std::vector<std::vector<uint8_t>> frames;
};

struct FlvSoundTracks {
    FlvSound main;
    FlvSound vod;
};

uint32_t big_endian(const std::vector<uint8_t>& bytes, size_t at, size_t length) {
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        value = (value << 8) | bytes[at + i];
    }
    return value;
}

FlvSoundTracks flv_sound_tracks(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    FlvSoundTracks tracks;
    if (bytes.size() < 13 || bytes[0] != 'F' || bytes[1] != 'L' || bytes[2] != 'V') {
        ADD_FAILURE() << file << " isn't an FLV file";
        return tracks;
    }
    size_t at = big_endian(bytes, 5, 4) + 4;  // the header, then the first previous-tag size
    while (at + 11 <= bytes.size()) {
        const uint8_t type = bytes[at] & 0x1f;
        const size_t size = big_endian(bytes, at + 1, 3);
        if (at + 11 + size > bytes.size()) {
            break;  // a tag cut off at the end
        }
        const std::vector<uint8_t> body(bytes.begin() + static_cast<std::ptrdiff_t>(at + 11),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(at + 11 + size));
        at += 11 + size + 4;
        if (type != 8 || body.size() < 2) {
            continue;
        }
        const auto take = [](FlvSound& sound, bool config, auto from, auto to) {
            if (config) {
                sound.config.assign(from, to);
            } else {
                sound.frames.emplace_back(from, to);
            }
        };
        if (body[0] == 0xaf) {
            take(tracks.main, body[1] == 0, body.begin() + 2, body.end());
        } else if (body[0] == 0x95 && body.size() > 7 && (body[1] >> 4) == 0 &&
                   std::string(body.begin() + 2, body.begin() + 6) == "mp4a") {
            take(tracks.vod, (body[1] & 0x0f) == 0, body.begin() + 7, body.end());
        }
    }
    if (tracks.vod.config.empty()) {
        tracks.vod.config = tracks.main.config;
    }
    return tracks;
}

// Writes the frames as ADTS: each behind a header made from the track's AudioSpecificConfig.
bool write_adts(const FlvSound& sound, const std::filesystem::path& file) {
    if (sound.config.size() < 2 || sound.frames.empty()) {
        return false;
    }
    const uint8_t object = sound.config[0] >> 3;
    const uint8_t rate = static_cast<uint8_t>(((sound.config[0] & 0x07) << 1) | (sound.config[1] >> 7));
    const uint8_t channels = (sound.config[1] >> 3) & 0x0f;
    std::ofstream out(file, std::ios::binary);
    for (const std::vector<uint8_t>& frame : sound.frames) {
        const size_t length = frame.size() + 7;
        const uint8_t header[7] = {
            0xff,
            0xf1,
            static_cast<uint8_t>(((object - 1) & 0x03) << 6 | (rate & 0x0f) << 2 | (channels >> 2)),
            static_cast<uint8_t>((channels & 0x03) << 6 | ((length >> 11) & 0x03)),
            static_cast<uint8_t>((length >> 3) & 0xff),
            static_cast<uint8_t>((length & 0x07) << 5 | 0x1f),
            0xfc};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(frame.data()),
                  static_cast<std::streamsize>(frame.size()));
    }
    return static_cast<bool>(out);
}

// The clip's left channel is steady at a quarter of full scale (-12 dB); the kept copy 6 dB
// below it gives an eighth (-18 dB), and both together three eighths (-8.5 dB).
constexpr double kept_db = -18.06;
constexpr double both_db = -8.52;

TEST(VodMixRoad, AVodSafeDestinationStreamsWithoutTheLiveOnlySourceBesideAFullOne) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air(live_only, 30, kept_beside);
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    const std::string server = "rtmp://127.0.0.1:" + std::to_string(nginx.port) + "/live";
    const std::string request =
        R"([{"kind":"platform","platform":"youtube","dest":"youtube","name":"YouTube","server":")" +
        server + R"(","key":"vodsafe","encoder":"x264","audio_mix":"vod_safe"},)" +
        R"({"kind":"custom","dest":{"id":"full"},"name":"Full","url":")" + server +
        R"(","key":"full","encoder":"x264"}])";
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    const std::string answer_text = json::to_compact_text(answer);
    ASSERT_EQ(answer.find("error"), nullptr) << answer_text;
    const json::Array& results = *answer.find("results")->if_array();
    ASSERT_EQ(results.size(), 2u) << answer_text;
    struct Said {
        std::string mix;
        std::string sent;
        std::string tracks;
    };
    const Said said[] = {
        {"vod_safe", R"(["VOD"])", R"([{"display_name":"VOD-safe mix","name":"VOD"}])"},
        {"full", R"(["Track 1"])", R"([{"display_name":"","name":"Track 1"}])"}};
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_NE(results[i].find("ok"), nullptr) << answer_text;
        EXPECT_EQ(text_of(results[i], "audio_mix"), said[i].mix) << answer_text;
        EXPECT_EQ(compact(results[i].find("audio_sent")), said[i].sent) << answer_text;
        EXPECT_EQ(compact(results[i].find("vod_mix")), "null") << "no separate VOD track";
    }
    // Different sound, different encodes: the clock feeds two groups.
    EXPECT_EQ(air.renderer->state->more.strict()->size(), 2u);

    wait_for_recordings(nginx, {"vodsafe", "full"});
    std::map<std::string, json::Value> status =
        destinations_of(answer_of(core_live_status(air.core.get())));
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(text_of(status["youtube"], "state"), "live");
    EXPECT_EQ(compact(status["youtube"].find("audio_tracks")), said[0].tracks);
    EXPECT_EQ(text_of(status["full"], "state"), "live");
    EXPECT_EQ(compact(status["full"].find("audio_tracks")), said[1].tracks);

    const json::Value stopped = answer_of(core_live_stop(air.core.get()));
    ASSERT_NE(stopped.find("canvases"), nullptr) << json::to_compact_text(stopped);
    nginx.process.stop(SIGQUIT);  // the recordings are complete

    // Each recording has one AAC sound track: the kept copy alone, or both.
    for (const char* key : {"vodsafe", "full"}) {
        const std::filesystem::path file = nginx.recording(key);
        EXPECT_EQ(ffprobe::lines(file, "-v quiet -select_streams a -show_entries "
                                       "stream=codec_name -of csv=p=0"),
                  std::vector<std::string>{"aac"})
            << key;
    }
    const std::optional<double> vod_safe = max_volume_db(nginx.recording("vodsafe"));
    ASSERT_TRUE(vod_safe);
    EXPECT_NEAR(*vod_safe, kept_db, 1.0) << "the VOD-safe stream carries the kept copy alone";
    const std::optional<double> full = max_volume_db(nginx.recording("full"));
    ASSERT_TRUE(full);
    EXPECT_NEAR(*full, both_db, 1.0) << "the full stream carries both";
}

TEST(VodMixRoad, ATwitchPushSendsTheVodSafeMixAsASecondTrackBesideTheFullMix) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air(live_only, 30, kept_beside);
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    // Its choice is "auto": the VOD-safe mix leaves the clip out, so the track is sent.
    const std::string request =
        R"([{"kind":"platform","platform":"twitch","dest":"twitch","name":"Twitch",)"
        R"("server":"rtmp://127.0.0.1:)" +
        std::to_string(nginx.port) + R"(/live","key":"twitch","encoder":"x264"}])";
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    const std::string answer_text = json::to_compact_text(answer);
    ASSERT_EQ(answer.find("error"), nullptr) << answer_text;
    const json::Value& result = answer.find("results")->if_array()->front();
    EXPECT_EQ(text_of(result, "audio_mix"), "full") << answer_text;
    EXPECT_EQ(compact(result.find("audio_sent")), R"(["Track 1","VOD"])") << answer_text;
    const json::Value* vod_mix = result.find("vod_mix");
    ASSERT_NE(vod_mix, nullptr) << answer_text;
    EXPECT_EQ(compact(vod_mix->find("excluded")), R"(["Clip"])") << answer_text;
    EXPECT_EQ(compact(vod_mix->find("identical")), "false") << answer_text;
    EXPECT_EQ(compact(vod_mix->find("empty")), "false") << answer_text;

    wait_for_recordings(nginx, {"twitch"});
    const json::Value status = answer_of(core_live_status(air.core.get()));
    EXPECT_EQ(text_of(status, "state"), "live") << json::to_compact_text(status);
    EXPECT_EQ(compact(status.find("audio_tracks")),
              R"([{"display_name":"","name":"Track 1"},)"
              R"({"display_name":"VOD-safe mix","name":"VOD"}])");
    const json::Value stopped = answer_of(core_live_stop(air.core.get()));
    ASSERT_NE(stopped.find("canvases"), nullptr) << json::to_compact_text(stopped);
    nginx.process.stop(SIGQUIT);

    // ffprobe reads the pictures, the main sound as AAC and the VOD track as the Enhanced RTMP
    // multitrack sound (format 9) this FFmpeg does not decode.
    const std::filesystem::path file = nginx.recording("twitch");
    std::vector<std::string> streams =
        ffprobe::lines(file, "-v quiet -show_entries stream=codec_type,codec_name,codec_tag "
                             "-of csv=p=0");
    std::ranges::sort(streams);
    EXPECT_EQ(streams, (std::vector<std::string>{"aac,audio,0x0000", "h264,video,0x0000",
                                                 "unknown,audio,0x0009"}));

    // Taken out of the recording, the main track carries both and the VOD track the kept copy.
    const FlvSoundTracks tracks = flv_sound_tracks(file);
    EXPECT_FALSE(tracks.vod.frames.empty()) << "no VOD track reached nginx";
    const std::filesystem::path main_file = air.folder.path() / "main.aac";
    const std::filesystem::path vod_file = air.folder.path() / "vod.aac";
    ASSERT_TRUE(write_adts(tracks.main, main_file));
    ASSERT_TRUE(write_adts(tracks.vod, vod_file));
    const std::optional<double> main = max_volume_db(main_file);
    ASSERT_TRUE(main);
    EXPECT_NEAR(*main, both_db, 1.0) << "the main track carries both";
    const std::optional<double> vod = max_volume_db(vod_file);
    ASSERT_TRUE(vod);
    EXPECT_NEAR(*vod, kept_db, 1.0) << "Twitch's VOD track carries the kept copy alone";
}

}  // namespace
}  // namespace tandra::live_road

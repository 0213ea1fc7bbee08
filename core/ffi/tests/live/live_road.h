#pragma once
// The collection the recording and going-live tests put on air: a looping clip whose picture
// moves (a ramp that changes every frame) and whose sound is steady at `steady_left`,
// `steady_right`, drawn by the renderer on this machine's adapter with the core's audio engine
// mixing the clip's sound. The software encoder program of this build encodes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"
#include "media/test_media/test_media.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/layers/item_content.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/ffprobe.h"
#include "tests/c_interface_support.h"

namespace tandra::live_road {

using namespace std::chrono_literals;

inline constexpr uint32_t canvas_width = 320;
inline constexpr uint32_t canvas_height = 180;
inline constexpr auto long_bound = 60s;  // only a hang gets this far

// The answer's JSON; a failure of the test when it does not read.
inline json::Value answer_of(char* text) {
    const std::string taken = ffi_testing::take(text);
    auto value = json::parse_json_value(taken);
    EXPECT_TRUE(value) << taken;
    return value ? *value : json::Value(nullptr);
}

inline std::string text_of(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

inline uint64_t number_of(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    if (found == nullptr) {
        return 0;
    }
    if (const auto* n = std::get_if<uint64_t>(&found->data)) {
        return *n;
    }
    return 0;
}

// The whole number after "key": in a report the WHIP endpoint wrote; -1 when it has none.
inline long number_in(const std::string& report, const std::string& key) {
    const std::string marker = "\"" + key + "\": ";
    const size_t at = report.find(marker);
    if (at == std::string::npos) {
        return -1;
    }
    return std::strtol(report.c_str() + at + marker.size(), nullptr, 10);
}

// Polls `done` every 20 ms until it holds or the long bound passes.
inline bool wait_for(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + long_bound;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

// The loudest level of the file's first sound stream in dB, from FFmpeg's volume detector.
inline std::optional<double> max_volume_db(const std::filesystem::path& file) {
    const std::string text = ffprobe::run_command("/usr/bin/ffmpeg -hide_banner -nostats -i '" +
                                                  file.string() +
                                                  "' -map 0:a:0 -af volumedetect -f null - 2>&1");
    const std::string key = "max_volume: ";
    const size_t at = text.find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::stod(text.substr(at + key.size()));
}

// Standard error goes to a file while it lives, so that the test can wait for a line to be
// written (the log's lines come from the clock's thread).
class ErrorLog {
  public:
    explicit ErrorLog(std::filesystem::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~ErrorLog() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    std::string text() const {
        std::fflush(stderr);
        std::ifstream in(file_);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

  private:
    std::filesystem::path file_;
    int saved_ = -1;
};

// A core over a collection of one scene showing the looping clip, and a renderer drawing it;
// `edit_clip` changes the clip's source before the collection is written; the canvas runs at
// `fps` frames a second; `add_more` adds to the collection (given the clip's file) before it is
// written.
class OnAir {
  public:
    explicit OnAir(const std::function<void(Source&)>& edit_clip = {}, uint32_t fps = 30,
                   const std::function<void(ModelState&, const std::filesystem::path& clip)>&
                       add_more = {}) {
        ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
        const auto clip = folder.path() / "clip.mkv";
        write_test_media(clip, {.width = 160, .height = 90, .frames = 250, .steady = true});
        ModelState state = new_collection(canvas_width, canvas_height, fps, "Scene");
        const Uuid media = testing::add_source(state, "Clip", "tandra.media");
        clip_id = media;
        testing::edit_source(state, media, [&](Source& s) {
            s.audio = AudioSettings{};
            s.audio->gain_db = 0.0f;
            s.props.values.insert_or_assign("file", Value(PropertyPath{clip.string()}));
            s.props.values.insert_or_assign("loop", Value(true));
            if (edit_clip) {
                edit_clip(s);
            }
        });
        testing::add_layer(state, state.scene_order[0], item_contents::Source{media});
        if (add_more) {
            add_more(state, clip);
        }
        ffi_testing::write_file(folder.path() / collection_file_name,
                                *serialize_collection(state, "saved"));
        core.reset(core_open(folder.path().c_str(), nullptr));
        renderer = core_renderer_new(nullptr);
        if (core && renderer) {
            // The renderer draws the core's collection.
            (void)core_renderer_want(renderer, core.get(), 0, canvas_width, canvas_height);
        }
    }
    ~OnAir() {
        if (renderer != nullptr) {
            core_renderer_free(renderer);
        }
        core.reset();
        ::unsetenv("TANDRA_X264");
    }
    OnAir(const OnAir&) = delete;
    OnAir& operator=(const OnAir&) = delete;

    ffi_testing::ScratchFolder folder;
    Uuid clip_id{};
    ffi_testing::CoreHandle core{nullptr};
    TandraRenderer* renderer = nullptr;
};

}  // namespace tandra::live_road

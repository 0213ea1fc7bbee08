#pragma once
// The clock's renderer with its own phases over a small collection of one live source, drawn at
// chosen frame times and read back, and the media commands sent to its players.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "clock/animation/is_animating.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/feeds/media_feed_statuses.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/tests/frames/colour_clips.h"
#include "json/text_reader.h"
#include "media/test_media/test_media.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "output/projectors/projector_registry.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/passes/filter_params/shader_filter_params.h"

namespace tandra::clip_testing {

using namespace tandra::testing;

constexpr int64_t start_ms = 1'700'000'000'000;

struct Rig {
    TestFolder folder;
    ModelState state = new_collection(64, 36, 30, "Live");
    Uuid scene = state.program.begin()->second;
    Uuid source;
    Uuid layer;
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = start_ms;
    // The feeds the renderer asked for, and how many of them are still open.
    std::shared_ptr<std::atomic<int>> opened = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> open_now = std::make_shared<std::atomic<int>>(0);

    // The renderer's phases with `open` as the live sources' feeds.
    // `statuses`: told where the media players are; `ndi_receivers`: the NDI sources' receivers
    // (none: the loaded runtime's); `pages`: the browser sources' page engine (none: this
    // build's, without a browser helper); `projectors`: the projector windows it draws (none).
    explicit Rig(clock::LiveFeedOpener open, clock::MediaCommandInbox media_commands = {},
                 std::shared_ptr<clock::MediaFeedStatuses> statuses = nullptr,
                 render::NdiReceiverMaker ndi_receivers = {},
                 std::shared_ptr<web::PageEngine> pages = {},
                 std::shared_ptr<ProjectorRegistry> projectors = nullptr) {
        clock::LiveFeedOpener counted = [open = std::move(open), opened = opened,
                                         open_now = open_now](const Source& source) {
            ++*opened;
            std::unique_ptr<clock::LiveFeed> feed = open(source);
            return feed ? std::make_unique<Counted>(std::move(feed), open_now) : nullptr;
        };
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        clock::ProgramPhaseParts parts{render::lay_out_with_pictures, render::filter_pass_at, {}};
        parts.ndi_receivers = std::move(ndi_receivers);
        parts.pages = std::move(pages);
        auto made = clock::make_gpu_program_renderer(
            quiet,
            clock::program_phases(std::move(parts), {}, counted, std::move(media_commands),
                                  std::move(statuses)),
            std::move(projectors));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }
    ~Rig() { renderer.reset(); }

    // The feed the test hands out, counted while it lives.
    class Counted final : public clock::LiveFeed {
      public:
        Counted(std::unique_ptr<clock::LiveFeed> inner, std::shared_ptr<std::atomic<int>> open_now)
            : inner_(std::move(inner)), open_now_(std::move(open_now)) {
            ++*open_now_;
        }
        ~Counted() override { --*open_now_; }
        std::shared_ptr<const LatestPicture> picture(int64_t now_ms) override {
            return inner_->picture(now_ms);
        }
        std::optional<std::string> problem() override { return inner_->problem(); }
        void play_at_speed(double speed, int64_t now_ms) override {
            inner_->play_at_speed(speed, now_ms);
        }
        void media_command(const render::MediaCommand& command, int64_t now_ms) override {
            inner_->media_command(command, now_ms);
        }
        void hold(bool held, int64_t now_ms) override { inner_->hold(held, now_ms); }
        void restart(int64_t now_ms) override { inner_->restart(now_ms); }
        std::optional<clock::MediaFeedReport> report(int64_t now_ms) override {
            return inner_->report(now_ms);
        }
        bool follow_camera(const Source& source, const ModelState& snapshot,
                           int64_t now_ms) override {
            return inner_->follow_camera(source, snapshot, now_ms);
        }
        void want_picture(bool wanted) override { inner_->want_picture(wanted); }
        void tell_arrivals(clock::PictureArrivals arrivals) override {
            inner_->tell_arrivals(std::move(arrivals));
        }
        std::optional<Uuid> device_holder() override { return inner_->device_holder(); }

      private:
        std::unique_ptr<clock::LiveFeed> inner_;
        std::shared_ptr<std::atomic<int>> open_now_;
    };

    void add_live(std::string_view type, std::string_view key, const std::string& value) {
        source = add_source(state, "Live source", type);
        set_source_property(state, source, key, Value(PropertyPath{value}));
        layer = add_layer(state, scene, item_contents::Source{source});
    }

    std::vector<uint8_t> frame_pixels(int64_t at_ms) {
        if (!renderer) {
            return {};
        }
        auto model = std::make_shared<const ModelState>(state);
        auto frame = renderer->draw_program(
            clock::tick_snapshot_of(model, at_ms, clock::animation_signals()), at_ms, frame_width,
            frame_height);
        EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message);
        if (!frame || frame->pixels.size() < size_t{frame_width} * frame_height * 4) {
            return {};
        }
        return std::move(frame->pixels);
    }

    static Pixel at(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y) {
        if (pixels.empty()) {
            return {};
        }
        const size_t i = (size_t{y} * frame_width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Frames from `from_ms` on, 1 ms apart (feeds deliver on threads of their own), until the
    // top-left pixel is near `want`; the last frame's pixels.
    std::vector<uint8_t> shows_soon(const Pixel& want, int64_t from_ms) {
        now_ms = std::max(now_ms, from_ms);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<uint8_t> pixels;
        while (std::chrono::steady_clock::now() < deadline) {
            pixels = frame_pixels(++now_ms);
            if (near(at(pixels, 0, 0), want)) {
                return pixels;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the program frame shows " << shown(at(pixels, 0, 0)) << ", not "
                      << shown(want);
        return pixels;
    }
};

// A clip of one colour for `frames` frames (25 a second).
inline std::string one_colour_clip(Rig& rig, const char* name, ClipColour colour, int frames) {
    const std::string clip = (rig.folder.path() / name).string();
    colour.frames = frames;
    write_colour_clip(clip, {colour});
    return clip;
}

inline void set_media_files(Rig& rig, const std::vector<std::string>& files) {
    std::string list = "[";
    for (const std::string& file : files) {
        list += (list.size() > 1 ? ",{\"value\":\"" : "{\"value\":\"") + file + "\"}";
    }
    set_source_property(rig.state, rig.source, "files",
                        Value(PropertyOpaque{*json::parse_json_value(list + "]")}));
}

// Commands reach the player through the program's source pass.
struct CommandRig {
    Sender<render::AddressedMediaCommand> send;
    clock::MediaCommandInbox inbox;
    CommandRig() {
        auto [sender, receiver] = make_channel<render::AddressedMediaCommand>(16);
        send = std::move(sender);
        inbox = std::make_shared<std::optional<Receiver<render::AddressedMediaCommand>>>(
            std::move(receiver));
    }
    void command(const Uuid& source, render::MediaCommandTag tag, uint64_t value = 0) {
        ASSERT_TRUE(send.try_send({source, {tag, value}}).has_value());
    }
};

}  // namespace tandra::clip_testing

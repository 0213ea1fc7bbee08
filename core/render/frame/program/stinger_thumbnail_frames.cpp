#include "render/frame/program/stinger_thumbnail_frames.h"

#include <chrono>
#include <thread>
#include <utility>

#include "render/frame/previews/stinger_strip.h"
#include "render/frame/program/stinger_video.h"

namespace tandra::clock {
namespace {

namespace previews = render::previews;

// The stinger's player driven to each time asked: it decodes ahead on its own thread, so a frame
// asked for may come a little later, and none is waited for once its pictures are done.
class PlayerStripDecoder final : public previews::StripDecoder {
  public:
    explicit PlayerStripDecoder(std::unique_ptr<render::StingerMedia> media)
        : media_(std::move(media)) {}

    std::optional<previews::DecodedFrame> frame_at(double time_s) override {
        if (!started_) {
            started_ = media_->take_first_frame();
        }
        media_->advance(time_s);  // the sound met on the way is not wanted
        std::optional<render::StingerFrame> frame = media_->peek(time_s);
        if (!frame) {
            return std::nullopt;
        }
        return previews::DecodedFrame{frame->presentation_s, frame->width, frame->height,
                                      std::move(frame->pixels)};
    }
    bool finished() override { return stinger_pictures_done(*media_); }
    std::optional<std::string> error() override { return media_->error(); }

  private:
    std::unique_ptr<render::StingerMedia> media_;
    bool started_ = false;
};

}  // namespace

std::optional<StingerThumbnailFrames> stinger_thumbnail_frames(const std::string& path,
                                                               uint32_t count, uint32_t width,
                                                               uint32_t height) {
    Result<render::OpenedStinger> opened = open_stinger_video(path);
    if (!opened || !opened->length_known || !opened->media) {
        return std::nullopt;
    }
    const double length_s = opened->length_ms / 1000.0;
    std::unique_ptr<render::StingerMedia> media = std::move(opened->media);
    previews::StripMedia strip_media;
    strip_media.duration_s = [length_s](std::string_view) { return length_s; };
    strip_media.open = [&media](std::string_view) -> std::unique_ptr<previews::StripDecoder> {
        return media ? std::make_unique<PlayerStripDecoder>(std::move(media)) : nullptr;
    };
    strip_media.now = [] { return std::chrono::steady_clock::now().time_since_epoch(); };
    strip_media.sleep = [](std::chrono::nanoseconds pause) { std::this_thread::sleep_for(pause); };
    std::optional<previews::StingerStrip> strip =
        previews::stinger_frame_strip(strip_media, path, count, width, height);
    if (!strip || strip->frames.empty()) {
        return std::nullopt;
    }
    auto frames = std::make_shared<previews::ThumbnailStinger>();
    frames->length_ms = strip->duration_ms;
    for (previews::StripFrame& frame : strip->frames) {
        frames->frames.push_back(std::move(frame.pixels));
    }
    return StingerThumbnailFrames{std::move(frames), opened->frame_rate};
}

}  // namespace tandra::clock

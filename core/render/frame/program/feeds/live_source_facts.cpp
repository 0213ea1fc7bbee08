#include "render/frame/program/feeds/live_source_facts.h"

#include <algorithm>
#include <memory>
#include <utility>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/frame_to_rgba.h"
#include "media/pictures/planes_picture.h"
#include "model/state/model_state.h"
#include "render/sources/capture_specs/capture_specs.h"

namespace tandra::clock {
namespace {

// The kind a capture-health report names a screen capture by; empty for any other source.
std::string_view screen_capture_kind(std::string_view type_id) {
    if (type_id == "tandra.display_capture") {
        return "display";
    }
    if (type_id == "tandra.window_capture") {
        return "window";
    }
    if (type_id == "tandra.game_capture") {
        return "game";
    }
    return "";
}

}  // namespace

std::vector<CapturePicture> live_pictures_of(const render::PictureStores& stores) {
    std::vector<CapturePicture> pictures;
    for (const auto& [id, size] : render::live_picture_sizes(stores)) {
        pictures.push_back({id, size.first, size.second});
    }
    std::ranges::sort(pictures, {}, &CapturePicture::id);
    return pictures;
}

void record_live_facts(const render::PictureStores& stores, SourceInfoTables& tables) {
    tables.sizes.clear();
    for (const CapturePicture& picture : live_pictures_of(stores)) {
        tables.sizes[picture.id] = {picture.width, picture.height};
    }
    tables.messages.clear();
    for (const auto& [id, record] : stores.live) {
        if (record.status && !record.status->empty()) {
            tables.messages[id] = *record.status;
        }
    }
    tables.following.clear();
    for (const auto& [id, record] : stores.live) {
        if (const std::optional<render::CaptureWindow> game = render::followed_game_lookup(id)) {
            if (std::string name = followed_window_name(game->spec); !name.empty()) {
                tables.following[id] = std::move(name);
            }
        }
    }
}

std::string followed_window_name(const capture::WindowSpec& window) {
    // A title names the game as its player sees it; a program without one by its executable.
    if (!window.title.empty()) {
        return window.title;
    }
    return !window.exe.empty() ? window.exe : window.class_name;
}

std::optional<SourceFrame> live_source_frame(const render::PictureStores& stores,
                                             const Uuid& source) {
    const std::optional<render::CurrentFrameAnswer> answer =
        render::live_current_frame(stores.live, source);
    if (!answer) {
        return std::nullopt;
    }
    if (const auto* memory = std::get_if<render::MemoryFrame>(&answer->frame)) {
        if (!memory->bytes) {
            return std::nullopt;
        }
        return SourceFrame{
            BgraSourcePicture{memory->bytes, memory->width, memory->height, !memory->bgra},
            answer->generation};
    }
    const auto* video = std::get_if<render::VideoFrameRef>(&answer->frame);
    if (!video || !video->frame) {
        return std::nullopt;
    }
    // The live feeds keep a decoded picture's planes there (live_feeds.cpp): its first plane is
    // read as it is, and an RGBA copy is made only when asked for (the picture keeps the one at
    // its own size).
    auto planes = std::static_pointer_cast<const PlanesPicture>(video->frame);
    const AVFrame& frame = planes->frame();
    const bool packed = planes->layout() == PlanesLayout::Yuyv422 ||
                        planes->layout() == PlanesLayout::Uyvy422;
    DecodedSourcePicture decoded;
    decoded.picture = video->frame;
    decoded.first_plane = frame.data[0];
    decoded.line_size = frame.linesize[0] > 0 ? uint64_t(frame.linesize[0]) : 0;
    decoded.width = planes->width();
    decoded.height = planes->height();
    decoded.two_byte_samples = packed;  // two bytes a pixel in the one plane
    decoded.rgba_at = [planes](uint32_t width, uint32_t height) {
        return width == planes->width() && height == planes->height()
                   ? planes_rgba(*planes)
                   : frame_to_rgba(*planes, width, height);
    };
    return SourceFrame{std::move(decoded), answer->generation};
}

uint64_t live_picture_marker(const render::PictureStores& stores, const Uuid& source) {
    const std::optional<render::CurrentFrameAnswer> answer =
        render::live_current_frame(stores.live, source);
    if (!answer || std::holds_alternative<std::monostate>(answer->frame)) {
        return 0;
    }
    return answer->generation + 1;
}

std::vector<CaptureSample> screen_capture_samples(
    const render::PictureStores& stores, const ModelState& snapshot,
    const std::function<std::set<Uuid>()>& on_program) {
    std::vector<CaptureSample> samples;
    std::optional<std::set<Uuid>> shown;
    for (const auto& [id, record] : stores.live) {
        const Shared<Source>* source = snapshot.sources.find(id);
        if (source == nullptr || *source == nullptr) {
            continue;
        }
        const std::string_view kind = screen_capture_kind((*source)->type_id);
        if (kind.empty()) {
            continue;
        }
        CaptureSample sample;
        sample.id = id;
        sample.name = std::string((*source)->name.text());
        sample.kind = std::string(kind);
        // One more for every new picture the frames took from the capture.
        sample.pictures = record.generation;
        if (!shown) {
            shown = on_program();
        }
        sample.on_program = shown->contains(id);
        samples.push_back(std::move(sample));
    }
    std::ranges::sort(samples, {}, &CaptureSample::id);
    return samples;
}

}  // namespace tandra::clock

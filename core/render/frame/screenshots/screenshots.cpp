#include "render/frame/screenshots/screenshots.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "base/saturating_to_int.h"

namespace tandra::render {
namespace {

constexpr uint32_t smallest_source_side = 16;
constexpr uint32_t largest_source_side = 16384;

// Clears the flag however the call ends.
struct ActiveFlag {
    explicit ActiveFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ActiveFlag() { flag_ = false; }
    ActiveFlag(const ActiveFlag&) = delete;
    ActiveFlag& operator=(const ActiveFlag&) = delete;

  private:
    bool& flag_;
};

bool generated_look(const std::string& type_id) {
    return type_id == "tandra.visualizer" || type_id == "tandra.aurora" ||
           type_id == "tandra.color";
}

RenderResult<Screenshot> finished(RenderResult<Screenshot> shot, const ScreenshotPorts& ports) {
    if (!shot) {
        return shot;
    }
    if (ports.clear_on_air_scenes) {
        ports.clear_on_air_scenes();  // this draw replaced what was on air
    }
    if (ports.straighten) {
        ports.straighten(shot->pixels);
    } else {
        straighten_premultiplied(shot->pixels);
    }
    return shot;
}

}  // namespace

void straighten_premultiplied(std::span<uint8_t> rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const uint32_t a = rgba[i + 3];
        if (a == 0 || a == 255) {
            continue;
        }
        for (size_t k = 0; k < 3; ++k) {
            rgba[i + k] =
                static_cast<uint8_t>(std::min<uint32_t>(255, (a / 2 + rgba[i + k] * 255u) / a));
        }
    }
}

void straighten_encoded_premultiplied(std::span<uint8_t> rgba) {
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (size_t i = 0; i < table.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            table[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const uint8_t alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255) {
            continue;
        }
        for (size_t c = 0; c < 3; ++c) {
            const double straight = std::min(1.0, linear[rgba[i + c]] * 255.0 / alpha);
            const double encoded = straight <= 0.0031308
                                       ? straight * 12.92
                                       : 1.055 * std::pow(straight, 1.0 / 2.4) - 0.055;
            rgba[i + c] = static_cast<uint8_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255.0));
        }
    }
}

ScreenshotSize source_shot_size(const SourceScreenshotSize& in) {
    ScreenshotSize size = in.live_picture.value_or(in.canvas);
    if (!in.live_picture && generated_look(in.type_id) && in.size_property &&
        in.size_property->first > 0 && in.size_property->second > 0) {
        const double height = in.canvas.second;
        size = {std::max<uint32_t>(1, saturating_to_int<uint32_t>(
                                          std::round(in.size_property->first * height), 1)),
                std::max<uint32_t>(1, saturating_to_int<uint32_t>(
                                          std::round(in.size_property->second * height), 1))};
    }
    if (in.natural_size) {
        size = in.natural_size(size).value_or(size);
    }
    if (in.filtered_size) {
        size = in.filtered_size(size);
    }
    return {std::clamp(size.first, smallest_source_side, largest_source_side),
            std::clamp(size.second, smallest_source_side, largest_source_side)};
}

RenderResult<Screenshot> render_screenshot(bool& screenshot_active, const ShotTarget& shot,
                                           const Uuid& program_scene,
                                           const ScreenshotPorts& ports) {
    const ActiveFlag active(screenshot_active);
    if (shot.kind == ShotKind::captures) {
        return render_failure(RenderError::Kind::Readback,
                              "the captures showing are taken one picture each (render_captures)");
    }
    const std::optional<ScreenshotSize> canvas =
        ports.main_canvas ? ports.main_canvas() : std::nullopt;
    if (!canvas) {
        return render_failure(RenderError::Kind::NoMainCanvas, "the collection has no Main canvas");
    }
    if (shot.kind != ShotKind::program && ports.reuse_layer) {
        if (std::optional<RenderResult<Screenshot>> reused = ports.reuse_layer(shot)) {
            return finished(std::move(*reused), ports);
        }
    }
    switch (shot.kind) {
        case ShotKind::program:
            return finished(ports.draw_canvas(program_scene, false, *canvas), ports);
        case ShotKind::scene:
            if (!ports.scene_exists || !ports.scene_exists(shot.target)) {
                return render_failure(RenderError::Kind::NoMainCanvas,
                                      "the collection has no such scene");
            }
            return finished(ports.draw_canvas(shot.target, true, *canvas), ports);
        case ShotKind::source: {
            const ScreenshotSize size =
                ports.source_size ? ports.source_size(shot.target, *canvas) : *canvas;
            return finished(ports.draw_source(shot.target, size), ports);
        }
        case ShotKind::captures:
            break;
    }
    return render_failure(RenderError::Kind::Readback, "no such screenshot");
}

Result<void> write_screenshot_png(const std::string& path, const Screenshot& shot) {
    if (shot.width == 0 || shot.height == 0 || shot.pixels.size() / 4 / shot.width < shot.height) {
        return fail(fmt::format("screenshot {}: {} bytes don't hold {} x {} pixels", path,
                                shot.pixels.size(), shot.width, shot.height));
    }
    // Written beside the file under a hidden name and moved into place: a write that fails half
    // way leaves nothing under either name, and never a broken picture under the final one.
    const std::filesystem::path target(path);
    std::filesystem::path part = target;
    part.replace_filename("." + target.filename().string() + ".part");
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = shot.width;
    image.height = shot.height;
    image.format = PNG_FORMAT_RGBA;
    std::error_code ignored;
    if (!png_image_write_to_file(&image, part.c_str(), 0, shot.pixels.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        std::filesystem::remove(part, ignored);
        return fail(fmt::format("screenshot {}: {}", path, why));
    }
    std::error_code moved;
    std::filesystem::rename(part, target, moved);
    if (moved) {
        std::filesystem::remove(part, ignored);
        return fail(fmt::format("screenshot {}: {}", path, moved.message()));
    }
    return {};
}

}  // namespace tandra::render

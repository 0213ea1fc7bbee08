#include "render/generated/chat_overlay/layer/compose_overlay.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"
#include "render/generated/chat_overlay/layer/scaled_images.h"
#include "render/generated/chat_overlay/pixels/animate_content.h"
#include "render/generated/chat_overlay/pixels/draw_picture.h"
#include "render/generated/chat_overlay/pixels/look_state.h"
#include "render/generated/chat_overlay/pixels/numbers.h"
#include "render/generated/chat_overlay/pixels/row_pixels.h"

namespace tandra::chat_overlay {

float ease_out_cubic(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1 - t;
    return 1 - u * u * u;
}

float ease_out_back(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = t - 1;
    return 1 + 2.70158f * u * u * u + 1.70158f * u * u;
}

float pop_scale(float t) {
    return 0.86f + 0.14f * ease_out_back(t);
}

namespace {

struct Frame {
    const ChatOverlaySettings& settings;
    ChatOverlayState& state;
    chat::ChatImages& images;
    Canvas8 canvas;
    int64_t now;
    float band;
    float fade_distance;
    bool pop;
};

float row_coverage(const Frame& f, float base, int32_t y) {
    float e = f.settings.newest_top ? static_cast<float>(f.settings.box_height) - f.band - y
                                    : static_cast<float>(y) - f.band;
    return base * std::clamp(e / f.fade_distance, 0.0f, 1.0f);
}

Picture8 picture_of(const chat::ChatImageFrame& frame, const chat::ChatImage& image) {
    return {frame.pixels, image.width, image.height};
}

// A rectangle scaled by s about the pivot (px, py).
DrawRect about(float px, float py, float s, float x, float y, float w, float h) {
    return {px + (x - px) * s, py + (y - py) * s, w * s, h * s};
}

void draw_row_content(const Frame& f, size_t index, float y, const OverlayRowSlot& slot,
                      const RowPicture& picture) {
    auto arrival = f.state.arrivals.find(slot.id);
    int64_t elapsed =
        arrival != f.state.arrivals.end() ? saturating_sub(f.now, arrival->second) : 0;
    auto [dx, dy] = idle_motion(picture, elapsed);
    float yc = y + dy;
    float base = index == 0 ? ease_out_cubic(slot.progress) * slot.opacity : slot.opacity;
    RowCoverage coverage = [&](int32_t r) { return row_coverage(f, base, r); };
    std::optional<std::vector<uint8_t>> animated = animate_content(picture, elapsed);
    Picture8 content{
        animated ? std::span<const uint8_t>(*animated) : std::span<const uint8_t>(picture.content),
        picture.width, picture.height};
    bool popping = f.pop && index == 0 && slot.progress < 1;
    if (popping) {
        float s = 0.86f + 0.14f * ease_out_back(std::max(slot.progress, 0.0f));
        float px = picture.width / 2.0f;
        float py = yc + picture.height / 2.0f;
        draw_picture(f.canvas, content, about(px, py, s, dx, yc, picture.width, picture.height),
                     coverage, false);
        for (const ImagePlacement& p : picture.images) {
            std::shared_ptr<const chat::ChatImage> image = f.images.get(p.address);
            if (!image) {
                continue;
            }
            const chat::ChatImageFrame& frame = image->frames[image_frame_at(*image, f.now)];
            draw_picture(f.canvas, picture_of(frame, *image),
                         about(px, py, s, p.x + dx, p.y + yc, p.w, p.h), coverage, p.round);
        }
        CyclePhase phase = cycle_phase(f.now);
        RowCoverage faded = [&](int32_t r) { return row_coverage(f, base, r) * phase.alpha; };
        for (const CyclingSlot& c : picture.cycling_slots) {
            std::shared_ptr<const chat::ChatImage> image =
                f.images.get(cycling_pick(c.addresses, phase));
            if (!image) {
                continue;
            }
            const chat::ChatImageFrame& frame = image->frames[image_frame_at(*image, f.now)];
            draw_picture(f.canvas, picture_of(frame, *image),
                         about(px, py, s, c.x + dx, c.y + yc, c.w, c.h), faded, false);
        }
        return;
    }
    float rdx = std::round(dx);
    draw_picture(f.canvas, content,
                 {rdx, std::round(yc), float(picture.width), float(picture.height)}, coverage,
                 false);
    auto scaled_draw = [&](const std::string& address, float x, float yy, float w, float h,
                           bool round, const RowCoverage& cov) {
        std::shared_ptr<const chat::ChatImage> image = f.images.get(address);
        if (!image) {
            return;
        }
        size_t frame = image_frame_at(*image, f.now);
        uint32_t tw = std::max(to_u32(std::round(w)), 1u);
        uint32_t th = std::max(to_u32(std::round(h)), 1u);
        SharedPixels pixels = scaled_image_get(f.state, address, *image, frame, tw, th, round);
        draw_picture(f.canvas, {*pixels, tw, th},
                     {std::round(x) + rdx, std::round(yy + yc), float(tw), float(th)}, cov, false);
    };
    for (const ImagePlacement& p : picture.images) {
        scaled_draw(p.address, p.x, p.y, p.w, p.h, p.round, coverage);
    }
    CyclePhase phase = cycle_phase(f.now);
    RowCoverage faded = [&](int32_t r) { return row_coverage(f, base, r) * phase.alpha; };
    for (const CyclingSlot& c : picture.cycling_slots) {
        scaled_draw(cycling_pick(c.addresses, phase), c.x, c.y, c.w, c.h, false, faded);
    }
}

void draw_row_look(const Frame& f, size_t index, float y, const OverlayRowSlot& slot,
                   const RowPicture& picture) {
    if (!picture.look || picture.look_width == 0 || picture.look_height == 0) {
        return;
    }
    auto arrival = f.state.arrivals.find(slot.id);
    int64_t elapsed =
        arrival != f.state.arrivals.end() ? saturating_sub(f.now, arrival->second) : 0;
    auto [dx, dy] = idle_motion(picture, elapsed);
    std::vector<uint8_t> look = paint_look(*picture.look, elapsed);
    Picture8 look_picture{look, picture.look_width, picture.look_height};
    float base = index == 0 ? ease_out_cubic(slot.progress) * slot.opacity : slot.opacity;
    RowCoverage coverage = [&](int32_t r) { return row_coverage(f, base, r); };
    float lw = static_cast<float>(picture.look_width);
    float lh = static_cast<float>(picture.look_height);
    if (f.pop && index == 0 && slot.progress < 1) {
        float s = 0.86f + 0.14f * ease_out_back(std::max(slot.progress, 0.0f));
        float px = picture.width / 2.0f;
        float py = y + picture.height / 2.0f;
        draw_picture(f.canvas, look_picture,
                     about(px, py, s, dx + picture.look_x, y + dy - picture.look_rise, lw, lh),
                     coverage, false);
        return;
    }
    draw_picture(f.canvas, look_picture,
                 {std::round(dx) + picture.look_x, std::round(y + dy - picture.look_rise), lw, lh},
                 coverage, false);
}

void draw_featured(const Frame& f, float pad) {
    const RowPicture& picture = *f.state.featured_picture;
    int64_t m = saturating_sub(f.now, f.state.pinned_since);
    float t = static_cast<float>(std::clamp(double(m) / 320.0, 0.0, 1.0));
    float s = pop_scale(t);
    float o = ease_out_cubic(t);
    float top = f.settings.newest_top
                    ? static_cast<float>(f.settings.box_height) - pad - picture.height
                    : pad;
    float px = picture.width / 2.0f;
    float py = top + picture.height / 2.0f;
    RowCoverage constant = [o](int32_t) { return o; };
    if (picture.look && picture.look_width > 0 && picture.look_height > 0) {
        std::vector<uint8_t> look = paint_look(*picture.look, m);
        draw_picture(f.canvas, {look, picture.look_width, picture.look_height},
                     about(px, py, s, float(picture.look_x), top - float(picture.look_rise),
                           float(picture.look_width), float(picture.look_height)),
                     constant, false);
    }
    std::optional<std::vector<uint8_t>> animated = animate_content(picture, m);
    draw_picture(
        f.canvas,
        {animated ? std::span<const uint8_t>(*animated) : std::span<const uint8_t>(picture.content),
         picture.width, picture.height},
        about(px, py, s, 0, top, picture.width, picture.height), constant, false);
    for (const ImagePlacement& p : picture.images) {
        std::shared_ptr<const chat::ChatImage> image = f.images.get(p.address);
        if (!image) {
            continue;
        }
        const chat::ChatImageFrame& frame = image->frames[image_frame_at(*image, f.now)];
        draw_picture(f.canvas, picture_of(frame, *image),
                     about(px, py, s, p.x, top + p.y, p.w, p.h), constant, p.round);
    }
}

}  // namespace

std::vector<uint8_t> compose_overlay_picture(const ChatOverlaySettings& settings,
                                             ChatOverlayState& state,
                                             std::span<const OverlayRowSlot> rows, int64_t now,
                                             float band, chat::ChatImages& images) {
    const uint32_t W = settings.box_width;
    const uint32_t H = settings.box_height;
    std::vector<uint8_t> pixels(size_t{W} * H * 4, 0);
    Frame f{settings,
            state,
            images,
            Canvas8{pixels, W, H},
            now,
            band,
            std::max(1.6f * settings.text_size, 1.0f),
            settings.entrance == EntranceStyle::pop};
    float pad = 0;
    if (settings.look == OverlayLook::panel) {
        fill_rounded_rect(pixels, W, H, 0, 0, float(W), float(H), float(settings.radius),
                          settings.background);
        pad = static_cast<float>(settings.gap);
    }
    float off = 0;
    if (!rows.empty() && settings.entrance == EntranceStyle::slide) {
        auto newest = state.pictures.find(rows[0].id);
        float h = newest != state.pictures.end() ? float(newest->second->height) : 0.0f;
        float u = 1 - std::clamp(rows[0].progress, 0.0f, 1.0f);
        off = (settings.gap + h) * u * u * u;
    }
    float cursor = settings.newest_top ? pad - off : (H - pad) + off;
    if (state.pinned && band > 0 && state.featured_picture) {
        draw_featured(f, pad);
    }
    struct Placed {
        size_t index;
        float y;
        const RowPicture* picture;
    };
    std::vector<Placed> placed;
    placed.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        auto found = state.pictures.find(rows[i].id);
        if (found == state.pictures.end()) {
            continue;  // cannot happen: the layer makes every picture before it composes
        }
        float h = static_cast<float>(found->second->height);
        if (settings.newest_top) {
            placed.push_back({i, cursor, found->second.get()});
            cursor += h + settings.gap;
        } else {
            float y = cursor - h;
            placed.push_back({i, y, found->second.get()});
            cursor = y - settings.gap;
        }
    }
    // All looks first, so that no row's look covers another row's text.
    for (const Placed& p : placed) {
        draw_row_look(f, p.index, p.y, rows[p.index], *p.picture);
    }
    for (const Placed& p : placed) {
        draw_row_content(f, p.index, p.y, rows[p.index], *p.picture);
    }
    return pixels;
}

}  // namespace tandra::chat_overlay

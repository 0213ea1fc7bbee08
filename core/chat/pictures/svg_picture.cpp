#include "chat/pictures/svg_picture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "base/unicode.h"

namespace tandra::chat {

namespace {

struct HandleFree {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoFree {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleFree>;

Handle parse(std::string_view document) {
    // librsvg would inflate a gzip stream itself; only plain documents are taken.
    if (document.empty() || (document.size() >= 2 && static_cast<uint8_t>(document[0]) == 0x1F &&
                             static_cast<uint8_t>(document[1]) == 0x8B)) {
        return nullptr;
    }
    if (!is_valid_utf8(document)) {
        return nullptr;
    }
    GError* error = nullptr;
    // Without a base file the document can reach no file or network resource of its own.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()),
                                                   document.size(), &error);
    if (error != nullptr) {
        g_error_free(error);
    }
    if (handle != nullptr) {
        rsvg_handle_set_dpi(handle, 96);
    }
    return Handle(handle);
}

// The document's own size in pixels: its width and height, or else its view box.
std::optional<std::pair<double, double>> own_size(RsvgHandle* handle) {
    double width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        if (width > 0 && height > 0) {
            return std::pair{width, height};
        }
        return std::nullopt;
    }
    gboolean has_width = FALSE, has_height = FALSE, has_box = FALSE;
    RsvgLength w, h;
    RsvgRectangle box;
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_box, &box);
    if (has_box && box.width > 0 && box.height > 0) {
        return std::pair{box.width, box.height};
    }
    return std::nullopt;
}

std::optional<ChatImage> draw(RsvgHandle* handle, std::pair<double, double> size, double scale) {
    if (!std::isfinite(scale) || scale < 0) {
        return std::nullopt;
    }
    const auto side = [&](double own) { return std::max(std::round(own * scale), 1.0); };
    const double width = side(size.first), height = side(size.second);
    if (!(width <= svg_picture_max_side && height <= svg_picture_max_side)) {
        return std::nullopt;
    }
    ChatImage image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    ChatImageFrame& frame = image.frames.emplace_back();
    frame.pixels.assign(size_t{image.width} * image.height * 4, 0);
    const RsvgRectangle viewport{0, 0, size.first * scale, size.second * scale};
    if (viewport.width <= 0 || viewport.height <= 0) {
        return image;  // nothing of the document covers a pixel
    }
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    {
        std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
        GError* error = nullptr;
        const bool drawn = rsvg_handle_render_document(handle, cr.get(), &viewport, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
        if (!drawn || cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            return std::nullopt;
        }
    }
    cairo_surface_flush(surface.get());
    // Cairo's pixels are premultiplied 32-bit words (alpha in the top byte); ours are straight
    // red, green, blue, alpha bytes.
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    uint8_t* out = frame.pixels.data();
    for (uint32_t y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t{stride} * y);
        for (uint32_t x = 0; x < image.width; ++x, out += 4) {
            const uint32_t word = row[x];
            const uint32_t alpha = word >> 24;
            if (alpha == 0) {
                continue;
            }
            const auto straight = [&](uint32_t c) {
                return static_cast<uint8_t>(std::min<uint32_t>((c * 255 + alpha / 2) / alpha, 255));
            };
            out[0] = straight((word >> 16) & 0xFF);
            out[1] = straight((word >> 8) & 0xFF);
            out[2] = straight(word & 0xFF);
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
    return image;
}

}  // namespace

std::optional<ChatImage> render_svg_picture(std::string_view document, float scale) {
    const Handle handle = parse(document);
    if (!handle) {
        return std::nullopt;
    }
    const auto size = own_size(handle.get());
    if (!size) {
        return std::nullopt;
    }
    return draw(handle.get(), *size, scale);
}

std::optional<ChatImage> render_svg_to_side(std::string_view document, uint32_t side) {
    const Handle handle = parse(document);
    if (!handle) {
        return std::nullopt;
    }
    const auto size = own_size(handle.get());
    if (!size) {
        return std::nullopt;
    }
    return draw(handle.get(), *size, side / std::max(size->first, size->second));
}

}  // namespace tandra::chat

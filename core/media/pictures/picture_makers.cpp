#include "media/pictures/picture_makers.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include "media/pictures/picture_size.h"
#include "media/pictures/plane_extent.h"

namespace tandra {
namespace {

struct LayoutOf {
    PictureLayout layout;
    bool half_width;
    bool half_height;
};

std::optional<LayoutOf> layout_of(int format) {
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P: return LayoutOf{PictureLayout::Planar, true, true};
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P: return LayoutOf{PictureLayout::Planar, true, false};
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P: return LayoutOf{PictureLayout::Planar, false, false};
    case AV_PIX_FMT_YUVA420P: return LayoutOf{PictureLayout::PlanarAlpha, true, true};
    case AV_PIX_FMT_YUVA422P: return LayoutOf{PictureLayout::PlanarAlpha, true, false};
    case AV_PIX_FMT_YUVA444P: return LayoutOf{PictureLayout::PlanarAlpha, false, false};
    case AV_PIX_FMT_NV12: return LayoutOf{PictureLayout::Nv12, true, true};
    case AV_PIX_FMT_YUYV422: return LayoutOf{PictureLayout::Yuyv, true, false};
    case AV_PIX_FMT_UYVY422: return LayoutOf{PictureLayout::Uyvy, true, false};
    default: return std::nullopt;
    }
}

// The rows each plane of the layout needs, in bytes of `sample` bytes each.
std::vector<PlaneShape> plane_shapes(const LayoutOf& of, int64_t width, int64_t height,
                                     int64_t sample) {
    const int64_t chroma_width = of.half_width ? width / 2 : width;
    const int64_t chroma_height = of.half_height ? height / 2 : height;
    switch (of.layout) {
    case PictureLayout::Nv12:
        return {{width * sample, height}, {width * sample, height / 2}};
    case PictureLayout::Yuyv:
    case PictureLayout::Uyvy: return {{width * 2 * sample, height}};
    case PictureLayout::Planar:
    case PictureLayout::PlanarAlpha: {
        std::vector<PlaneShape> shapes{{width * sample, height},
                                       {chroma_width * sample, chroma_height},
                                       {chroma_width * sample, chroma_height}};
        if (of.layout == PictureLayout::PlanarAlpha) {
            shapes.push_back({width * sample, height});
        }
        return shapes;
    }
    }
    return {};
}

// Sides within the limits, even where the chroma is halved, and planes inside their buffers.
bool frame_fits(const AVFrame& frame, const LayoutOf& of, int64_t sample) {
    if (!picture_sides_fit(frame.width, frame.height) ||
        (of.half_width && frame.width % 2 != 0) || (of.half_height && frame.height % 2 != 0)) {
        return false;
    }
    const auto shapes = plane_shapes(of, frame.width, frame.height, sample);
    return planes_inside_buffers(frame, shapes);
}

// A new frame of that format and size with 32-byte aligned buffers, its properties copied.
FramePtr blank_like(const AVFrame& source, AVPixelFormat format) {
    FramePtr frame = new_frame();
    frame->format = format;
    frame->width = source.width;
    frame->height = source.height;
    if (av_frame_get_buffer(frame.get(), 32) < 0 || av_frame_copy_props(frame.get(), &source) < 0) {
        return nullptr;
    }
    return frame;
}

FramePtr narrow_p010(const AVFrame& source) {
    const LayoutOf nv12{PictureLayout::Nv12, true, true};
    if (!frame_fits(source, nv12, 2)) {
        return nullptr;
    }
    FramePtr narrow = blank_like(source, AV_PIX_FMT_NV12);
    if (!narrow) {
        return nullptr;
    }
    for (int plane = 0; plane < 2; ++plane) {
        const int rows = plane == 0 ? source.height : source.height / 2;
        for (int y = 0; y < rows; ++y) {
            const uint8_t* from = source.data[plane] + int64_t{y} * source.linesize[plane];
            uint8_t* to = narrow->data[plane] + int64_t{y} * narrow->linesize[plane];
            for (int x = 0; x < source.width; ++x) {
                to[x] = from[2 * x + 1];  // the high byte of a little-endian sample
            }
        }
    }
    return narrow;
}

DecodedPictureRef picture_of(FramePtr frame, const LayoutOf& of) {
    return std::make_shared<const DecodedPicture>(std::move(frame), of.layout, of.half_width,
                                                  of.half_height);
}

}  // namespace

DecodedPictureRef make_decoded_picture(const AVFrame& frame) {
    if (frame.format == AV_PIX_FMT_P010LE) {
        FramePtr narrow = narrow_p010(frame);
        return narrow ? picture_of(std::move(narrow), {PictureLayout::Nv12, true, true}) : nullptr;
    }
    const auto of = layout_of(frame.format);
    if (!of || !frame_fits(frame, *of, 1)) {
        return nullptr;
    }
    FramePtr reference = new_frame();
    if (av_frame_ref(reference.get(), &frame) < 0) {
        return nullptr;
    }
    return picture_of(std::move(reference), *of);
}

DecodedPictureRef make_decoded_picture_copied(const AVFrame& frame) {
    DecodedPictureRef shared = make_decoded_picture(frame);
    if (!shared || shared->frame().buf[0] == nullptr || frame.buf[0] == nullptr ||
        shared->frame().buf[0]->buffer != frame.buf[0]->buffer) {
        return shared;  // nothing, or already a frame of its own
    }
    const AVFrame& source = shared->frame();
    FramePtr copy = blank_like(source, static_cast<AVPixelFormat>(source.format));
    if (!copy || av_frame_copy(copy.get(), &source) < 0) {
        return nullptr;
    }
    return std::make_shared<const DecodedPicture>(std::move(copy), shared->layout(),
                                                  shared->chroma_half_width(),
                                                  shared->chroma_half_height());
}

namespace {

std::optional<AVPixelFormat> eight_bit_format(const AVPixFmtDescriptor& d) {
    const bool alpha = (d.flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
    const int w = d.log2_chroma_w;
    const int h = d.log2_chroma_h;
    if (w == 1 && h == 1) return alpha ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P;
    if (w == 1 && h == 0) return alpha ? AV_PIX_FMT_YUVA422P : AV_PIX_FMT_YUV422P;
    if (w == 0 && h == 0) return alpha ? AV_PIX_FMT_YUVA444P : AV_PIX_FMT_YUV444P;
    return std::nullopt;
}

// Band `band` of `bands` of every plane of R rows: rows from band x ceil(R / bands) up to the
// next band's first, each sample v of `bits` becoming min(255, (v + half) >> s).
void narrow_rows(const AVFrame& from, AVFrame& to, int planes, int bits, int band, int bands,
                 const LayoutOf& of) {
    const int shift = bits - 8;
    const uint32_t half = uint32_t{1} << (shift - 1);
    for (int plane = 0; plane < planes; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma && of.half_height ? from.height / 2 : from.height;
        const int width = chroma && of.half_width ? from.width / 2 : from.width;
        const int per_band = (rows + bands - 1) / bands;
        const int first = std::min(band * per_band, rows);
        const int end = std::min(first + per_band, rows);
        for (int y = first; y < end; ++y) {
            const auto* in = reinterpret_cast<const uint8_t*>(from.data[plane] +
                                                              int64_t{y} * from.linesize[plane]);
            uint8_t* out = to.data[plane] + int64_t{y} * to.linesize[plane];
            for (int x = 0; x < width; ++x) {
                const uint32_t v = uint32_t{in[2 * x]} | (uint32_t{in[2 * x + 1]} << 8);
                out[x] = static_cast<uint8_t>(std::min<uint32_t>(255, (v + half) >> shift));
            }
        }
    }
}

}  // namespace

DecodedPictureRef make_decoded_picture_8bit(const AVFrame& frame) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const bool wide_planar_yuv =
        d != nullptr && (d->flags & AV_PIX_FMT_FLAG_PLANAR) != 0 &&
        (d->flags & (AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_FLOAT)) == 0 &&
        (d->nb_components == 3 || d->nb_components == 4) &&
        (d->comp[0].depth == 9 || d->comp[0].depth == 10 || d->comp[0].depth == 12 ||
         d->comp[0].depth == 16);
    const auto target = wide_planar_yuv ? eight_bit_format(*d) : std::nullopt;
    if (!target) {
        return make_decoded_picture(frame);
    }
    const LayoutOf of = *layout_of(*target);
    if (!frame_fits(frame, of, 2)) {
        return nullptr;
    }
    FramePtr narrow = blank_like(frame, *target);
    if (!narrow) {
        return nullptr;
    }
    const int planes = d->nb_components;
    const int bits = d->comp[0].depth;
    const unsigned available = std::thread::hardware_concurrency();
    const unsigned workers = available == 0 ? 4 : std::min(available, 8u);
    if (workers == 1 || int64_t{frame.width} * frame.height < 230400) {
        narrow_rows(frame, *narrow, planes, bits, 0, 1, of);
    } else {
        std::vector<std::jthread> bands;
        for (unsigned band = 0; band < workers; ++band) {
            bands.emplace_back([&, band] {
                narrow_rows(frame, *narrow, planes, bits, static_cast<int>(band),
                            static_cast<int>(workers), of);
            });
        }
    }
    return picture_of(std::move(narrow), of);
}

FramePtr planar_copy_for_scaling(const DecodedPicture& picture) {
    if (picture.layout() != PictureLayout::Nv12) {
        return nullptr;
    }
    const AVFrame& source = picture.frame();
    FramePtr planar = blank_like(source, AV_PIX_FMT_YUV420P);
    if (!planar) {
        return nullptr;
    }
    for (int y = 0; y < source.height; ++y) {
        std::copy_n(source.data[0] + int64_t{y} * source.linesize[0], source.width,
                    planar->data[0] + int64_t{y} * planar->linesize[0]);
    }
    for (int y = 0; y < source.height / 2; ++y) {
        const uint8_t* uv = source.data[1] + int64_t{y} * source.linesize[1];
        uint8_t* u = planar->data[1] + int64_t{y} * planar->linesize[1];
        uint8_t* v = planar->data[2] + int64_t{y} * planar->linesize[2];
        for (int x = 0; x < source.width / 2; ++x) {
            u[x] = uv[2 * x];
            v[x] = uv[2 * x + 1];
        }
    }
    return planar;
}

}  // namespace tandra

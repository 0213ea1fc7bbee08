#include "render/images/picture_reads/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <fmt/format.h>

namespace tandra::render {
namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

std::string library_error(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? std::string(text) : fmt::format("error {}", code);
}

// Draws one frame's lines (interlaced or not) into the canvas, clipped to it.
Result<void> draw_frame(GifFileType* gif, std::vector<uint8_t>& canvas, uint32_t width,
                        uint32_t height, int transparent) {
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr || desc.Width <= 0 || desc.Height <= 0) {
        return fail("a frame has no colours");
    }
    std::vector<GifPixelType> line(size_t(desc.Width));
    auto put_row = [&](int row) {
        const int64_t y = int64_t{desc.Top} + row;
        if (y < 0 || y >= int64_t{height}) {
            return;
        }
        for (int x = 0; x < desc.Width; ++x) {
            const int64_t cx = int64_t{desc.Left} + x;
            const int index = line[size_t(x)];
            if (cx < 0 || cx >= int64_t{width} || index == transparent ||
                index >= map->ColorCount) {
                continue;
            }
            uint8_t* p = &canvas[(size_t(y) * width + size_t(cx)) * 4];
            p[0] = map->Colors[index].Red;
            p[1] = map->Colors[index].Green;
            p[2] = map->Colors[index].Blue;
            p[3] = 255;
        }
    };
    auto read_row = [&](int row) -> Result<void> {
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) {
            return fail(library_error(gif->Error));
        }
        put_row(row);
        return {};
    };
    if (desc.Interlace) {
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int row = starts[pass]; row < desc.Height; row += steps[pass]) {
                TRY(read_row(row));
            }
        }
    } else {
        for (int row = 0; row < desc.Height; ++row) {
            TRY(read_row(row));
        }
    }
    return {};
}

// A frame's area cleared to transparent (what "restore to background" shows over any layer).
void clear_area(const GifImageDesc& desc, std::vector<uint8_t>& canvas, uint32_t width,
                uint32_t height) {
    const int64_t x0 = std::max<int64_t>(0, desc.Left), y0 = std::max<int64_t>(0, desc.Top);
    const int64_t x1 = std::min<int64_t>(width, int64_t{desc.Left} + desc.Width);
    const int64_t y1 = std::min<int64_t>(height, int64_t{desc.Top} + desc.Height);
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            std::memset(&canvas[(size_t(y) * width + size_t(x)) * 4], 0, 4);
        }
    }
}

}  // namespace

bool gif_signature(const uint8_t* head, size_t size) {
    return size >= 6 &&
           (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

Result<PictureFrames> decode_gif_frames(const std::string& path, uint32_t max_side, bool first_only,
                                        uint64_t byte_limit, const DecodeAllowance& allow,
                                        const FrameSink& sink) {
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif) {
        return fail(library_error(error));
    }
    if (gif->SWidth <= 0 || gif->SHeight <= 0 || uint32_t(gif->SWidth) > max_side ||
        uint32_t(gif->SHeight) > max_side) {
        return fail(
            fmt::format("its {} x {} is larger than the card takes", gif->SWidth, gif->SHeight));
    }
    if (allow && !allow(uint32_t(gif->SWidth), uint32_t(gif->SHeight))) {
        return fail("there is no room to decode it");
    }
    PictureFrames out;
    out.width = uint32_t(gif->SWidth);
    out.height = uint32_t(gif->SHeight);
    const uint64_t frame_bytes = uint64_t{out.width} * out.height * 4;
    std::vector<uint8_t> canvas(frame_bytes, 0);
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) {
            return frame_error(out.durations.size() + 1, library_error(gif->Error));
        }
        if (type == TERMINATE_RECORD_TYPE) {
            break;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) {
                return frame_error(out.durations.size() + 1, library_error(gif->Error));
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                DGifExtensionToGCB(block[0], block + 1, &control);
            }
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) {
                    return frame_error(out.durations.size() + 1, library_error(gif->Error));
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) {
            continue;
        }
        if (DGifGetImageDesc(gif.get()) != GIF_OK) {
            return frame_error(out.durations.size() + 1, library_error(gif->Error));
        }
        if (!sink && (out.frames.size() + 1) * frame_bytes > byte_limit) {
            return fail(frames_over_limit_text(byte_limit));
        }
        std::vector<uint8_t> before;
        if (control.DisposalMode == DISPOSE_PREVIOUS) {
            before = canvas;
        }
        if (Result<void> drawn =
                draw_frame(gif.get(), canvas, out.width, out.height, control.TransparentColor);
            !drawn) {
            return frame_error(out.durations.size() + 1, drawn.error().message);
        }
        TRY(keep_frame(out, sink, canvas, uint32_t(std::max(0, control.DelayTime)) * 10));
        if (first_only) {
            break;
        }
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            clear_area(gif->Image, canvas, out.width, out.height);
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(before);
        }
        control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (out.durations.empty()) {
        return fail("it has no frames");
    }
    return out;
}

std::optional<DecodedPicture> decode_gif_file(const std::string& path, uint32_t max_side,
                                              const DecodeAllowance& allow) {
    Result<PictureFrames> frames =
        decode_gif_frames(path, max_side, true, frames_byte_limit, allow);
    if (!frames) {
        return std::nullopt;
    }
    DecodedPicture picture;
    picture.width = frames->width;
    picture.height = frames->height;
    picture.pixels = std::move(frames->frames.front());
    picture.opaque = true;
    for (size_t i = 3; i < picture.pixels.size(); i += 4) {
        picture.opaque = picture.opaque && picture.pixels[i] == 255;
    }
    return picture;
}

}  // namespace tandra::render

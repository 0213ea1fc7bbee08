#pragma once
// Small GIF files written for the tests: a four-colour palette (0 red, 1 green, 2 blue, 3 white)
// and frames of index rows, each with its delay, disposal and transparent index.

#include <gif_lib.h>

#include <string>
#include <vector>

namespace tandra::render::testing {

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<GifPixelType> indices;  // width x height
    int delay_cs = 10;                  // hundredths of a second
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
};

inline bool write_gif(const std::string& path, int width, int height,
                      const std::vector<GifFrame>& frames) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) {
        return false;
    }
    const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 2, 0, map) == GIF_OK;
    for (const GifFrame& f : frames) {
        GraphicsControlBlock control{f.disposal, false, f.delay_cs, f.transparent};
        GifByteType block[4];
        const size_t length = EGifGCBToExtension(&control, block);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block) == GIF_OK;
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < f.height; ++y) {
            std::vector<GifPixelType> row(f.indices.begin() + y * f.width,
                                          f.indices.begin() + (y + 1) * f.width);
            ok = EGifPutLine(gif, row.data(), f.width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace tandra::render::testing

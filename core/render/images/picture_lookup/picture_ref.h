#pragma once
// How a layer names the picture it draws. The alternatives keep the numbering layers are
// recorded with (the variant index).

#include <cstdint>
#include <string>
#include <variant>

#include "base/uuid.h"

namespace tandra::render {

struct RefPlaceholder {};  // 0: the renderer's 1 x 1 placeholder
struct RefPath {           // 1: a picture file, by path
    std::string path;
};
struct RefDrawn {  // 2: a picture drawn earlier in this frame
    Uuid id;
};
struct RefText {  // 3: a text raster; the key is the whole request, its text first
    std::string key;
};
struct RefEffects {  // 4: a layer's effects result
    Uuid id;
};
struct RefSource {  // 5: a live source's current frame
    Uuid id;
};
struct RefSlideshow {  // 6: a slideshow picture's effects result, else the plain picture
    Uuid id;
    std::string path;
};
struct RefNothing {};  // 7: shown as the placeholder, never copied
struct RefWallCell {   // 8: a clip-wall cell
    Uuid wall;
    uint32_t cell = 0;
};

using PictureRef = std::variant<RefPlaceholder, RefPath, RefDrawn, RefText, RefEffects, RefSource,
                                RefSlideshow, RefNothing, RefWallCell>;

}  // namespace tandra::render

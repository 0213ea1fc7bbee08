#include "render/card/renderer/render_error.h"

#include <string_view>

namespace tandra::render {

namespace {

std::string joined(std::string_view words, const std::string& text) {
    std::string out;
    out.reserve(words.size() + text.size());
    out.append(words);
    out.append(text);
    return out;
}

}  // namespace

std::string render_error_text(const RenderError& error) {
    switch (error.kind) {
        case RenderError::Kind::NoAdapter:
            return joined("no GPU adapter: ", error.text);
        case RenderError::Kind::Device:
            return joined("GPU device: ", error.text);
        case RenderError::Kind::Program:
            return joined("GPU program: ", error.text);
        case RenderError::Kind::DeviceLost:
            return joined("the graphics device was lost: ", error.text);
        case RenderError::Kind::NoMainCanvas:
            return "the collection has no Main canvas";
        case RenderError::Kind::Readback:
            return joined("readback: ", error.text);
        case RenderError::Kind::NoCapture:
            return joined("no capture is showing in ", error.text);
        case RenderError::Kind::OutOfMemory:
            return "the graphics card is out of memory";
    }
    return error.text;
}

}  // namespace tandra::render

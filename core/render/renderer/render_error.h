#pragma once
// Why a renderer could not be made, or a frame not drawn.

#include <string>

namespace tandra::render {

struct RenderError {
    enum class Kind {
        NoAdapter,  // no card at all: the library's adapter-request error
        Device,     // the card's device would not open: the library's device-request error
        Program,    // a built-in program or pipeline was refused: the text names it
    };
    Kind kind = Kind::Device;
    std::string text;

    friend bool operator==(const RenderError&, const RenderError&) = default;
};

// "no GPU adapter: …", "GPU device: …" or "GPU program: …".
std::string render_error_text(const RenderError& error);

}  // namespace tandra::render

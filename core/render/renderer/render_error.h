#pragma once
// Why a renderer could not be made, or a frame not drawn.

#include <string>

namespace tandra::render {

struct RenderError {
    enum class Kind {
        NoAdapter,  // no card at all: the library's adapter-request error
        Device,     // the card's device would not open: the library's device-request error
        Program,    // a built-in program or pipeline was refused: the text names it
        DeviceLost,    // the device is gone or hung: nothing more is drawn on it
        NoMainCanvas,  // the collection has no main canvas to draw
        Readback,      // a frame's pixels could not be had
        OutOfMemory,   // the card ran out of memory for this frame
    };
    Kind kind = Kind::Device;
    std::string text;

    friend bool operator==(const RenderError&, const RenderError&) = default;
};

// "no GPU adapter: …", "GPU device: …" or "GPU program: …"; the frame errors are their text.
std::string render_error_text(const RenderError& error);

}  // namespace tandra::render

#pragma once
// Why a renderer could not be made, or a frame not drawn.

#include <string>

namespace tandra::render {

struct RenderError {
    enum class Kind {
        NoAdapter,     // no card at all: the library's adapter-request error
        Device,        // the card's device would not open: the library's device-request error
        Program,       // a built-in program or pipeline was refused: the text names it
        DeviceLost,    // the device is gone or hung: the health watch's message
        NoMainCanvas,  // the collection has no main canvas to draw
        Readback,      // a frame was not drawn, delivered or read back: the text says why
        NoCapture,     // a picture of a scene's captures was asked for: the scene's name
        OutOfMemory,   // the card ran out of memory for this frame
    };
    Kind kind = Kind::Device;
    std::string text;

    friend bool operator==(const RenderError&, const RenderError&) = default;
};

// The error as a person reads it: the kind's words, then the text written as it stands (no
// quotes, nothing after it). "no GPU adapter: …", "GPU device: …", "GPU program: …",
// "the graphics device was lost: …", "readback: …", "no capture is showing in …"; the kinds
// without a text of their own read "the collection has no Main canvas" and
// "the graphics card is out of memory".
std::string render_error_text(const RenderError& error);

}  // namespace tandra::render

#include "render/renderer/render_error.h"

namespace tandra::render {

std::string render_error_text(const RenderError& error) {
    switch (error.kind) {
        case RenderError::Kind::NoAdapter:
            return "no GPU adapter: " + error.text;
        case RenderError::Kind::Device:
            return "GPU device: " + error.text;
        case RenderError::Kind::Program:
            return "GPU program: " + error.text;
        case RenderError::Kind::DeviceLost:
        case RenderError::Kind::NoMainCanvas:
        case RenderError::Kind::Readback:
        case RenderError::Kind::OutOfMemory:
            return error.text;
    }
    return error.text;
}

}  // namespace tandra::render

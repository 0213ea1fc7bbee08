#pragma once
// Neon signs lettered from a picture: the picture file read and decoded, stretched to the
// sign's size and its bright, opaque strokes traced. Any failure (a missing or unreadable file,
// a broken picture, a fault in the tracing) gives the empty lettering, so the sign stops waiting
// and shows nothing for the picture. The jobs run on the renderer's lettering worker
// (neon_lettering_worker.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "render/generated/neon_letters/neon_letters.h"
#include "render/images/pictures/decoded_picture.h"

namespace tandra::render {

inline constexpr std::string_view neon_lettering_thread_name = "tandra-neon-letters";

struct NeonLetteringJob {
    std::string path;
    uint32_t width = 0;
    uint32_t height = 0;
    float brightness = 1.0f;
    bool one_piece = false;
};

// The lettering with no strokes.
NeonLetterMap empty_neon_lettering();

// On the calling thread. `decode` reads the file (regular files only, opened without blocking)
// at most `max_side` on a side; the default is the still pictures' reader.
NeonLetterMap letter_neon_picture(const NeonLetteringJob& job, const PictureDecoder& decode = {});

}  // namespace tandra::render

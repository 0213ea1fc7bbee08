#pragma once
// Neon signs lettered from a picture: the picture file read and decoded, stretched to the
// sign's size and its bright, opaque strokes traced, on a one-shot thread of its own
// ("tandra-neon-letters") that fills a slot the sign looks at on later frames. Any failure (a
// missing or unreadable file, a broken picture, a fault in the tracing) fills the slot with the
// empty lettering, so the sign stops waiting and shows nothing for the picture.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "render/neon_letters/neon_letters.h"
#include "render/pictures/decoded_picture.h"

namespace tandra::render {

inline constexpr std::string_view neon_lettering_thread_name = "tandra-neon-letters";

// Shared by the sign and its job; the sign makes a fresh one for each job, so a late answer of
// an old job lands where nobody looks.
struct NeonLetteringSlot {
    std::mutex lock;  // "neon letters"
    std::optional<NeonLetterMap> letters;
};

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

// Starts the job on a detached thread that fills `slot` once; false when the thread could not
// start (the slot then stays empty).
bool start_neon_lettering(NeonLetteringJob job, std::shared_ptr<NeonLetteringSlot> slot,
                          PictureDecoder decode = {});

}  // namespace tandra::render

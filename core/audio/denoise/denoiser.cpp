#include "audio/denoise/denoiser.h"

#include <speex/speex_preprocess.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tandra::audio {

struct Denoiser::State {
    SpeexPreprocessState* speex = nullptr;
    ~State() { speex_preprocess_state_destroy(speex); }
};

Denoiser::Denoiser() : state_(std::make_unique<State>()) {
    state_->speex = speex_preprocess_state_init(static_cast<int>(denoise_frame), 48000);
    if (!state_->speex) {
        std::abort();  // out of memory ends the process, as everywhere in the core
    }
    // Noise suppression only: no gain control and no dereverberation, so the level the user
    // set stays the level that is heard. Voice detection starts off; asking for that again
    // only makes the library print a warning.
    spx_int32_t on = 1;
    spx_int32_t off = 0;
    speex_preprocess_ctl(state_->speex, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(state_->speex, SPEEX_PREPROCESS_SET_AGC, &off);
    speex_preprocess_ctl(state_->speex, SPEEX_PREPROCESS_SET_DEREVERB, &off);
}

Denoiser::~Denoiser() = default;
Denoiser::Denoiser(Denoiser&&) noexcept = default;
Denoiser& Denoiser::operator=(Denoiser&&) noexcept = default;

void Denoiser::process(std::span<float, denoise_frame> frame) {
    std::array<spx_int16_t, denoise_frame> samples;
    for (std::size_t i = 0; i < denoise_frame; ++i) {
        const float x = std::isnan(frame[i]) ? 0.0f : frame[i];
        samples[i] =
            static_cast<spx_int16_t>(std::lrint(std::fmax(std::fmin(x, 32767.0f), -32768.0f)));
    }
    speex_preprocess_run(state_->speex, samples.data());
    for (std::size_t i = 0; i < denoise_frame; ++i) {
        frame[i] = static_cast<float>(samples[i]);
    }
}

}  // namespace tandra::audio

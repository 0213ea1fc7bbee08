#pragma once
// The noise suppressor of a source's chain: one denoiser per channel it processes (two for a
// stereo source, one for a mono source, whose one channel is heard on both sides).

#include <memory>

#include "audio/filters/filter_chain.h"

namespace tandra::audio {

std::unique_ptr<RuntimeFilter> make_noise_suppress_filter(bool mono);

}  // namespace tandra::audio

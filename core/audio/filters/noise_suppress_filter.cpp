#include "audio/filters/noise_suppress_filter.h"

#include <array>
#include <vector>

#include "audio/denoise/denoiser.h"

namespace tandra::audio {

namespace {

static_assert(period_frames == denoise_frame, "a block is one denoiser frame");

class NoiseSuppressFilter final : public RuntimeFilter {
  public:
    explicit NoiseSuppressFilter(bool mono) : denoisers_(mono ? 1 : 2) {}
    const std::string& kind() const override { return kind_; }

    void process(std::span<float, block_samples> block, bool mono_input, const Block*) override {
        const std::size_t channels = mono_input ? 1 : 2;
        if (denoisers_.size() != channels) {
            // A source that turned mono or stereo gets fresh states for every channel. Rare and
            // by hand, so the only allocation this filter makes while it runs.
            denoisers_ = std::vector<Denoiser>(channels);
        }
        std::array<float, denoise_frame> channel;
        for (std::size_t c = 0; c < channels; ++c) {
            // The denoiser works in the 16-bit sample range.
            for (std::size_t i = 0; i < denoise_frame; ++i) {
                channel[i] = block[2 * i + c] * 32768.0f;
            }
            denoisers_[c].process(channel);
            for (std::size_t i = 0; i < denoise_frame; ++i) {
                block[2 * i + c] = channel[i] / 32768.0f;
            }
        }
        if (channels == 1) {
            for (std::size_t i = 0; i < denoise_frame; ++i) {
                block[2 * i + 1] = block[2 * i];
            }
        }
    }

    // Its output is always finite (it works on clipped 16-bit values), so there is nothing to
    // recover from; what it learnt of the noise is kept.
    void reset() override {}

  private:
    std::string kind_ = "noise_suppress";
    std::vector<Denoiser> denoisers_;
};

}  // namespace

std::unique_ptr<RuntimeFilter> make_noise_suppress_filter(bool mono) {
    return std::make_unique<NoiseSuppressFilter>(mono);
}

}  // namespace tandra::audio

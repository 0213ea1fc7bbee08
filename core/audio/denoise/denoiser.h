#pragma once
// One channel's noise suppressor: frames of 480 mono samples at 48000 Hz, in the 16-bit sample
// range (full scale +-32768). It learns the noise floor as it runs, so one instance follows one
// channel for as long as the filter lives and is moved, never copied, when a chain is rebuilt.

#include <cstddef>
#include <memory>
#include <span>

namespace tandra::audio {

inline constexpr std::size_t denoise_frame = 480;

class Denoiser {
  public:
    Denoiser();
    ~Denoiser();
    Denoiser(Denoiser&&) noexcept;
    Denoiser& operator=(Denoiser&&) noexcept;

    // Suppresses the noise in one frame in place. Values outside the 16-bit range are clipped to
    // it, and a value that is not a number counts as silence.
    void process(std::span<float, denoise_frame> frame);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tandra::audio

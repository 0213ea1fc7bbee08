#pragma once
// Our own radix-2 FFT in 32-bit floats, in place over split real and imaginary arrays: the
// visualizer's sizes (512 to 8192) need nothing larger.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tandra::visualizer {

struct FftPlan {
    size_t n = 0;
    std::vector<uint32_t> bit_reverse;  // n entries: i with its log2(n) bits reversed
    std::vector<float> cosines;         // n / 2 entries: cos(2 pi k / n)
    std::vector<float> minus_sines;     // n / 2 entries: -sin(2 pi k / n)
};

// n must be a power of two of at least 2; anything else is a programming error and stops the
// program (the settings reader cannot give another size).
FftPlan fft_plan(size_t n);

// The forward transform X[k] = sum x[j] e^(-2 pi i j k / n), decimation in time. Both spans hold
// the plan's n entries.
void fft_in_place(const FftPlan& plan, std::span<float> real, std::span<float> imaginary);

}  // namespace tandra::visualizer

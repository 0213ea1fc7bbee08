#include "render/generated/visualizer/fft.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tandra::visualizer {
namespace {

uint32_t reversed_bits(uint32_t i, int bits) {
    uint32_t r = 0;
    for (int b = 0; b < bits; ++b) {
        r = (r << 1) | ((i >> b) & 1u);
    }
    return r;
}

}  // namespace

FftPlan fft_plan(size_t n) {
    if (n < 2 || !std::has_single_bit(n) || n > (size_t{1} << 31)) {
        std::fputs("assertion failed: n.is_power_of_two() && n >= 2\n", stderr);
        std::abort();
    }
    FftPlan plan;
    plan.n = n;
    const int bits = std::countr_zero(n);
    plan.bit_reverse.resize(n);
    for (size_t i = 0; i < n; ++i) {
        plan.bit_reverse[i] = reversed_bits(static_cast<uint32_t>(i), bits);
    }
    const size_t half = n / 2;
    plan.cosines.resize(half);
    plan.minus_sines.resize(half);
    const float turn = 6.2831855f;
    for (size_t k = 0; k < half; ++k) {
        const float angle = turn * static_cast<float>(k) / static_cast<float>(n);
        plan.cosines[k] = std::cos(angle);
        plan.minus_sines[k] = -std::sin(angle);
    }
    return plan;
}

void fft_in_place(const FftPlan& plan, std::span<float> re, std::span<float> im) {
    const size_t n = plan.n;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = plan.bit_reverse[i];
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t block = 2; block <= n; block <<= 1) {
        const size_t half = block / 2;
        const size_t stride = n / block;
        for (size_t start = 0; start < n; start += block) {
            for (size_t i = 0; i < half; ++i) {
                const float wr = plan.cosines[i * stride];
                const float wi = plan.minus_sines[i * stride];
                const size_t a = start + i;
                const size_t b = a + half;
                const float tr = wr * re[b] - wi * im[b];
                const float ti = wr * im[b] + wi * re[b];
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}

}  // namespace tandra::visualizer

#include "avatar/network/dot_product.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

namespace tandra::avatar {

namespace {

__attribute__((target("avx2,fma"))) float dot_product_wide(const float* a, const float* b,
                                                           size_t n) {
    __m256 first = _mm256_setzero_ps();
    __m256 second = _mm256_setzero_ps();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        first = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i), first);
        second = _mm256_fmadd_ps(_mm256_loadu_ps(a + i + 8), _mm256_loadu_ps(b + i + 8), second);
    }
    const __m256 sum = _mm256_add_ps(first, second);
    const __m128 half = _mm_add_ps(_mm256_castps256_ps128(sum), _mm256_extractf128_ps(sum, 1));
    const __m128 pair = _mm_add_ps(half, _mm_movehl_ps(half, half));
    float total = _mm_cvtss_f32(_mm_add_ss(pair, _mm_shuffle_ps(pair, pair, 1)));
    for (; i < n; ++i) {
        total += a[i] * b[i];
    }
    return total;
}

bool has_wide_dot_product() {
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}

}  // namespace

float dot_product_plain(std::span<const float> a, std::span<const float> b) {
    const size_t n = std::min(a.size(), b.size());
    float lanes[4][2] = {};
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        for (size_t k = 0; k < 4; ++k) {
            lanes[k][0] += a[i + 2 * k] * b[i + 2 * k];
            lanes[k][1] += a[i + 2 * k + 1] * b[i + 2 * k + 1];
        }
    }
    float total = 0;
    for (auto& lane : lanes) {
        total += lane[0] + lane[1];
    }
    for (; i < n; ++i) {
        total += a[i] * b[i];
    }
    return total;
}

float dot_product(std::span<const float> a, std::span<const float> b) {
    if (has_wide_dot_product()) {
        return dot_product_wide(a.data(), b.data(), std::min(a.size(), b.size()));
    }
    return dot_product_plain(a, b);
}

}  // namespace tandra::avatar

#include "render/common/picture_kernels/distance_transform.h"

#include <limits>

namespace tandra::render {

void distance_transform_1d(std::span<const double> f, std::span<double> out, std::span<size_t> v,
                           std::span<double> z) {
    const size_t n = f.size();
    if (n == 0) {
        return;
    }
    constexpr double infinity = std::numeric_limits<double>::infinity();
    size_t k = 0;
    v[0] = 0;
    z[0] = -infinity;
    z[1] = infinity;
    for (size_t q = 1; q < n; ++q) {
        const double dq = static_cast<double>(q);
        double s = 0;
        while (true) {
            const double dv = static_cast<double>(v[k]);
            s = ((f[q] + dq * dq) - (f[v[k]] + dv * dv)) / (2 * dq - 2 * dv);
            if (s <= z[k] && k > 0) {
                --k;
                continue;
            }
            break;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = infinity;
    }
    k = 0;
    for (size_t q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<double>(q)) {
            ++k;
        }
        const double d = static_cast<double>(q) - static_cast<double>(v[k]);
        out[q] = d * d + f[v[k]];
    }
}

}  // namespace tandra::render

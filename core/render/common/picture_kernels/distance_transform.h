#pragma once
// The exact squared distance transform of one line: the lower envelope of parabolas, which the
// outline of a filled text and the neon sign's letter map both build their distance fields from.

#include <cstddef>
#include <span>

namespace tandra::render {

// The squared distance of every sample to the lowest parabola of the samples: out[q] is the
// least (q - p)^2 + f[p]. `v` holds n and `z` n + 1 entries of work space.
void distance_transform_1d(std::span<const double> f, std::span<double> out, std::span<size_t> v,
                           std::span<double> z);

}  // namespace tandra::render

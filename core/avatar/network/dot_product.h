#pragma once
// The single-precision dot product every row of the lip-sync's networks and filters goes
// through: sixteen products a round with fused multiply-adds where the processor has AVX2 and
// FMA (asked once per process), else eight a round in four two-lane sums.

#include <span>

namespace tandra::avatar {

// Over the shorter of the two lengths.
float dot_product(std::span<const float> a, std::span<const float> b);
// The portable form alone, which the wide one differs from only in rounding.
float dot_product_plain(std::span<const float> a, std::span<const float> b);

}  // namespace tandra::avatar

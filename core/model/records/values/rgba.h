#pragma once
// A colour with opacity: the colour of a border and of the "color" property value. Components
// are meant to lie from 0 to 1 but are kept as given; only numbers without a finite 32-bit value
// are refused.

#include <concepts>
#include <vector>

#include "json/record.h"
#include "model/records/values/finite_number.h"

namespace tandra {

struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

template <std::same_as<Rgba> Self>
constexpr auto describe(json::As<Self>) {
    using C = FiniteFloatCodec<float>;
    return json::record("Rgba", json::required("r", &Self::r).template with_codec<C>(),
                        json::required("g", &Self::g).template with_codec<C>(),
                        json::required("b", &Self::b).template with_codec<C>(),
                        json::required("a", &Self::a).template with_codec<C>());
}

}  // namespace tandra

#pragma once
// A fade of one numeric filter property that is running now: from the value it started at to the
// property's present value. The present value is kept in the filter's property bag; this record
// only says how the way there is run.

#include <concepts>
#include <cstdint>

#include "json/record.h"
#include "model/records/values/easing.h"

namespace tandra {

struct Fade {
    double from = 0;
    int64_t started_ms = 0;  // milliseconds since the Unix epoch
    uint32_t duration_ms = 0;
    Easing easing;

    friend bool operator==(const Fade&, const Fade&) = default;
};

template <std::same_as<Fade> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Fade", json::required("from", &Self::from),
                        json::required("started_ms", &Self::started_ms),
                        json::required("duration_ms", &Self::duration_ms),
                        json::required("easing", &Self::easing));
}

// The property's value at `now_ms` while the fade towards `value` runs; `value` itself once it
// has ended or when it has no duration.
double fade_value_at(const Fade& fade, double value, int64_t now_ms);

}  // namespace tandra

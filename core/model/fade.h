#pragma once
// A fade of one numeric filter property that is running now: from the value it started at to the
// property's present value. The present value is kept in the filter's property bag; this record
// only says how the way there is run.

#include <cstdint>

#include "json/json.h"
#include "model/easing.h"

namespace tandra {

struct Fade {
    double from = 0;
    int64_t started_ms = 0;  // milliseconds since the Unix epoch
    uint32_t duration_ms = 0;
    Easing easing;

    friend bool operator==(const Fade&, const Fade&) = default;
};

constexpr auto describe(json::As<Fade>) {
    return json::record("Fade", json::required("from", &Fade::from),
                        json::required("started_ms", &Fade::started_ms),
                        json::required("duration_ms", &Fade::duration_ms),
                        json::required("easing", &Fade::easing));
}

// The property's value at `now_ms` while the fade towards `value` runs; `value` itself once it
// has ended or when it has no duration.
double fade_value_at(const Fade& fade, double value, int64_t now_ms);

}  // namespace tandra

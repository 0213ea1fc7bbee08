#pragma once
// The "layer_by_layer" transition: what is leaving plays its own hide, the scenes switch once it
// has gone, then what comes in plays its own show, layer after layer.

#include <concepts>
#include <cstdint>

#include "json/record.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

// The show or hide of a layer that has none of its own: a 300 ms fade.
inline LayerTransition default_layer_fallback() {
    LayerTransition fade;
    fade.effect = LayerEffect::fade;
    fade.duration_ms = 300;
    return fade;
}

struct LayerByLayer {
    uint32_t stagger_ms = 0;  // from one layer's start to the next; 0 starts them together
    StaggerOrder order = StaggerOrder::top_first;
    // 0: what comes in starts once what leaves is gone; 1: both play together; below 0: a pause
    // between them. Shown as a percentage.
    double overlap = 0.0;
    LayerTransition fallback = default_layer_fallback();
    bool glide = true;    // layers both scenes have glide to their new place
    bool nested = false;  // the layers inside groups and nested scenes go one by one too

    friend bool operator==(const LayerByLayer&, const LayerByLayer&) = default;
};

template <std::same_as<LayerByLayer> Self>
constexpr auto describe(json::As<Self>) {
    using L = Self;
    return json::record(
        "LayerByLayer", json::defaulted("stagger_ms", &L::stagger_ms).omit_when([](uint32_t ms) {
            return ms == 0;
        }),
        json::defaulted("order", &L::order).omit_when([](StaggerOrder o) {
            return o == StaggerOrder::top_first;
        }),
        json::defaulted("overlap", &L::overlap).omit_when([](double o) { return o == 0.0; }),
        json::defaulted("fallback", &L::fallback).omit_when([](const LayerTransition& t) {
            return t == default_layer_fallback();
        }),
        json::defaulted("glide", &L::glide).omit_when([](bool g) { return g; }),
        json::defaulted("nested", &L::nested).omit_when(json::when_false));
}

}  // namespace tandra

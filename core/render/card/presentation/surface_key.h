#pragma once
// The key a present surface is registered under (the same key the program clock's frame
// mailboxes use): a tag naming the kind of surface, and a number that only tag 3 (one instance
// of many, such as a projector) compares.

#include <cstddef>
#include <cstdint>

namespace tandra::render {

inline constexpr uint32_t canvas_preview_tag = 2;
inline constexpr uint32_t numbered_surface_tag = 3;

struct SurfaceKey {
    uint32_t tag = 0;
    uint32_t number = 0;

    friend bool operator==(const SurfaceKey& a, const SurfaceKey& b) {
        return a.tag == b.tag && (a.tag != numbered_surface_tag || a.number == b.number);
    }
};

struct SurfaceKeyHash {
    size_t operator()(const SurfaceKey& key) const {
        const uint64_t number = key.tag == numbered_surface_tag ? key.number : 0;
        return static_cast<size_t>((uint64_t{key.tag} << 32 | number) * 0x9E3779B97F4A7C15ull);
    }
};

}  // namespace tandra::render

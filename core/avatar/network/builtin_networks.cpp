#include "avatar/network/builtin_networks.h"

#include <array>

namespace tandra::avatar {

namespace {

// Viseme order: sil, PP, FF, TH, DD, kk, CH, SS, nn, RR, aa, E, I, O, U.
constexpr std::array<float, 15> viseme_bias = {0, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, 2, -1, -1, -1, -1};
constexpr float laughter_bias = -8;

}  // namespace

NetworkShape builtin_network_shape(BuiltinNetwork which) {
    const uint32_t width = which == BuiltinNetwork::high ? 512 : 256;
    return NetworkShape{126, 128, {width, width}, {{15, -4}, {15, -2}, {15, 0}, {15, 2}, {15, 4}, {1, 0}}};
}

std::vector<uint8_t> builtin_network_bytes(BuiltinNetwork which) {
    const NetworkShape shape = builtin_network_shape(which);
    const size_t d = shape.input_size;
    const size_t last = shape.layers.back();
    // The body's floats in file order: the input scale is 1, every weight 0, and each head's
    // bias sits after its weights.
    const size_t scale_at = d;
    const size_t heads_at =
        (network_file_size(shape) - network_file_header(shape).size()) / 4 -
        (5 * (15 * last + 15) + (last + 1));
    return network_file_bytes(shape, [&](size_t i) -> float {
        if (i >= scale_at && i < scale_at + d) {
            return 1.0f;
        }
        if (i < heads_at) {
            return 0.0f;
        }
        const size_t in_heads = i - heads_at;
        const size_t viseme_head = 15 * last + 15;
        if (in_heads < 5 * viseme_head) {
            const size_t at = in_heads % viseme_head;
            return at >= 15 * last ? viseme_bias[at - 15 * last] : 0.0f;
        }
        return in_heads - 5 * viseme_head == last ? laughter_bias : 0.0f;
    });
}

}  // namespace tandra::avatar

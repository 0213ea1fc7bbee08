#pragma once
// The viseme network of the phonetic lip-sync, as its "KMS1" file holds it: an input
// normalisation, a dense layer with a rectifier, a stack of gated recurrent layers and linear
// heads (fifteen viseme scores at a frame offset, or one laughter score). The file is
// little-endian, unpadded; the loader checks sizes only, never values.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace tandra::avatar {

struct GruLayer {
    // Rows 0..F-1 reset gate, F..2F-1 update gate, 2F..3F-1 candidate; one row per unit.
    std::vector<float> input_weights;   // 3F x E
    std::vector<float> hidden_weights;  // 3F x F
    std::vector<float> input_bias;      // 3F
    std::vector<float> hidden_bias;     // 3F
    std::vector<float> input_sums;      // 3F, scratch
    std::vector<float> hidden_sums;     // 3F, scratch
    std::vector<float> hidden;          // F, carried from step to step
    size_t width = 0;                   // F
    size_t input_width = 0;             // E
};

struct NetworkHead {
    std::vector<float> weights;  // c x E
    std::vector<float> bias;     // c
    std::vector<float> output;   // c: the scores of the last step
    size_t width = 0;            // c
    int32_t offset = 0;          // frames
};

struct VisemeNetwork {
    std::vector<float> input_mean;
    std::vector<float> input_scale;
    std::vector<float> default_band_means;  // the first 40 seed the feature maker
    std::vector<float> dense_weights;       // P x D
    std::vector<float> dense_bias;
    std::vector<GruLayer> layers;
    std::vector<NetworkHead> heads;
    size_t input_size = 0;  // D
    size_t dense_size = 0;  // P
    std::vector<float> normalised;  // D, scratch
    std::vector<float> dense;       // P, scratch
};

// "not a viseme network", "weights file ends early", "implausible network shape" or "weights
// file has extra bytes". The bytes are not kept.
std::expected<VisemeNetwork, std::string> load_viseme_network(std::span<const uint8_t> bytes);

// One 10 ms step: every head's output holds its scores, every hidden state has moved on.
// Inputs past `input`'s end count as 0; those past D are ignored.
void step_network(VisemeNetwork& network, std::span<const float> input);
// Every hidden state to zero; weights and scratch stay.
void reset_network(VisemeNetwork& network);

// The shape of a network file, for making one.
struct NetworkShape {
    uint32_t input_size = 0;
    uint32_t dense_size = 0;
    std::vector<uint32_t> layers;
    struct Head {
        uint32_t width;
        int32_t offset;
    };
    std::vector<Head> heads;
};
// The size in bytes of a file of that shape.
size_t network_file_size(const NetworkShape& shape);
// A file of that shape whose arrays are, in file order, the values `value(index)` gives for the
// running index of each float of the body.
template <typename Value>
std::vector<uint8_t> network_file_bytes(const NetworkShape& shape, Value value);

// The writer behind network_file_bytes.
std::vector<uint8_t> network_file_header(const NetworkShape& shape);
void append_f32_le(std::vector<uint8_t>& out, float value);

template <typename Value>
std::vector<uint8_t> network_file_bytes(const NetworkShape& shape, Value value) {
    std::vector<uint8_t> out = network_file_header(shape);
    const size_t floats = (network_file_size(shape) - out.size()) / 4;
    out.reserve(network_file_size(shape));
    for (size_t i = 0; i < floats; ++i) {
        append_f32_le(out, value(i));
    }
    return out;
}

}  // namespace tandra::avatar

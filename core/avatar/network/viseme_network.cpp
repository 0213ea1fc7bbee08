#include "avatar/network/viseme_network.h"

#include <bit>
#include <cstring>
#include <optional>

namespace tandra::avatar {

namespace {

constexpr uint32_t largest_width = 4096;
constexpr int32_t farthest_offset = 50;
const std::string ends_early = "weights file ends early";

// A position over the file's bytes; a read that does not fit leaves it where it was.
struct Reader {
    std::span<const uint8_t> bytes;
    size_t at = 0;

    size_t left() const { return bytes.size() - at; }

    std::optional<uint32_t> read_u32_le() {
        if (left() < 4) {
            return std::nullopt;
        }
        const uint32_t v = uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                           uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24;
        at += 4;
        return v;
    }

    bool read_f32_array(size_t n, std::vector<float>& out) {
        if (n > left() / 4) {
            return false;
        }
        out.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* p = bytes.data() + at + 4 * i;
            out[i] = std::bit_cast<float>(uint32_t{p[0]} | uint32_t{p[1]} << 8 |
                                          uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
        }
        at += 4 * n;
        return true;
    }
};

}  // namespace

std::expected<VisemeNetwork, std::string> load_viseme_network(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "KMS1", 4) != 0) {
        return std::unexpected("not a viseme network");
    }
    if (bytes.size() < 16) {
        return std::unexpected(ends_early);
    }
    Reader in{bytes, 4};
    const uint32_t d = *in.read_u32_le();
    const uint32_t p = *in.read_u32_le();
    const uint32_t l = *in.read_u32_le();
    // Each size is read as it comes, so a count far beyond the file ends at its end.
    std::vector<uint64_t> layer_sizes;
    for (uint32_t i = 0; i < l; ++i) {
        std::optional<uint32_t> f = in.read_u32_le();
        if (!f) {
            return std::unexpected(ends_early);
        }
        layer_sizes.push_back(*f);
    }
    std::optional<uint32_t> h = in.read_u32_le();
    if (!h) {
        return std::unexpected(ends_early);
    }
    std::vector<std::pair<uint32_t, int32_t>> head_shapes;
    for (uint32_t i = 0; i < *h; ++i) {
        std::optional<uint32_t> width = in.read_u32_le();
        std::optional<uint32_t> offset = width ? in.read_u32_le() : std::nullopt;
        if (!offset) {
            return std::unexpected(ends_early);
        }
        head_shapes.emplace_back(*width, static_cast<int32_t>(*offset));
    }
    bool plausible = d >= 1 && d <= largest_width && p <= largest_width;
    for (uint64_t f : layer_sizes) {
        plausible = plausible && f >= 1 && f <= largest_width;
    }
    for (auto [width, offset] : head_shapes) {
        plausible = plausible && width <= largest_width && offset >= -farthest_offset &&
                    offset <= farthest_offset;
    }
    if (!plausible) {
        return std::unexpected("implausible network shape");
    }

    VisemeNetwork net;
    net.input_size = d;
    net.dense_size = p;
    if (!in.read_f32_array(d, net.input_mean) || !in.read_f32_array(d, net.input_scale) ||
        !in.read_f32_array(d, net.default_band_means) ||
        !in.read_f32_array(size_t{p} * d, net.dense_weights) ||
        !in.read_f32_array(p, net.dense_bias)) {
        return std::unexpected(ends_early);
    }
    net.normalised.assign(d, 0.0f);
    net.dense.assign(p, 0.0f);
    size_t feed = p;
    for (uint64_t f : layer_sizes) {
        GruLayer layer;
        layer.width = f;
        layer.input_width = feed;
        if (!in.read_f32_array(3 * f * feed, layer.input_weights) ||
            !in.read_f32_array(3 * f * f, layer.hidden_weights) ||
            !in.read_f32_array(3 * f, layer.input_bias) ||
            !in.read_f32_array(3 * f, layer.hidden_bias)) {
            return std::unexpected(ends_early);
        }
        layer.input_sums.assign(3 * f, 0.0f);
        layer.hidden_sums.assign(3 * f, 0.0f);
        layer.hidden.assign(f, 0.0f);
        net.layers.push_back(std::move(layer));
        feed = f;
    }
    for (auto [width, offset] : head_shapes) {
        NetworkHead head;
        head.width = width;
        head.offset = offset;
        if (!in.read_f32_array(size_t{width} * feed, head.weights) ||
            !in.read_f32_array(width, head.bias)) {
            return std::unexpected(ends_early);
        }
        head.output.assign(width, 0.0f);
        net.heads.push_back(std::move(head));
    }
    if (in.left() != 0) {
        return std::unexpected("weights file has extra bytes");
    }
    return net;
}

size_t network_file_size(const NetworkShape& shape) {
    const size_t d = shape.input_size;
    const size_t p = shape.dense_size;
    size_t floats = 3 * d + p * d + p;
    size_t feed = p;
    for (size_t f : shape.layers) {
        floats += 3 * f * feed + 3 * f * f + 6 * f;
        feed = f;
    }
    for (const NetworkShape::Head& head : shape.heads) {
        floats += size_t{head.width} * feed + head.width;
    }
    return 20 + 4 * shape.layers.size() + 8 * shape.heads.size() + 4 * floats;
}

namespace {
void append_u32_le(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
}  // namespace

void append_f32_le(std::vector<uint8_t>& out, float value) {
    append_u32_le(out, std::bit_cast<uint32_t>(value));
}

std::vector<uint8_t> network_file_header(const NetworkShape& shape) {
    std::vector<uint8_t> out = {'K', 'M', 'S', '1'};
    append_u32_le(out, shape.input_size);
    append_u32_le(out, shape.dense_size);
    append_u32_le(out, static_cast<uint32_t>(shape.layers.size()));
    for (uint32_t f : shape.layers) {
        append_u32_le(out, f);
    }
    append_u32_le(out, static_cast<uint32_t>(shape.heads.size()));
    for (const NetworkShape::Head& head : shape.heads) {
        append_u32_le(out, head.width);
        append_u32_le(out, static_cast<uint32_t>(head.offset));
    }
    return out;
}

}  // namespace tandra::avatar

#include <algorithm>
#include <cmath>

#include "avatar/network/dot_product.h"
#include "avatar/network/viseme_network.h"

namespace tandra::avatar {

namespace {

float sigmoid(float x) {
    return 1.0f / (1.0f + std::exp(-x));
}

std::span<const float> row(const std::vector<float>& matrix, size_t index, size_t width) {
    return std::span<const float>(matrix).subspan(index * width, width);
}

void step_layer(GruLayer& layer, std::span<const float> in) {
    const size_t f = layer.width;
    for (size_t j = 0; j < 3 * f; ++j) {
        layer.input_sums[j] =
            dot_product(row(layer.input_weights, j, layer.input_width), in) + layer.input_bias[j];
        layer.hidden_sums[j] =
            dot_product(row(layer.hidden_weights, j, f), layer.hidden) + layer.hidden_bias[j];
    }
    for (size_t u = 0; u < f; ++u) {
        const float r = sigmoid(layer.input_sums[u] + layer.hidden_sums[u]);
        const float z = sigmoid(layer.input_sums[f + u] + layer.hidden_sums[f + u]);
        const float n = std::tanh(layer.input_sums[2 * f + u] + r * layer.hidden_sums[2 * f + u]);
        layer.hidden[u] = z * layer.hidden[u] + (1 - z) * n;
    }
}

}  // namespace

void step_network(VisemeNetwork& net, std::span<const float> input) {
    for (size_t i = 0; i < net.input_size; ++i) {
        const float x = i < input.size() ? input[i] : 0.0f;
        net.normalised[i] = (x - net.input_mean[i]) / net.input_scale[i];
    }
    for (size_t k = 0; k < net.dense_size; ++k) {
        net.dense[k] = std::max(
            0.0f, dot_product(row(net.dense_weights, k, net.input_size), net.normalised) +
                      net.dense_bias[k]);
    }
    std::span<const float> feed = net.dense;
    for (GruLayer& layer : net.layers) {
        step_layer(layer, feed);
        feed = layer.hidden;
    }
    for (NetworkHead& head : net.heads) {
        for (size_t k = 0; k < head.width; ++k) {
            head.output[k] = dot_product(row(head.weights, k, feed.size()), feed) + head.bias[k];
        }
    }
}

void reset_network(VisemeNetwork& net) {
    for (GruLayer& layer : net.layers) {
        std::fill(layer.hidden.begin(), layer.hidden.end(), 0.0f);
    }
}

}  // namespace tandra::avatar

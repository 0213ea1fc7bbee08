// The viseme network: the loader's refusals and the exact shapes it takes, one recurrent step
// against a plain double-precision reference, the hidden state across steps and resets, and the
// dot product's two forms.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "avatar/network/builtin_networks.h"
#include "avatar/network/dot_product.h"
#include "avatar/network/viseme_network.h"

namespace tandra::avatar {
namespace {

std::vector<uint8_t> random_file(const NetworkShape& shape, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> weight(-0.8f, 0.8f);
    const size_t d = shape.input_size;
    return network_file_bytes(shape, [&](size_t i) {
        const float w = weight(random);
        return i >= d && i < 2 * d ? 0.5f + std::abs(w) : w;  // a positive input scale
    });
}

std::vector<uint8_t> header_only(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out = {'K', 'M', 'S', '1'};
    for (uint32_t w : words) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
        }
    }
    return out;
}

TEST(VisemeNetworkFile, RefusalsNameWhatIsWrong) {
    const uint32_t minus51 = static_cast<uint32_t>(-51);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"three bytes", {'K', 'M', 'S'}, "not a viseme network"},
        {"another magic", {'K', 'M', 'S', '2', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "not a viseme network"},
        {"magic alone", header_only({}), "weights file ends early"},
        {"layer list past the end", header_only({0, 0, 3, 5000}), "weights file ends early"},
        {"head list past the end", header_only({0, 0, 0, 2, 4097, 0}), "weights file ends early"},
        {"no inputs", header_only({0, 4, 0, 0}), "implausible network shape"},
        {"4097 inputs", header_only({4097, 4, 0, 0}), "implausible network shape"},
        {"4097 dense", header_only({4, 4097, 0, 0}), "implausible network shape"},
        {"empty layer", header_only({4, 4, 1, 0, 0}), "implausible network shape"},
        {"4097 layer", header_only({4, 4, 1, 4097, 0}), "implausible network shape"},
        {"4097 head", header_only({4, 4, 0, 1, 4097, 0}), "implausible network shape"},
        {"offset 51", header_only({4, 4, 0, 1, 15, 51}), "implausible network shape"},
        {"offset -51", header_only({4, 4, 0, 1, 15, minus51}), "implausible network shape"},
        {"body missing", header_only({4, 4, 0, 0}), "weights file ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loaded = load_viseme_network(c.bytes);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(), c.error);
    }
}

TEST(VisemeNetworkFile, EdgeShapesLoad) {
    const NetworkShape shapes[] = {
        {3, 0, {2}, {{15, 50}, {0, -50}}},   // no dense units, an empty head, the farthest offsets
        {4, 3, {}, {{15, 0}, {1, 0}}},       // no recurrent layer: heads read the dense output
        {42, 5, {4, 6}, {{15, -2}, {15, 0}, {1, 0}}},
    };
    for (const NetworkShape& shape : shapes) {
        const std::vector<uint8_t> bytes = random_file(shape, 7);
        ASSERT_EQ(bytes.size(), network_file_size(shape));
        auto net = load_viseme_network(bytes);
        ASSERT_TRUE(net) << net.error();
        EXPECT_EQ(net->input_size, shape.input_size);
        ASSERT_EQ(net->heads.size(), shape.heads.size());
        const size_t feed = shape.layers.empty() ? shape.dense_size : shape.layers.back();
        for (size_t i = 0; i < shape.heads.size(); ++i) {
            EXPECT_EQ(net->heads[i].offset, shape.heads[i].offset);
            EXPECT_EQ(net->heads[i].weights.size(), shape.heads[i].width * feed);
        }
        // The file's last float is the last head's last bias (or the last array before it).
        float last;
        std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
        if (shape.heads.back().width > 0) {
            EXPECT_EQ(net->heads.back().bias.back(), last);
        }
    }
}

TEST(VisemeNetworkFile, TheBuiltInNetworksHaveTheirShapesAndSizes) {
    for (auto [which, size, width] : {std::tuple{BuiltinNetwork::standard, size_t{2'909'540}, 256u},
                                      std::tuple{BuiltinNetwork::high, size_t{10'470'756}, 512u}}) {
        std::vector<uint8_t> bytes = builtin_network_bytes(which);
        ASSERT_EQ(bytes.size(), size);
        EXPECT_EQ(network_file_header(builtin_network_shape(which)).size(), 76u);
        auto net = load_viseme_network(bytes);
        ASSERT_TRUE(net) << net.error();
        EXPECT_EQ(net->layers.back().width, width);
        bytes.pop_back();
        EXPECT_EQ(load_viseme_network(bytes).error(), "weights file ends early");
        bytes.push_back(0);
        bytes.push_back(0);
        EXPECT_EQ(load_viseme_network(bytes).error(), "weights file has extra bytes");
    }
}

// The step as written out in double precision, from the loaded arrays.
struct Reference {
    std::vector<std::vector<double>> hidden;

    std::vector<std::vector<double>> step(const VisemeNetwork& net, std::span<const float> input) {
        hidden.resize(net.layers.size());
        std::vector<double> x(net.input_size);
        for (size_t i = 0; i < net.input_size; ++i) {
            x[i] = ((i < input.size() ? input[i] : 0.0) - net.input_mean[i]) / net.input_scale[i];
        }
        std::vector<double> feed(net.dense_size);
        for (size_t k = 0; k < net.dense_size; ++k) {
            double s = net.dense_bias[k];
            for (size_t i = 0; i < net.input_size; ++i) {
                s += net.dense_weights[k * net.input_size + i] * x[i];
            }
            feed[k] = std::max(0.0, s);
        }
        auto sig = [](double v) { return 1 / (1 + std::exp(-v)); };
        for (size_t l = 0; l < net.layers.size(); ++l) {
            const GruLayer& layer = net.layers[l];
            const size_t f = layer.width;
            std::vector<double>& h = hidden[l];
            h.resize(f, 0.0);
            std::vector<double> gi(3 * f), gh(3 * f);
            for (size_t j = 0; j < 3 * f; ++j) {
                gi[j] = layer.input_bias[j];
                for (size_t e = 0; e < feed.size(); ++e) {
                    gi[j] += layer.input_weights[j * feed.size() + e] * feed[e];
                }
                gh[j] = layer.hidden_bias[j];
                for (size_t e = 0; e < f; ++e) {
                    gh[j] += layer.hidden_weights[j * f + e] * h[e];
                }
            }
            for (size_t u = 0; u < f; ++u) {
                const double r = sig(gi[u] + gh[u]);
                const double z = sig(gi[f + u] + gh[f + u]);
                const double n = std::tanh(gi[2 * f + u] + r * gh[2 * f + u]);
                h[u] = z * h[u] + (1 - z) * n;
            }
            feed = h;
        }
        std::vector<std::vector<double>> out;
        for (const NetworkHead& head : net.heads) {
            std::vector<double> scores(head.width);
            for (size_t k = 0; k < head.width; ++k) {
                scores[k] = head.bias[k];
                for (size_t e = 0; e < feed.size(); ++e) {
                    scores[k] += head.weights[k * feed.size() + e] * feed[e];
                }
            }
            out.push_back(scores);
        }
        return out;
    }
};

void expect_scores(const VisemeNetwork& net, const std::vector<std::vector<double>>& want) {
    ASSERT_EQ(net.heads.size(), want.size());
    for (size_t h = 0; h < want.size(); ++h) {
        for (size_t k = 0; k < want[h].size(); ++k) {
            EXPECT_NEAR(net.heads[h].output[k], want[h][k], 1e-4) << "head " << h << " score " << k;
        }
    }
}

TEST(VisemeNetworkStep, FollowsTheReferenceAcrossStepsAndResets) {
    for (const NetworkShape& shape : {NetworkShape{42, 24, {20, 17}, {{15, -2}, {15, 0}, {1, 0}}},
                                      NetworkShape{6, 5, {}, {{15, 0}, {1, 0}}}}) {
        const std::vector<uint8_t> bytes = random_file(shape, 11);
        VisemeNetwork net = *load_viseme_network(bytes);
        Reference reference;
        // Shorter than D: the missing inputs enter as -mean/scale, not as 0.
        const std::vector<float> input = {0.3f, -1.2f, 0.7f, 2.0f};
        std::vector<double> before;
        for (int step = 0; step < 3; ++step) {
            step_network(net, input);
            expect_scores(net, reference.step(net, input));
            std::vector<double> now(net.heads[0].output.begin(), net.heads[0].output.end());
            if (step > 0 && !shape.layers.empty()) {
                EXPECT_NE(now, before) << "the hidden state moves the scores";
            }
            before = now;
        }
        reset_network(net);
        step_network(net, input);
        VisemeNetwork fresh = *load_viseme_network(bytes);
        step_network(fresh, input);
        for (size_t h = 0; h < net.heads.size(); ++h) {
            EXPECT_EQ(net.heads[h].output, fresh.heads[h].output);
        }
    }
}

TEST(DotProduct, BothFormsAgreeOverEveryLengthAndTheShorterSpan) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1, 1);
    for (size_t n : {0, 1, 7, 8, 15, 16, 17, 33, 300}) {
        std::vector<float> a(n), b(n + 5);
        double want = 0;
        for (size_t i = 0; i < n + 5; ++i) {
            b[i] = value(random);
            if (i < n) {
                a[i] = value(random);
                want += double{a[i]} * b[i];
            }
        }
        EXPECT_NEAR(dot_product(a, b), want, 1e-4) << n;
        EXPECT_NEAR(dot_product_plain(b, a), want, 1e-4) << n;
    }
}

}  // namespace
}  // namespace tandra::avatar

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "onnx_bytes.h"
#include "segment/onnx_model.h"

namespace tandra::segmentation {
namespace {

using namespace onnx_bytes;

Result<OnnxModel> read(const std::string& file) {
    return read_onnx_model(as_bytes(file));
}

std::string read_error(const std::string& file) {
    const Result<OnnxModel> model = read(file);
    return model ? std::string("(read)") : model.error().message;
}

std::string with_graph(const std::string& graph) {
    return model(graph);
}

std::string one_node_graph(const std::string& node_bytes) {
    return graph_node(node_bytes) + graph_input("x", {1, 3, 8, 8}) +
           graph_output("y", {1, 1, 8, 8});
}

TEST(OnnxModelReader, ReadsNodesWeightsInputsOutputsAndOperatorSet) {
    // The extras a converter writes (producer, doc strings, node names and domains, value_info,
    // a second opset domain, metadata) are skipped.
    const std::string graph =
        length_field(2, "segmenter") +
        graph_node(
            node("Conv", {"x", "w", ""}, {"c"},
                 {attr_ints("strides", {2, 2}), attr_int("group", 1), attr_float("alpha", 0.25f),
                  attr_text("auto_pad", "NOTSET"), attr_floats("scales", {1.0f, 2.0f})}) +
            length_field(7, "com.example")) +
        graph_node(node("Relu", {"c"}, {"y"})) +
        graph_weight(float_weight("w", {2, 3}, {1, 2, 3, 4, 5, 6})) +
        graph_weight(int_weight("shape", {1, -16, 1, 1})) + length_field(10, "a doc string") +
        graph_input("x", {-1, 3, 144, 256}) + graph_input("w", {2, 3}) +
        graph_output("y", {1, 1, 144, 256}) + length_field(13, value_info("c", {1, 4, 72, 128}));
    const std::string file = model(graph) + length_field(14, length_field(1, "key"));

    const Result<OnnxModel> read_model = read(file);
    ASSERT_TRUE(read_model) << read_model.error().message;
    const OnnxModel& m = *read_model;
    EXPECT_EQ(m.opset, 17);
    ASSERT_EQ(m.nodes.size(), 2u);
    const OnnxNode& conv = m.nodes[0];
    EXPECT_EQ(conv.op, "Conv");
    EXPECT_EQ(conv.inputs, (std::vector<std::string>{"x", "w", ""}));
    EXPECT_EQ(conv.outputs, (std::vector<std::string>{"c"}));
    EXPECT_EQ(conv.attrs.at("strides"), OnnxAttr(std::vector<int64_t>{2, 2}));
    EXPECT_EQ(conv.attrs.at("group"), OnnxAttr(int64_t{1}));
    EXPECT_EQ(conv.attrs.at("alpha"), OnnxAttr(0.25f));
    EXPECT_EQ(conv.attrs.at("auto_pad"), OnnxAttr(std::string("NOTSET")));
    EXPECT_EQ(conv.attrs.at("scales"), OnnxAttr(std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(m.nodes[1].op, "Relu");

    ASSERT_EQ(m.weights.size(), 2u);
    EXPECT_EQ(m.weights.at("w").data,
              (decltype(OnnxTensor::data){std::vector<float>{1, 2, 3, 4, 5, 6}}));
    EXPECT_EQ(m.weights.at("w").dims, (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(m.weights.at("shape").data,
              (decltype(OnnxTensor::data){std::vector<int64_t>{1, -16, 1, 1}}));

    // "w" is also a weight, so it is no input of the picture; the batch is symbolic.
    ASSERT_EQ(m.inputs.size(), 1u);
    EXPECT_EQ(m.inputs[0].name, "x");
    EXPECT_EQ(m.inputs[0].dims, (std::vector<int64_t>{-1, 3, 144, 256}));
    EXPECT_EQ(m.outputs, (std::vector<std::string>{"y"}));
}

TEST(OnnxModelReader, ADamagedOrForeignFileIsRefusedWithItsMessage) {
    const std::string good = with_graph(one_node_graph(node("Relu", {"x"}, {"y"})));
    const std::string unknown3 = "the model file has a field of an unknown kind (3)";
    const std::string cut_number = "the model file ends in the middle of a number";
    const std::string cut_field = "the model file ends in the middle of a field";
    struct Case {
        const char* what;
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no bytes", "", "the model file has no graph"},
        {"a text file", "hello, world\n", "the model file has a field of an unknown kind (4)"},
        {"a graph field of another wire type is no graph", number_field(7, 3),
         "the model file has no graph"},
        {"cut in the middle of a tag", good + "\x80", cut_number},
        {"cut in the middle of the graph", good.substr(0, good.size() - 5), cut_field},
        {"a number of eleven bytes", std::string(10, '\xff') + "\x01",
         "a number in the model file is too long"},
        {"an 8-byte field past the end", tag(15, 1) + "abc", cut_field},
        {"a 4-byte field past the end", tag(15, 5) + "ab", cut_field},
        {"wire type 4", tag(15, 4), "the model file has a field of an unknown kind (4)"},
        {"wire type 6", tag(15, 6), "the model file has a field of an unknown kind (6)"},
        {"wire type 7", tag(15, 7), "the model file has a field of an unknown kind (7)"},
        {"a group at the top level", good + tag(20, 3), unknown3},
        {"a group in an opset entry", length_field(8, tag(3, 3)) + good, unknown3},
        {"a group in the graph", with_graph(tag(20, 3)), unknown3},
        {"a group in a node", with_graph(graph_node(node("Relu", {"x"}, {"y"}) + tag(9, 3))),
         unknown3},
        {"a group in an attribute",
         with_graph(graph_node(node("Relu", {"x"}, {"y"}, {attr_int("a", 1) + tag(6, 3)}))),
         unknown3},
        {"a group in a weight", with_graph(graph_weight(float_weight("w", {1}, {1}) + tag(5, 3))),
         unknown3},
        {"a group in a graph input's type",
         with_graph(length_field(11, length_field(1, "x") + length_field(2, tag(4, 3)))), unknown3},
        {"a group in a graph input's shape",
         with_graph(length_field(11, length_field(2, length_field(1, length_field(2, tag(3, 3)))))),
         unknown3},
        {"a group in a graph input's dimension",
         with_graph(length_field(
             11, length_field(2, length_field(1, length_field(2, length_field(1, tag(3, 3))))))),
         unknown3},
        {"a float attribute cut short",
         with_graph(
             graph_node(node("Relu", {"x"}, {"y"}, {length_field(1, "alpha") + tag(2, 5) + "ab"}))),
         cut_number},
        {"a packed integer list cut inside its payload",
         with_graph(graph_node(
             node("Relu", {"x"}, {"y"}, {length_field(1, "perm") + length_field(8, "\x01\x80")}))),
         cut_number},
        {"one float of a list cut short",
         with_graph(
             graph_node(node("Relu", {"x"}, {"y"}, {length_field(1, "s") + tag(7, 5) + "abc"}))),
         cut_number},
        {"a length past the end of its message",
         with_graph(graph_node(length_field(4, "Relu").substr(0, 3))), cut_field},
        {"a length that overflows", tag(7, 2) + varint(UINT64_MAX), cut_field},
        {"weights of 32-bit integers",
         with_graph(graph_weight(packed_numbers(1, std::vector<int64_t>{1}) + number_field(2, 6) +
                                 length_field(8, "w") + length_field(9, "abcd"))),
         "weights \"w\" are of a kind this reader doesn't take (6)"},
        {"weights of no data type", with_graph(graph_weight(length_field(8, "w"))),
         "weights \"w\" are of a kind this reader doesn't take (0)"},
        {"raw floats of 10 bytes for three values",
         with_graph(graph_weight(packed_numbers(1, std::vector<int64_t>{3}) + number_field(2, 1) +
                                 length_field(8, "w") + length_field(9, "0123456789"))),
         "weights \"w\" hold 2 values for a [3] shape"},
        {"a scalar without a value",
         with_graph(graph_weight(number_field(2, 1) + length_field(8, "k"))),
         "weights \"k\" hold 0 values for a [] shape"},
        {"empty raw data beside a typed list",
         with_graph(graph_weight(packed_numbers(1, std::vector<int64_t>{2}) + number_field(2, 1) +
                                 length_field(8, "w") + length_field(9, "") +
                                 packed_floats(4, std::vector<float>{1, 2}))),
         "weights \"w\" hold 0 values for a [2] shape"},
        {"integers one short of their shape",
         with_graph(graph_weight(packed_numbers(1, std::vector<int64_t>{2, 2}) +
                                 number_field(2, 7) + length_field(8, "s") +
                                 packed_numbers(7, std::vector<int64_t>{1, 2, 3}))),
         "weights \"s\" hold 3 values for a [2, 2] shape"},
        // Dimensions that multiply to the value count only by a sign or an overflow are no shape.
        {"negative dimensions", with_graph(graph_weight(float_weight("w", {-1, -1}, {1}))),
         "weights \"w\" hold 1 values for a [-1, -1] shape"},
        {"dimensions whose product overflows",
         with_graph(graph_weight(float_weight("w", {int64_t{1} << 32, int64_t{1} << 32}, {}))),
         "weights \"w\" hold 0 values for a [4294967296, 4294967296] shape"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_error(c.file), c.message) << c.what;
    }
}

TEST(OnnxModelReader, TheDefaultOperatorSetIsTheLastEntryOfTheEmptyOrOnnxDomain) {
    const std::string graph = length_field(7, "");
    const auto entry = [](const std::string& domain, uint64_t version) {
        return length_field(8, opset_entry(domain, version));
    };
    struct Case {
        std::string file;
        int64_t opset;
    };
    const std::vector<Case> cases = {
        {entry("ai.onnx", 11) + entry("", 17) + graph, 17},
        {entry("", 17) + entry("ai.onnx", 11) + graph, 11},
        {entry("ai.onnx.ml", 2) + graph, 0},
        {graph + entry("", 13), 13},                        // after the graph still counts
        {length_field(8, length_field(1, "")) + graph, 0},  // no version
        {graph, 0},
        // Of a tenth byte only bit 63 counts: nine 0xff and a 0x03 are all 64 bits set.
        {length_field(8, tag(2, 0) + std::string(9, '\xff') + "\x03") + graph, -1},
    };
    for (const Case& c : cases) {
        const Result<OnnxModel> m = read(c.file);
        ASSERT_TRUE(m) << m.error().message;
        EXPECT_EQ(m->opset, c.opset);
    }
}

TEST(OnnxModelReader, AnEmptyGraphGivesAnEmptyModelAndALaterGraphReplacesAnEarlierOne) {
    const Result<OnnxModel> empty = read(length_field(7, ""));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->nodes.empty());
    EXPECT_TRUE(empty->inputs.empty());
    EXPECT_TRUE(empty->outputs.empty());
    EXPECT_TRUE(empty->weights.empty());

    const std::string first = graph_node(node("Relu", {"x"}, {"y"}));
    const std::string second = graph_node(node("Sigmoid", {"x"}, {"y"}));
    const Result<OnnxModel> m = read(length_field(7, first) + length_field(7, second));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->nodes.size(), 1u);
    EXPECT_EQ(m->nodes[0].op, "Sigmoid");
}

TEST(OnnxModelReader, WeightsTakeRawDataFirstAndIgnoreItsTrailingBytes) {
    const auto weight = [](const std::string& name, std::vector<int64_t> dims, uint64_t type,
                           const std::string& fields) {
        return graph_weight(packed_numbers(1, dims) + number_field(2, type) +
                            length_field(8, name) + fields);
    };
    const std::string graph =
        weight("ten_bytes", {2}, 1, length_field(9, float_bytes(1.5f) + float_bytes(-2) + "zz")) +
        weight("both", {1}, 1,
               packed_floats(4, std::vector<float>{7}) + length_field(9, float_bytes(3))) +
        weight("typed", {3}, 1,
               tag(4, 5) + float_bytes(1) + packed_floats(4, std::vector<float>{2, 3})) +
        weight("raw_ints", {2}, 7,
               length_field(9, int64_bytes(-5) + int64_bytes(int64_t{1} << 40))) +
        weight("typed_ints", {2}, 7,
               number_field(7, 4) + packed_numbers(7, std::vector<int64_t>{-1})) +
        weight("scalar", {}, 1, length_field(9, float_bytes(0.5f))) +
        weight("twice", {1}, 1, length_field(9, float_bytes(1))) +
        weight("twice", {1}, 1, length_field(9, float_bytes(2)));
    const Result<OnnxModel> m = read(with_graph(graph));
    ASSERT_TRUE(m) << m.error().message;
    using Data = decltype(OnnxTensor::data);
    EXPECT_EQ(m->weights.at("ten_bytes").data, (Data{std::vector<float>{1.5f, -2}}));
    EXPECT_EQ(m->weights.at("both").data, (Data{std::vector<float>{3}}));
    EXPECT_EQ(m->weights.at("typed").data, (Data{std::vector<float>{1, 2, 3}}));
    EXPECT_EQ(m->weights.at("raw_ints").data, (Data{std::vector<int64_t>{-5, int64_t{1} << 40}}));
    EXPECT_EQ(m->weights.at("typed_ints").data, (Data{std::vector<int64_t>{4, -1}}));
    EXPECT_EQ(m->weights.at("scalar").data, (Data{std::vector<float>{0.5f}}));
    EXPECT_TRUE(m->weights.at("scalar").dims.empty());
    EXPECT_EQ(m->weights.at("twice").data, (Data{std::vector<float>{2}}));
}

TEST(OnnxModelReader, AnAttributesKindIsSettledWhenItEnds) {
    const auto attr = [](const std::string& name, const std::string& fields) {
        return length_field(1, name) + fields;
    };
    const std::string graph = graph_node(
        node("Resize", {"x"}, {"y"},
             {
                 attr("int_and_list",
                      number_field(3, 5) + packed_numbers(8, std::vector<int64_t>{1, 2})),
                 attr("empty_packed", length_field(8, "")),
                 attr("graph_valued", length_field(6, graph_node(node("Relu", {"a"}, {"b"})))),
                 attr("floats_only",
                      packed_floats(7, std::vector<float>{0.5f}) + tag(7, 5) + float_bytes(2)),
                 attr("ints_unpacked", number_field(8, 3) + number_field(8, 4)),
                 attr("last_single_wins", number_field(3, 1) + tag(2, 5) + float_bytes(0.75f)),
                 attr("raw_bytes", length_field(4, std::string("\xff\x00z", 3))),
                 attr("i_of_another_wire_type", tag(3, 5) + float_bytes(1)),
                 attr("replaced", number_field(3, 1)), attr("replaced", number_field(3, 2)),
                 number_field(3, 9),  // no name
             }));
    const Result<OnnxModel> m = read(with_graph(graph));
    ASSERT_TRUE(m) << m.error().message;
    const auto& attrs = m->nodes.at(0).attrs;
    EXPECT_EQ(attrs.at("int_and_list"), OnnxAttr(int64_t{5}));
    EXPECT_EQ(attrs.at("empty_packed"), OnnxAttr(std::vector<int64_t>{}));
    EXPECT_EQ(attrs.at("graph_valued"), OnnxAttr(std::vector<int64_t>{}));
    EXPECT_EQ(attrs.at("floats_only"), OnnxAttr(std::vector<float>{0.5f, 2}));
    EXPECT_EQ(attrs.at("ints_unpacked"), OnnxAttr(std::vector<int64_t>{3, 4}));
    EXPECT_EQ(attrs.at("last_single_wins"), OnnxAttr(0.75f));
    EXPECT_EQ(attrs.at("raw_bytes"), OnnxAttr(std::string("\xff\x00z", 3)));
    EXPECT_EQ(attrs.at("i_of_another_wire_type"), OnnxAttr(std::vector<int64_t>{}));
    EXPECT_EQ(attrs.at("replaced"), OnnxAttr(int64_t{2}));
    EXPECT_EQ(attrs.at(""), OnnxAttr(int64_t{9}));
}

TEST(OnnxModelReader, NodeTextsKeepTheLastOperatorAndReplaceInvalidUtf8) {
    const std::string graph =
        graph_node(length_field(4, "Re") + length_field(4, "Relu") + length_field(1, "x") +
                   length_field(1, "") + length_field(2, "y")) +
        graph_node(length_field(1, "bad\xff") + length_field(2, "\xc3") +
                   length_field(7, "ai.onnx")) +
        graph_node(length_field(4, "Sig\xe2\x82moid"));
    const Result<OnnxModel> m = read(with_graph(graph));
    ASSERT_TRUE(m) << m.error().message;
    ASSERT_EQ(m->nodes.size(), 3u);
    EXPECT_EQ(m->nodes[0].op, "Relu");
    EXPECT_EQ(m->nodes[0].inputs, (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(m->nodes[1].op, "");
    EXPECT_EQ(m->nodes[1].inputs, (std::vector<std::string>{"bad\uFFFD"}));
    EXPECT_EQ(m->nodes[1].outputs, (std::vector<std::string>{"\uFFFD"}));
    EXPECT_EQ(m->nodes[2].op, "Sig\uFFFDmoid");
}

TEST(OnnxModelReader, GraphInputsKeepTheirDimensionsWhateverTheElementType) {
    // A dimension with only a dim_param, and one with neither, read as -1; of two dim_values the
    // last counts. The element type (here 7, INT64) is not read.
    const std::string dims = length_field(1, number_field(1, 1)) +
                             length_field(1, length_field(2, "height")) + length_field(1, "") +
                             length_field(1, number_field(1, 4) + number_field(1, 3));
    const std::string type = length_field(1, number_field(1, 7) + length_field(2, dims));
    const std::string graph = length_field(11, length_field(1, "picture") + length_field(2, type)) +
                              length_field(11, length_field(1, "no_type")) +
                              graph_output("mask", {1, 1, 4, 4}) + graph_output("extra", {});
    const Result<OnnxModel> m = read(with_graph(graph));
    ASSERT_TRUE(m) << m.error().message;
    ASSERT_EQ(m->inputs.size(), 2u);
    EXPECT_EQ(m->inputs[0].name, "picture");
    EXPECT_EQ(m->inputs[0].dims, (std::vector<int64_t>{1, -1, -1, 3}));
    EXPECT_EQ(m->inputs[1].name, "no_type");
    EXPECT_TRUE(m->inputs[1].dims.empty());
    EXPECT_EQ(m->outputs, (std::vector<std::string>{"mask", "extra"}));
}

}  // namespace
}  // namespace tandra::segmentation

#pragma once
// A person-segmentation network read from an ONNX model file: the plain record of its graph that
// the segmentation graph builder lowers, and the reader that makes it from the file's bytes.
//
// The reader walks the protobuf wire format itself; whatever the builder does not use is skipped
// by its wire type, so files from other converters, with extra fields, load the same. It checks
// the encoding and the weights' value counts only: shapes, operators and attributes are the
// builder's to judge.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/error.h"

namespace tandra::segmentation {

// An attribute's value. The alternatives' positions are the attribute kinds the builder tests:
// 0 Float, 1 Int, 2 Bytes (copied raw from the file), 3 Floats, 4 Ints.
using OnnxAttr =
    std::variant<float, int64_t, std::string, std::vector<float>, std::vector<int64_t>>;

struct OnnxNode {
    std::string op;                   // op_type, compared byte for byte
    std::vector<std::string> inputs;  // an omitted optional input stays as an empty name
    std::vector<std::string> outputs;
    std::unordered_map<std::string, OnnxAttr> attrs;
};

// A weight (an initializer of the graph). Invariant: no dimension is negative and the product of
// `dims` (1 for a scalar) equals the number of values; the reader refuses any other weight.
struct OnnxTensor {
    std::variant<std::vector<float>, std::vector<int64_t>> data;  // row-major
    std::vector<int64_t> dims;
};

struct OnnxInput {
    std::string name;
    std::vector<int64_t> dims;  // -1 where the file fixes no size
};

struct OnnxModel {
    std::vector<OnnxNode> nodes;    // file order, which is the execution order
    std::vector<OnnxInput> inputs;  // graph inputs in file order, less those that are weights
    std::vector<std::string> outputs;
    std::unordered_map<std::string, OnnxTensor> weights;
    int64_t opset = 0;  // version of the default operator set; 0 when the file imports none
};

// Reads one whole model file. The bytes are only borrowed for the call; the model owns copies.
// All texts are UTF-8 with each invalid sequence replaced by U+FFFD (Bytes attributes excepted).
// The first fault ends the read with its error text and no partial model.
Result<OnnxModel> read_onnx_model(std::span<const uint8_t> file);

}  // namespace tandra::segmentation

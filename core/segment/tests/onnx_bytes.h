#pragma once
// Writes ONNX model files byte by byte for the tests: the protobuf wire primitives and the few
// messages the reader walks, with their field numbers spelled out. Byte strings are std::string
// so that they join with +.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace tandra::segmentation::onnx_bytes {

inline std::string varint(uint64_t value) {
    std::string out;
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
    return out;
}

inline std::string tag(uint64_t field, uint8_t type) {
    return varint(field << 3 | type);
}

inline std::string number_field(uint64_t field, uint64_t value) {
    return tag(field, 0) + varint(value);
}

inline std::string length_field(uint64_t field, const std::string& payload) {
    return tag(field, 2) + varint(payload.size()) + payload;
}

inline std::string float_bytes(float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((bits >> shift) & 0xff));
    }
    return out;
}

inline std::string int64_bytes(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    std::string out;
    for (int shift = 0; shift < 64; shift += 8) {
        out.push_back(static_cast<char>((bits >> shift) & 0xff));
    }
    return out;
}

inline std::string packed_numbers(uint64_t field, std::span<const int64_t> values) {
    std::string payload;
    for (const int64_t value : values) {
        payload += varint(static_cast<uint64_t>(value));
    }
    return length_field(field, payload);
}

inline std::string packed_floats(uint64_t field, std::span<const float> values) {
    std::string payload;
    for (const float value : values) {
        payload += float_bytes(value);
    }
    return length_field(field, payload);
}

inline std::span<const uint8_t> as_bytes(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// AttributeProto: name 1, f 2, i 3, s 4, floats 7, ints 8, type 20.
inline std::string attr_int(const std::string& name, int64_t value) {
    return length_field(1, name) + number_field(3, static_cast<uint64_t>(value)) +
           number_field(20, 2);
}
inline std::string attr_float(const std::string& name, float value) {
    return length_field(1, name) + tag(2, 5) + float_bytes(value) + number_field(20, 1);
}
inline std::string attr_text(const std::string& name, const std::string& value) {
    return length_field(1, name) + length_field(4, value) + number_field(20, 3);
}
inline std::string attr_ints(const std::string& name, std::vector<int64_t> values) {
    return length_field(1, name) + packed_numbers(8, values) + number_field(20, 7);
}
inline std::string attr_floats(const std::string& name, std::vector<float> values) {
    return length_field(1, name) + packed_floats(7, values) + number_field(20, 6);
}

// NodeProto: input 1, output 2, name 3, op_type 4, attribute 5, doc_string 6, domain 7.
inline std::string node(const std::string& op, std::vector<std::string> inputs,
                        std::vector<std::string> outputs, std::vector<std::string> attrs = {}) {
    std::string out;
    for (const std::string& input : inputs) {
        out += length_field(1, input);
    }
    for (const std::string& output : outputs) {
        out += length_field(2, output);
    }
    out += length_field(3, op + "_node") + length_field(4, op);
    for (const std::string& attr : attrs) {
        out += length_field(5, attr);
    }
    return out;
}

// TensorProto: dims 1, data_type 2 (1 FLOAT, 7 INT64), float_data 4, int64_data 7, name 8,
// raw_data 9.
inline std::string raw_floats(std::vector<float> values) {
    std::string raw;
    for (const float value : values) {
        raw += float_bytes(value);
    }
    return raw;
}
inline std::string float_weight(const std::string& name, std::vector<int64_t> dims,
                                std::vector<float> values) {
    return packed_numbers(1, dims) + number_field(2, 1) + length_field(8, name) +
           length_field(9, raw_floats(std::move(values)));
}
inline std::string int_weight(const std::string& name, std::vector<int64_t> values) {
    const std::vector<int64_t> dims{static_cast<int64_t>(values.size())};
    return packed_numbers(1, dims) + number_field(2, 7) + length_field(8, name) +
           packed_numbers(7, values);
}

// ValueInfoProto: name 1, type 2 -> TypeProto.tensor_type 1 -> elem_type 1, shape 2 -> dim 1 ->
// dim_value 1 or dim_param 2. A dimension of -1 is written as a symbolic one.
inline std::string dims_shape(std::vector<int64_t> dims) {
    std::string shape;
    for (const int64_t dim : dims) {
        shape += length_field(
            1, dim < 0 ? length_field(2, "batch") : number_field(1, static_cast<uint64_t>(dim)));
    }
    return shape;
}
inline std::string value_info(const std::string& name, std::vector<int64_t> dims) {
    const std::string tensor_type = number_field(1, 1) + length_field(2, dims_shape(dims));
    return length_field(1, name) + length_field(2, length_field(1, tensor_type));
}

// GraphProto: node 1, name 2, initializer 5, doc_string 10, input 11, output 12, value_info 13.
inline std::string graph_node(const std::string& node_bytes) {
    return length_field(1, node_bytes);
}
inline std::string graph_weight(const std::string& weight) {
    return length_field(5, weight);
}
inline std::string graph_input(const std::string& name, std::vector<int64_t> dims) {
    return length_field(11, value_info(name, std::move(dims)));
}
inline std::string graph_output(const std::string& name, std::vector<int64_t> dims) {
    return length_field(12, value_info(name, std::move(dims)));
}

// OperatorSetIdProto: domain 1, version 2.
inline std::string opset_entry(const std::string& domain, uint64_t version) {
    return length_field(1, domain) + number_field(2, version);
}

// ModelProto: ir_version 1, producer_name 2, graph 7, opset_import 8, metadata_props 14.
inline std::string model(const std::string& graph, uint64_t opset = 17) {
    return number_field(1, 8) + length_field(2, "tests") + length_field(8, opset_entry("", opset)) +
           length_field(8, opset_entry("ai.onnx.ml", 2)) + length_field(7, graph);
}

}  // namespace tandra::segmentation::onnx_bytes

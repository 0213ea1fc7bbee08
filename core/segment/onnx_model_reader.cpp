// Reads ModelProto, GraphProto and the messages under them by field number; every field the
// builder does not use is skipped by its wire type.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <bit>
#include <optional>

#include "segment/onnx_model.h"
#include "segment/protobuf_wire.h"

namespace tandra::segmentation {

namespace {

using Bytes = std::span<const uint8_t>;

constexpr uint8_t number_type = 0;
constexpr uint8_t length_type = 2;
constexpr uint8_t four_byte_type = 5;

bool is(const WireField& field, uint64_t number, uint8_t type) {
    return field.number == number && field.type == type;
}

struct OpsetEntry {
    std::string domain;
    int64_t version = 0;
};

Result<OpsetEntry> read_opset_entry(Bytes bytes) {
    OpsetEntry entry;
    WireReader reader(bytes);
    while (!reader.at_end()) {
        const WireField field = TRY(reader.field());
        if (is(field, 1, length_type)) {
            entry.domain = lossy_text(TRY(reader.payload()));
        } else if (is(field, 2, number_type)) {
            entry.version = static_cast<int64_t>(TRY(reader.number()));
        } else {
            TRY(reader.skip(field.type));
        }
    }
    return entry;
}

Result<std::pair<std::string, OnnxAttr>> read_attribute(Bytes bytes) {
    std::string name;
    std::optional<OnnxAttr> single;  // the last Float, Int or Bytes field met
    std::vector<float> floats;
    std::vector<int64_t> ints;
    WireReader reader(bytes);
    while (!reader.at_end()) {
        const WireField field = TRY(reader.field());
        if (is(field, 1, length_type)) {
            name = lossy_text(TRY(reader.payload()));
        } else if (is(field, 2, four_byte_type)) {
            single = std::bit_cast<float>(TRY(reader.four_bytes()));
        } else if (is(field, 3, number_type)) {
            single = static_cast<int64_t>(TRY(reader.number()));
        } else if (is(field, 4, length_type)) {
            const Bytes raw = TRY(reader.payload());
            single = std::string(raw.begin(), raw.end());
        } else if (field.number == 7) {
            TRY(append_floats(reader, field.type, floats));
        } else if (field.number == 8) {
            TRY(append_numbers(reader, field.type, ints));
        } else {
            TRY(reader.skip(field.type));
        }
    }
    // A tensor-, graph- or string-valued attribute has none of these and arrives as empty Ints.
    if (single) {
        return std::pair{std::move(name), std::move(*single)};
    }
    if (!ints.empty()) {
        return std::pair{std::move(name), OnnxAttr(std::move(ints))};
    }
    if (!floats.empty()) {
        return std::pair{std::move(name), OnnxAttr(std::move(floats))};
    }
    return std::pair{std::move(name), OnnxAttr(std::vector<int64_t>{})};
}

Result<OnnxNode> read_node(Bytes bytes) {
    OnnxNode node;
    WireReader reader(bytes);
    while (!reader.at_end()) {
        const WireField field = TRY(reader.field());
        if (is(field, 1, length_type)) {
            node.inputs.push_back(lossy_text(TRY(reader.payload())));
        } else if (is(field, 2, length_type)) {
            node.outputs.push_back(lossy_text(TRY(reader.payload())));
        } else if (is(field, 4, length_type)) {
            node.op = lossy_text(TRY(reader.payload()));
        } else if (is(field, 5, length_type)) {
            auto attribute = TRY(read_attribute(TRY(reader.payload())));
            node.attrs.insert_or_assign(std::move(attribute.first), std::move(attribute.second));
        } else {
            TRY(reader.skip(field.type));
        }
    }
    return node;
}

// The product of the dimensions when it is a count of values; a negative dimension or a product
// past 64 bits describes no tensor at all.
std::optional<uint64_t> value_count(const std::vector<int64_t>& dims) {
    uint64_t product = 1;
    for (const int64_t dim : dims) {
        if (dim < 0 || __builtin_mul_overflow(product, static_cast<uint64_t>(dim), &product)) {
            return std::nullopt;
        }
    }
    return product;
}

template <typename T>
std::vector<T> values_from_raw(Bytes raw) {
    std::vector<T> values;
    values.reserve(raw.size() / sizeof(T));
    for (size_t at = 0; at + sizeof(T) <= raw.size(); at += sizeof(T)) {
        if constexpr (sizeof(T) == 4) {
            values.push_back(std::bit_cast<T>(little_endian_u32(raw.data() + at)));
        } else {
            values.push_back(std::bit_cast<T>(little_endian_u64(raw.data() + at)));
        }
    }
    return values;
}

Result<std::pair<std::string, OnnxTensor>> read_weight(Bytes bytes) {
    std::string name;
    OnnxTensor tensor;
    int64_t data_type = 0;
    std::vector<float> typed_floats;
    std::vector<int64_t> typed_ints;
    std::optional<Bytes> raw;
    WireReader reader(bytes);
    while (!reader.at_end()) {
        const WireField field = TRY(reader.field());
        if (field.number == 1) {
            TRY(append_numbers(reader, field.type, tensor.dims));
        } else if (is(field, 2, number_type)) {
            data_type = static_cast<int64_t>(TRY(reader.number()));
        } else if (field.number == 4) {
            TRY(append_floats(reader, field.type, typed_floats));
        } else if (field.number == 7) {
            TRY(append_numbers(reader, field.type, typed_ints));
        } else if (is(field, 8, length_type)) {
            name = lossy_text(TRY(reader.payload()));
        } else if (is(field, 9, length_type)) {
            raw = TRY(reader.payload());
        } else {
            TRY(reader.skip(field.type));
        }
    }

    size_t count = 0;
    if (data_type == 1) {
        auto values = raw ? values_from_raw<float>(*raw) : std::move(typed_floats);
        count = values.size();
        tensor.data = std::move(values);
    } else if (data_type == 7) {
        auto values = raw ? values_from_raw<int64_t>(*raw) : std::move(typed_ints);
        count = values.size();
        tensor.data = std::move(values);
    } else {
        return fail(fmt::format("weights \"{}\" are of a kind this reader doesn't take ({})", name,
                                data_type));
    }
    if (value_count(tensor.dims) != count) {
        return fail(fmt::format("weights \"{}\" hold {} values for a [{}] shape", name, count,
                                fmt::join(tensor.dims, ", ")));
    }
    return std::pair{std::move(name), std::move(tensor)};
}

// TensorShapeProto.Dimension: its last dim_value, or -1 for a symbolic one.
Result<int64_t> read_dimension(Bytes bytes) {
    int64_t size = -1;
    WireReader reader(bytes);
    while (!reader.at_end()) {
        const WireField field = TRY(reader.field());
        if (is(field, 1, number_type)) {
            size = static_cast<int64_t>(TRY(reader.number()));
        } else {
            TRY(reader.skip(field.type));
        }
    }
    return size;
}

// Walks one level of the chain TypeProto -> tensor_type -> shape -> dim (`level` 0, 1 and 2);
// at the shape, each dim entry adds one dimension.
Result<void> read_type_level(Bytes bytes, int level, std::vector<int64_t>& dims) {
    constexpr uint64_t next_field[] = {1, 2, 1};  // tensor_type, shape, dim
    WireReader reader(bytes);
    while (!reader.at_end()) {
        const WireField field = TRY(reader.field());
        if (!is(field, next_field[level], length_type)) {
            TRY(reader.skip(field.type));
            continue;
        }
        const Bytes inner = TRY(reader.payload());
        if (level == 2) {
            dims.push_back(TRY(read_dimension(inner)));
        } else {
            TRY(read_type_level(inner, level + 1, dims));
        }
    }
    return {};
}

// ValueInfoProto: the name, and the dimensions of a tensor type (its element type is not read).
Result<OnnxInput> read_value_info(Bytes bytes) {
    OnnxInput value;
    WireReader reader(bytes);
    while (!reader.at_end()) {
        const WireField field = TRY(reader.field());
        if (is(field, 1, length_type)) {
            value.name = lossy_text(TRY(reader.payload()));
        } else if (is(field, 2, length_type)) {
            TRY(read_type_level(TRY(reader.payload()), 0, value.dims));
        } else {
            TRY(reader.skip(field.type));
        }
    }
    return value;
}

Result<OnnxModel> read_graph(Bytes bytes, int64_t opset) {
    OnnxModel model;
    model.opset = opset;
    std::vector<OnnxInput> graph_inputs;
    WireReader reader(bytes);
    while (!reader.at_end()) {
        const WireField field = TRY(reader.field());
        if (is(field, 1, length_type)) {
            model.nodes.push_back(TRY(read_node(TRY(reader.payload()))));
        } else if (is(field, 5, length_type)) {
            auto weight = TRY(read_weight(TRY(reader.payload())));
            model.weights.insert_or_assign(std::move(weight.first), std::move(weight.second));
        } else if (is(field, 11, length_type)) {
            graph_inputs.push_back(TRY(read_value_info(TRY(reader.payload()))));
        } else if (is(field, 12, length_type)) {
            model.outputs.push_back(TRY(read_value_info(TRY(reader.payload()))).name);
        } else {
            TRY(reader.skip(field.type));
        }
    }
    // Older converters list every weight among the graph's inputs too.
    for (OnnxInput& input : graph_inputs) {
        if (!model.weights.contains(input.name)) {
            model.inputs.push_back(std::move(input));
        }
    }
    return model;
}

}  // namespace

Result<OnnxModel> read_onnx_model(std::span<const uint8_t> file) {
    std::optional<Bytes> graph;
    int64_t opset = 0;
    WireReader reader(file);
    while (!reader.at_end()) {
        const WireField field = TRY(reader.field());
        if (is(field, 7, length_type)) {
            graph = TRY(reader.payload());
        } else if (is(field, 8, length_type)) {
            const OpsetEntry entry = TRY(read_opset_entry(TRY(reader.payload())));
            if (entry.domain.empty() || entry.domain == "ai.onnx") {
                opset = entry.version;
            }
        } else {
            TRY(reader.skip(field.type));
        }
    }
    if (!graph) {
        return fail("the model file has no graph");
    }
    return read_graph(*graph, opset);
}

}  // namespace tandra::segmentation

#include "quillet/ietf/wire/codec.h"

namespace quillet::ietf::wire {
namespace {

void set(int* error, int code) {
    if (error != nullptr) {
        *error = code;
    }
}

bool is_odd(uint64_t key) { return (key & 1) != 0; }

bool write_block(BufferWriter& out, const Parameters& params) {
    auto ints = params.int_params.begin();
    auto bytes = params.bytes_params.begin();
    uint64_t previous = 0;
    while (ints != params.int_params.end() || bytes != params.bytes_params.end()) {
        const bool take_int = bytes == params.bytes_params.end() ||
                              (ints != params.int_params.end() && ints->first < bytes->first);
        const uint64_t key = take_int ? ints->first : bytes->first;
        if (!out.WriteVarInt(key - previous)) {
            return false;
        }
        previous = key;
        if (take_int) {
            if (!out.WriteVarInt(ints->second)) {
                return false;
            }
            ++ints;
        } else {
            if (!out.WriteString(bytes->second)) {
                return false;
            }
            ++bytes;
        }
    }
    return true;
}

// One parameter: key delta (strictly increasing keys), then its value by the key's parity.
bool read_parameter(BufferReader& in, Parameters* out, bool first, uint64_t* previous,
                    int* error) {
    uint64_t delta = 0;
    if (!in.ReadVarInt(&delta, error)) {
        return false;
    }
    if (!first && delta == 0) {
        set(error, coding::kMalformed);
        return false;
    }
    // Keys are below 2^64 only as long as the sum does not wrap.
    if (delta > ~uint64_t{0} - *previous) {
        set(error, coding::kMalformed);
        return false;
    }
    const uint64_t key = first ? delta : *previous + delta;
    if (out->int_params.contains(key) || out->bytes_params.contains(key)) {
        set(error, coding::kMalformed);
        return false;
    }
    if (is_odd(key)) {
        uint64_t length = 0;
        if (!in.ReadVarInt(&length, error)) {
            return false;
        }
        std::string value;
        if (!in.ReadBytes(length, &value, error)) {
            return false;
        }
        out->bytes_params.emplace(key, std::move(value));
    } else {
        uint64_t value = 0;
        if (!in.ReadVarInt(&value, error)) {
            return false;
        }
        out->int_params.emplace(key, value);
    }
    *previous = key;
    return true;
}

}  // namespace

bool Parameters::SetInt(uint64_t key, uint64_t value) {
    if (is_odd(key)) {
        return false;
    }
    int_params[key] = value;
    return true;
}

bool Parameters::SetBytes(uint64_t key, std::string_view value) {
    if (!is_odd(key)) {
        return false;
    }
    bytes_params[key] = std::string(value);
    return true;
}

bool Parameters::GetInt(uint64_t key, uint64_t* value) const {
    if (is_odd(key)) {
        return false;
    }
    const auto it = int_params.find(key);
    if (it == int_params.end()) {
        return false;
    }
    if (value != nullptr) {
        *value = it->second;
    }
    return true;
}

bool Parameters::GetBytes(uint64_t key, std::string* value) const {
    if (!is_odd(key)) {
        return false;
    }
    const auto it = bytes_params.find(key);
    if (it == bytes_params.end()) {
        return false;
    }
    if (value != nullptr) {
        *value = it->second;
    }
    return true;
}

bool EncodeParameters(BufferWriter& out, const Parameters& params) {
    return out.WriteVarInt(params.size()) && write_block(out, params);
}

bool EncodeSetupParameters(BufferWriter& out, const Parameters& params) {
    return write_block(out, params);
}

bool DecodeParameters(BufferReader& in, Parameters* out, int* error) {
    if (out == nullptr) {
        return false;
    }
    *out = Parameters{};
    uint64_t count = 0;
    if (!in.ReadVarInt(&count, error)) {
        return false;
    }
    if (count > kMaxParameters) {
        set(error, coding::kMalformed);
        return false;
    }
    uint64_t previous = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (!read_parameter(in, out, i == 0, &previous, error)) {
            return false;
        }
    }
    return true;
}

bool DecodeSetupParameters(BufferReader& in, Parameters* out, int* error) {
    if (out == nullptr) {
        return false;
    }
    *out = Parameters{};
    uint64_t previous = 0;
    bool first = true;
    while (in.remaining() > 0) {
        if (!read_parameter(in, out, first, &previous, error)) {
            return false;
        }
        first = false;
    }
    return true;
}

}  // namespace quillet::ietf::wire

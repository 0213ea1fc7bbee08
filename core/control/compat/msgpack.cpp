#include "control/compat/msgpack.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace tandra::control::compat {

namespace {

using Read = std::expected<json::Value, std::string>;

std::unexpected<std::string> failure(const char* text) {
    return std::unexpected(std::string(text));
}

bool valid_utf8(std::span<const uint8_t> text) {
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = text[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t low = 0;
        uint32_t code = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2, low = 0x80, code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3, low = 0x800, code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4, low = 0x10000, code = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((text[i + k] & 0xc0) != 0x80) {
                return false;
            }
            code = (code << 6) | (text[i + k] & 0x3f);
        }
        if (code < low || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += length;
    }
    return true;
}

class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t left() const { return bytes_.size() - pos_; }

    Read value(size_t depth) {
        if (depth > msgpack_max_depth) {
            return failure("MessagePack nesting exceeds 64");
        }
        if (left() == 0) {
            return failure("truncated MessagePack");
        }
        const uint8_t first = bytes_[pos_++];
        if (first <= 0x7f) {
            return json::Value(uint64_t{first});
        }
        if (first >= 0xe0) {
            return json::Value(static_cast<int64_t>(static_cast<int8_t>(first)));
        }
        if (first >= 0x80 && first <= 0x8f) {
            return map(first & 0x0f, depth);
        }
        if (first >= 0x90 && first <= 0x9f) {
            return array(first & 0x0f, depth);
        }
        if (first >= 0xa0 && first <= 0xbf) {
            return string(first & 0x1f);
        }
        switch (first) {
        case 0xc0:
            return json::Value();
        case 0xc2:
            return json::Value(false);
        case 0xc3:
            return json::Value(true);
        case 0xca: {
            auto bits = fixed(4);
            if (!bits) {
                return std::unexpected(bits.error());
            }
            return finite(std::bit_cast<float>(static_cast<uint32_t>(*bits)));
        }
        case 0xcb: {
            auto bits = fixed(8);
            if (!bits) {
                return std::unexpected(bits.error());
            }
            return finite(std::bit_cast<double>(*bits));
        }
        case 0xcc:
        case 0xcd:
        case 0xce:
        case 0xcf: {
            auto n = fixed(size_t{1} << (first - 0xcc));
            if (!n) {
                return std::unexpected(n.error());
            }
            return json::Value(*n);
        }
        case 0xd0:
        case 0xd1:
        case 0xd2:
        case 0xd3: {
            const size_t width = size_t{1} << (first - 0xd0);
            auto n = fixed(width);
            if (!n) {
                return std::unexpected(n.error());
            }
            const unsigned shift = static_cast<unsigned>(64 - 8 * width);
            const int64_t signed_value = static_cast<int64_t>(*n << shift) >> shift;
            return signed_value < 0 ? json::Value(signed_value)
                                    : json::Value(static_cast<uint64_t>(signed_value));
        }
        case 0xd9:
        case 0xda:
        case 0xdb: {
            auto length = fixed(size_t{1} << (first - 0xd9));
            if (!length) {
                return std::unexpected(length.error());
            }
            return string(*length);
        }
        case 0xdc:
        case 0xdd: {
            auto count = fixed(first == 0xdc ? 2 : 4);
            if (!count) {
                return std::unexpected(count.error());
            }
            return array(*count, depth);
        }
        case 0xde:
        case 0xdf: {
            auto count = fixed(first == 0xde ? 2 : 4);
            if (!count) {
                return std::unexpected(count.error());
            }
            return map(*count, depth);
        }
        default:
            return failure("MessagePack type outside the v5 object model");
        }
    }

  private:
    std::expected<uint64_t, std::string> fixed(size_t width) {
        if (left() < width) {
            return failure("truncated MessagePack");
        }
        uint64_t n = 0;
        for (size_t i = 0; i < width; ++i) {
            n = (n << 8) | bytes_[pos_++];
        }
        return n;
    }

    static Read finite(double value) {
        if (!std::isfinite(value)) {
            return failure("nonfinite MessagePack number");
        }
        return json::Value(value);
    }

    Read string(uint64_t length) {
        if (length > left()) {
            return failure("invalid MessagePack length");
        }
        const auto body = bytes_.subspan(pos_, static_cast<size_t>(length));
        if (!valid_utf8(body)) {
            return failure("invalid UTF-8");
        }
        pos_ += body.size();
        return json::Value(std::string(reinterpret_cast<const char*>(body.data()), body.size()));
    }

    Read array(uint64_t count, size_t depth) {
        if (count > left()) {
            return failure("invalid MessagePack length");
        }
        json::Array items;
        for (uint64_t i = 0; i < count; ++i) {
            auto item = value(depth + 1);
            if (!item) {
                return item;
            }
            items.push_back(std::move(*item));
        }
        return json::Value(std::move(items));
    }

    Read map(uint64_t count, size_t depth) {
        if (count > left()) {
            return failure("invalid MessagePack length");
        }
        json::Object members;
        for (uint64_t i = 0; i < count; ++i) {
            auto key = value(depth + 1);
            if (!key) {
                return key;
            }
            std::string* name = std::get_if<std::string>(&key->data);
            if (name == nullptr) {
                return failure("map keys must be strings");
            }
            auto member = value(depth + 1);
            if (!member) {
                return member;
            }
            if (!members.emplace(std::move(*name), std::move(*member)).second) {
                return failure("duplicate map key");
            }
        }
        return json::Value(std::move(members));
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

void put_be(std::vector<uint8_t>& out, uint64_t n, size_t width) {
    for (size_t i = width; i-- > 0;) {
        out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    }
}

// base | length below the fix limit, else the 16-bit or the 32-bit form.
void put_header(std::vector<uint8_t>& out, size_t length, uint8_t fix_base, size_t fix_limit,
                uint8_t marker16, uint8_t marker32) {
    if (length < fix_limit) {
        out.push_back(static_cast<uint8_t>(fix_base | length));
    } else if (length <= 0xffff) {
        out.push_back(marker16);
        put_be(out, length, 2);
    } else {
        out.push_back(marker32);
        put_be(out, length, 4);
    }
}

}  // namespace

std::expected<json::Value, std::string> msgpack_decode(std::span<const uint8_t> bytes) {
    Reader reader(bytes);
    auto value = reader.value(0);
    if (value && reader.left() != 0) {
        return failure("trailing MessagePack data");
    }
    return value;
}

void msgpack_write(std::vector<uint8_t>& out, const json::Value& value) {
    struct Writer {
        std::vector<uint8_t>& out;
        void operator()(std::nullptr_t) const { out.push_back(0xc0); }
        void operator()(bool b) const { out.push_back(b ? 0xc3 : 0xc2); }
        void operator()(uint64_t n) const {
            if (n < 128) {
                out.push_back(static_cast<uint8_t>(n));
            } else if (n < 0x100) {
                out.push_back(0xcc), put_be(out, n, 1);
            } else if (n < 0x10000) {
                out.push_back(0xcd), put_be(out, n, 2);
            } else if (n < 0x100000000) {
                out.push_back(0xce), put_be(out, n, 4);
            } else {
                out.push_back(0xcf), put_be(out, n, 8);
            }
        }
        void operator()(int64_t n) const {
            const auto bits = static_cast<uint64_t>(n);
            if (n >= -32) {
                out.push_back(static_cast<uint8_t>(bits));
            } else if (n >= -128) {
                out.push_back(0xd0), put_be(out, bits, 1);
            } else if (n >= -32768) {
                out.push_back(0xd1), put_be(out, bits, 2);
            } else if (n >= INT32_MIN) {
                out.push_back(0xd2), put_be(out, bits, 4);
            } else {
                out.push_back(0xd3), put_be(out, bits, 8);
            }
        }
        void operator()(double d) const {
            out.push_back(0xcb);
            put_be(out, std::bit_cast<uint64_t>(d), 8);
        }
        void operator()(const std::string& text) const {
            if (text.size() < 32) {
                out.push_back(static_cast<uint8_t>(0xa0 | text.size()));
            } else if (text.size() < 256) {
                out.push_back(0xd9), put_be(out, text.size(), 1);
            } else {
                put_header(out, text.size(), 0xa0, 32, 0xda, 0xdb);
            }
            out.insert(out.end(), text.begin(), text.end());
        }
        void operator()(const json::Array& items) const {
            put_header(out, items.size(), 0x90, 16, 0xdc, 0xdd);
            for (const json::Value& item : items) {
                msgpack_write(out, item);
            }
        }
        void operator()(const json::Object& members) const {
            put_header(out, members.size(), 0x80, 16, 0xde, 0xdf);
            for (const auto& [key, member] : members) {
                (*this)(key);
                msgpack_write(out, member);
            }
        }
    };
    std::visit(Writer{out}, value.data);
}

std::vector<uint8_t> msgpack_encode(const json::Value& value) {
    std::vector<uint8_t> out;
    msgpack_write(out, value);
    return out;
}

}  // namespace tandra::control::compat

#include "quillet/coding/buffer.h"

#include <cstring>
#include <memory>

namespace quillet::coding {
namespace {

void set(int* error, int code) {
    if (error != nullptr) {
        *error = code;
    }
}

}  // namespace

bool BufferWriter::WriteVarInt(uint64_t value) {
    if (data == nullptr && capacity != 0) {
        return false;
    }
    const size_t written = EncodeVarInt(value, data + position, remaining());
    position += written;
    return written != 0;
}

bool BufferWriter::WriteBytes(const void* bytes, size_t length) {
    if (length > remaining()) {
        return false;
    }
    if (length != 0) {
        std::memcpy(data + position, bytes, length);
    }
    position += length;
    return true;
}

bool BufferWriter::WriteUint8(uint8_t value) { return WriteBytes(&value, 1); }

bool BufferWriter::WriteUint16(uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return WriteBytes(bytes, 2);
}

bool BufferWriter::WriteString(std::string_view text) {
    return WriteVarInt(text.size()) && WriteBytes(text.data(), text.size());
}

bool BufferWriter::WriteTuple(const std::vector<std::string>& elements) {
    if (!WriteVarInt(elements.size())) {
        return false;
    }
    for (const std::string& element : elements) {
        if (!WriteString(element)) {
            return false;
        }
    }
    return true;
}

bool BufferWriter::WriteMessage(uint64_t type, const std::function<bool(BufferWriter&)>& body) {
    if (!body) {
        return false;
    }
    if (!WriteVarInt(type)) {
        return false;
    }
    const std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[kMaxMessageBody]());
    if (!scratch) {
        return false;
    }
    BufferWriter inner{scratch.get(), kMaxMessageBody, 0};
    if (!body(inner) || inner.position > kMaxMessageBody || remaining() < 2) {
        return false;
    }
    if (!WriteUint16(static_cast<uint16_t>(inner.position))) {
        return false;
    }
    return WriteBytes(scratch.get(), inner.position);
}

bool BufferReader::ReadVarInt(uint64_t* value, int* error) {
    int code = kOk;
    const size_t used = DecodeVarInt(data + position, remaining(), value, &code);
    if (used == 0) {
        set(error, code);
        return false;
    }
    position += used;
    return true;
}

bool BufferReader::ReadBytes(uint64_t length, std::string* out, int* error) {
    // Compared with what is left, never as position + length (which can wrap).
    if (length > remaining()) {
        set(error, kTruncated);
        return false;
    }
    if (out != nullptr) {
        out->assign(reinterpret_cast<const char*>(data + position), static_cast<size_t>(length));
    }
    position += static_cast<size_t>(length);
    return true;
}

bool BufferReader::ReadString(std::string* out, int* error) {
    uint64_t length = 0;
    if (!ReadVarInt(&length, error)) {
        return false;
    }
    if (length > remaining()) {
        set(error, kTruncated);
        return false;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data + position),
                                 static_cast<size_t>(length));
    if (!IsValidUtf8(bytes)) {
        set(error, kBadUtf8);
        return false;
    }
    if (out != nullptr) {
        out->assign(bytes);
    }
    position += static_cast<size_t>(length);
    return true;
}

bool BufferReader::ReadTuple(std::vector<std::string>* out, int* error) {
    if (out != nullptr) {
        out->clear();
    }
    uint64_t count = 0;
    if (!ReadVarInt(&count, error)) {
        return false;
    }
    if (count > kMaxTupleElements) {
        set(error, kMalformed);
        return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
        std::string element;
        if (!ReadString(&element, error)) {
            return false;
        }
        if (out != nullptr) {
            out->push_back(std::move(element));
        }
    }
    return true;
}

bool BufferReader::ReadMessageHeader(uint64_t* type, uint16_t* body_length, int* error) {
    if (!ReadVarInt(type, error)) {
        return false;
    }
    if (remaining() < 2) {
        set(error, kTruncated);
        return false;
    }
    const uint16_t length = static_cast<uint16_t>((data[position] << 8) | data[position + 1]);
    position += 2;
    if (body_length != nullptr) {
        *body_length = length;
    }
    return true;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t code = 0;
        uint32_t minimum = 0;
        if (lead >= 0xC0 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            extra = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (extra > n - i - 1) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char c = p[i + k];
            if (c < 0x80 || c > 0xBF) {
                return false;
            }
            code = (code << 6) | (c & 0x3F);
        }
        if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace quillet::coding

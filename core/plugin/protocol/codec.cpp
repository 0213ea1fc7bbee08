#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include <fmt/format.h>

#include "base/unicode.h"
#include "plugin/protocol/messages.h"

namespace tandra::plugin::protocol {

static_assert(std::endian::native == std::endian::little, "the wire is little-endian");

namespace {

// Writes fields in wire order.
class BodyWriter {
  public:
    BodyWriter() { bytes_.reserve(64); }

    template <typename T>
    requires std::is_arithmetic_v<T>
    void operator()(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            bytes_.push_back(value ? 1 : 0);
        } else {
            const size_t at = bytes_.size();
            bytes_.resize(at + sizeof(T));
            std::memcpy(bytes_.data() + at, &value, sizeof(T));
        }
    }
    void operator()(const std::string& text) { counted(text.data(), text.size()); }
    void operator()(const std::vector<uint8_t>& bytes) { counted(bytes.data(), bytes.size()); }
    void operator()(const std::vector<FrameSlot>& slots) {
        (*this)(static_cast<uint32_t>(slots.size()));
        for (const FrameSlot& slot : slots) {
            (*this)(slot.a);
            (*this)(slot.b);
            (*this)(slot.c);
            (*this)(slot.texture);
        }
    }
    // Value checks are the reader's.
    template <typename Check>
    void check(const char*, Check&&) {}

    std::vector<uint8_t>& bytes() { return bytes_; }

  private:
    void counted(const void* data, size_t size) {
        (*this)(static_cast<uint32_t>(size));
        const size_t at = bytes_.size();
        bytes_.resize(at + size);
        if (size > 0) {
            std::memcpy(bytes_.data() + at, data, size);
        }
    }
    std::vector<uint8_t> bytes_;
};

// Reads fields in wire order; after the first failure it reads nothing more.
class BodyReader {
  public:
    explicit BodyReader(std::span<const uint8_t> body) : body_(body) {}

    template <typename T>
    requires std::is_arithmetic_v<T>
    void operator()(T& value) {
        const size_t width = std::is_same_v<T, bool> ? 1 : sizeof(T);
        if (!take(width)) {
            return;
        }
        if constexpr (std::is_same_v<T, bool>) {
            value = body_[position_ - 1] != 0;
        } else {
            std::memcpy(&value, body_.data() + position_ - width, width);
        }
    }
    void operator()(std::string& text) {
        const std::span<const uint8_t> bytes = counted();
        if (failed()) {
            return;
        }
        text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!is_valid_utf8(text)) {
            bad("text");
        }
    }
    void operator()(std::vector<uint8_t>& bytes) {
        const std::span<const uint8_t> read = counted();
        bytes.assign(read.begin(), read.end());
    }
    void operator()(std::vector<FrameSlot>& slots) {
        uint32_t count = 0;
        (*this)(count);
        if (failed()) {
            return;
        }
        if (count > max_frame_slots) {
            bad("slot count");
            return;
        }
        if (body_.size() - position_ < uint64_t{count} * 32) {
            short_body();
            return;
        }
        slots.resize(count);
        for (FrameSlot& slot : slots) {
            (*this)(slot.a);
            (*this)(slot.b);
            (*this)(slot.c);
            (*this)(slot.texture);
        }
    }
    template <typename Check>
    void check(const char* part, Check&& ok) {
        if (!failed() && !ok()) {
            bad(part);
        }
    }

    std::optional<DecodeError> finish() {
        if (!failed() && position_ != body_.size()) {
            bad("trailing bytes");
        }
        return error_;
    }

  private:
    bool failed() const { return error_.has_value(); }
    bool take(size_t width) {
        if (failed()) {
            return false;
        }
        if (body_.size() - position_ < width) {
            short_body();
            return false;
        }
        position_ += width;
        return true;
    }
    std::span<const uint8_t> counted() {
        uint32_t size = 0;
        (*this)(size);
        if (!take(size)) {
            return {};
        }
        return body_.subspan(position_ - size, size);
    }
    void short_body() { error_ = DecodeError{DecodeErrorKind::Short, {}, 0}; }
    void bad(const char* part) { error_ = DecodeError{DecodeErrorKind::Bad, part, 0}; }

    std::span<const uint8_t> body_;
    size_t position_ = 0;
    std::optional<DecodeError> error_;
};

// ---- The bodies, field by field; one description serves the writer and the reader ----

#define TANDRA_FIELDS(Message, ...)           \
    template <typename A, typename M>         \
    requires std::is_same_v<std::remove_const_t<M>, Message> \
    void body_of(A& a, M& m) {                \
        __VA_ARGS__;                          \
    }

TANDRA_FIELDS(Hello, a(m.protocol); a(m.abi_major); a(m.abi_minor); a(m.studio_pid);
              a(m.transports); a(m.adapter); a(m.text))
TANDRA_FIELDS(LoadPlugin, a(m.plugin_id); a(m.library_path); a(m.sha256))
TANDRA_FIELDS(CreateInstance, a(m.instance); a(m.type_id); a(m.values))
TANDRA_FIELDS(UpdateInstance, a(m.instance); a(m.values))
TANDRA_FIELDS(SetActive, a(m.instance); a(m.active))
TANDRA_FIELDS(PressButton, a(m.instance); a(m.key))
TANDRA_FIELDS(DestroyInstance, a(m.instance))
TANDRA_FIELDS(FrameSlots, a(m.instance); a(m.generation); a(m.width); a(m.height);
              a(m.transport); a.check("transport", [&] { return m.transport < 4; });
              a(m.handle); a(m.layout); a(m.slots))
TANDRA_FIELDS(AudioRing, a(m.instance); a(m.channels); a(m.sample_rate); a(m.capacity);
              a(m.quantum); a(m.size); a(m.handle))
TANDRA_FIELDS(RenderFrame, a(m.instance); a(m.request); a(m.slot); a(m.generation);
              a(m.time_ns); a(m.deadline_ns); a(m.delta); a(m.rate))
TANDRA_FIELDS(Stop, (void)a; (void)m)
TANDRA_FIELDS(AttachFeed, a(m.instance); a(m.key); a(m.channels); a(m.capacity); a(m.size);
              a(m.handle))
TANDRA_FIELDS(DetachFeed, a(m.instance); a(m.key))
TANDRA_FIELDS(NodeRenamed, a(m.instance); a(m.node); a(m.old_name); a(m.new_name))
TANDRA_FIELDS(NodeRemoved, a(m.instance); a(m.node))
TANDRA_FIELDS(SecretReply, a(m.request); a(m.found); a(m.value))
TANDRA_FIELDS(WindowValues, a(m.instance); a(m.window); a(m.values))
TANDRA_FIELDS(WindowEvent, a(m.instance); a(m.window); a(m.element); a(m.kind); a(m.x); a(m.y);
              a(m.buttons); a.check("window event", [&] {
                  return m.kind >= 1 && m.kind <= 5 && m.x >= 0 && m.x <= 1 && m.y >= 0 &&
                         m.y <= 1 && m.buttons < 8;
              }))
TANDRA_FIELDS(OpenPreview, a(m.instance); a(m.window); a(m.element); a(m.preview))
TANDRA_FIELDS(OpenWindow, a(m.instance); a(m.window); a(m.description))
TANDRA_FIELDS(CloseWindow, a(m.instance); a(m.window))
TANDRA_FIELDS(CommitProperties, a(m.instance); a(m.label); a(m.values))
TANDRA_FIELDS(SetReadout, a(m.instance); a(m.key); a(m.value))
TANDRA_FIELDS(SetCaption, a(m.instance); a(m.text))
TANDRA_FIELDS(FilterLayout, a(m.instance); a(m.mode); a(m.value))
TANDRA_FIELDS(HostHello, a(m.protocol); a(m.abi_major); a(m.abi_minor); a(m.host_pid);
              a(m.transports); a(m.refusal))
TANDRA_FIELDS(PluginInfo, a(m.plugin_id); a(m.info))
TANDRA_FIELDS(PluginFailed, a(m.plugin_id); a(m.reason))
TANDRA_FIELDS(InstanceCreated, a(m.instance); a(m.width); a(m.height))
TANDRA_FIELDS(InstanceFailed, a(m.instance); a(m.reason))
TANDRA_FIELDS(SourceSize, a(m.instance); a(m.width); a(m.height))
TANDRA_FIELDS(FrameDone, a(m.instance); a(m.request); a(m.slot); a(m.generation); a(m.fence);
              a(m.render_us); a(m.flag))
TANDRA_FIELDS(FrameFailed, a(m.instance); a(m.request); a(m.slot); a(m.generation);
              a(m.reason))
TANDRA_FIELDS(Heartbeat, a(m.sequence); a(m.busy_ms))
TANDRA_FIELDS(Log, a(m.level); a(m.instance); a(m.text))
TANDRA_FIELDS(InstanceError, a(m.instance); a(m.reason))
TANDRA_FIELDS(SecretRequest, a(m.request); a(m.instance); a(m.key))

#undef TANDRA_FIELDS

// The index of the message with `code`, if any.
std::optional<size_t> index_of_code(uint16_t code) {
    if (code >= 0x01 && code <= 0x13) {
        return code - 0x01;
    }
    if (code >= 0x71 && code <= 0x76) {
        return code - 0x71 + 19;
    }
    if (code >= 0x65 && code <= 0x70) {
        return code - 0x65 + 25;
    }
    return std::nullopt;
}

template <size_t I>
std::expected<PluginMessage, DecodeError> decode_as(std::span<const uint8_t> body) {
    PluginMessage message(std::in_place_index<I>);
    BodyReader reader(body);
    body_of(reader, std::get<I>(message));
    if (std::optional<DecodeError> error = reader.finish()) {
        return std::unexpected(std::move(*error));
    }
    return message;
}

template <size_t... I>
std::expected<PluginMessage, DecodeError> decode_index(size_t index, std::span<const uint8_t> body,
                                                       std::index_sequence<I...>) {
    using Decoder = std::expected<PluginMessage, DecodeError> (*)(std::span<const uint8_t>);
    static constexpr Decoder decoders[] = {&decode_as<I>...};
    return decoders[index](body);
}

}  // namespace

uint16_t message_code(uint8_t index) {
    if (index <= 18) {
        return static_cast<uint16_t>(index + 0x01);
    }
    if (index <= 24) {
        return static_cast<uint16_t>(index - 19 + 0x71);
    }
    if (index <= 36) {
        return static_cast<uint16_t>(index - 25 + 0x65);
    }
    return 0;
}

std::string decode_error_text(const DecodeError& error) {
    switch (error.kind) {
        case DecodeErrorKind::Short:
            return "a message ended early";
        case DecodeErrorKind::Bad:
            return fmt::format("a message's {} is wrong", error.part);
        case DecodeErrorKind::UnknownType:
            return fmt::format("unknown message type {}", error.number);
        case DecodeErrorKind::TooLarge:
            return fmt::format("a {}-byte message is larger than allowed", error.number);
    }
    return "a message ended early";
}

std::vector<uint8_t> encode_message(const PluginMessage& message, uint64_t count) {
    BodyWriter writer;
    std::visit([&](const auto& m) { body_of(writer, m); }, message);
    const std::vector<uint8_t>& body = writer.bytes();
    std::vector<uint8_t> frame(frame_header_size + body.size());
    const uint32_t length = static_cast<uint32_t>(body.size());
    const uint16_t code = message_code(message);
    std::memcpy(frame.data(), &length, 4);
    std::memcpy(frame.data() + 4, &code, 2);
    frame[6] = static_cast<uint8_t>(std::min<uint64_t>(count, 255));
    frame[7] = 0;
    if (!body.empty()) {
        std::memcpy(frame.data() + frame_header_size, body.data(), body.size());
    }
    return frame;
}

FrameHeader read_frame_header(std::span<const uint8_t, frame_header_size> header) {
    FrameHeader read;
    std::memcpy(&read.body_length, header.data(), 4);
    std::memcpy(&read.code, header.data() + 4, 2);
    return read;
}

std::expected<PluginMessage, DecodeError> decode_message(uint16_t code,
                                                         std::span<const uint8_t> body) {
    if (body.size() > max_body_size) {
        return std::unexpected(DecodeError{DecodeErrorKind::TooLarge, {}, body.size()});
    }
    const std::optional<size_t> index = index_of_code(code);
    if (!index) {
        return std::unexpected(DecodeError{DecodeErrorKind::UnknownType, {}, code});
    }
    return decode_index(*index, body, std::make_index_sequence<37>{});
}

}  // namespace tandra::plugin::protocol

#pragma once
// The messages between the studio and a plug-in host, and the frame that carries one. A frame is
// an 8-byte little-endian header (u32 body length, u16 message code, an auxiliary byte and a zero
// byte) and then the body, whose fields follow one another unpadded in the order declared below.
// A text is a u32 byte count and that many bytes of UTF-8; a byte string the same, unchecked.
// A handle field holds, on this system, the position of a descriptor among those that travel
// with the message (see plugin/link).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tandra::plugin::protocol {

inline constexpr uint32_t protocol_version = 2;
inline constexpr uint16_t abi_major = 1;
inline constexpr uint16_t abi_minor = 5;
inline constexpr size_t frame_header_size = 8;
inline constexpr uint32_t max_body_size = 16777216;  // 16 MiB, inclusive

// Picture transports: bits of the sets in Hello and HostHello; FrameSlots carries the code.
inline constexpr uint32_t transport_bit_shared_memory = 1;
inline constexpr uint32_t transport_bit_iosurface = 2;
inline constexpr uint32_t transport_bit_shared_texture = 4;
inline constexpr uint32_t transport_bit_dmabuf = 8;

// ---- Studio to host ----

struct Hello {
    uint32_t protocol = protocol_version;
    uint16_t abi_major = protocol::abi_major;
    uint16_t abi_minor = protocol::abi_minor;
    uint32_t studio_pid = 0;
    uint32_t transports = transport_bit_shared_memory;
    std::vector<uint8_t> adapter;  // the graphics adapter's 8-byte identity, or empty
    std::string text;              // sent empty
    friend bool operator==(const Hello&, const Hello&) = default;
};
struct LoadPlugin {
    std::string plugin_id;
    std::string library_path;
    std::string sha256;  // hexadecimal, as the signed manifest states it
    friend bool operator==(const LoadPlugin&, const LoadPlugin&) = default;
};
struct CreateInstance {
    uint64_t instance = 0;
    std::string type_id;
    std::string values;  // JSON object
    friend bool operator==(const CreateInstance&, const CreateInstance&) = default;
};
struct UpdateInstance {
    uint64_t instance = 0;
    std::string values;
    friend bool operator==(const UpdateInstance&, const UpdateInstance&) = default;
};
struct SetActive {
    uint64_t instance = 0;
    bool active = false;
    friend bool operator==(const SetActive&, const SetActive&) = default;
};
struct PressButton {
    uint64_t instance = 0;
    std::string key;
    friend bool operator==(const PressButton&, const PressButton&) = default;
};
struct DestroyInstance {
    uint64_t instance = 0;
    friend bool operator==(const DestroyInstance&, const DestroyInstance&) = default;
};
struct FrameSlot {
    uint64_t a = 0;  // shared memory: the slot's byte offset
    uint64_t b = 0;  // shared memory: the row pitch
    uint64_t c = 0;
    uint64_t texture = 0;  // handle of the slot's shared texture
    friend bool operator==(const FrameSlot&, const FrameSlot&) = default;
};
inline constexpr uint32_t max_frame_slots = 8;
struct FrameSlots {
    uint64_t instance = 0;
    uint32_t generation = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t transport = 0;  // code 0 to 3
    uint64_t handle = 0;    // the slots' shared memory, or the shared fence
    uint32_t layout = 0;
    std::vector<FrameSlot> slots;  // at most 8
    friend bool operator==(const FrameSlots&, const FrameSlots&) = default;
};
struct AudioRing {
    uint64_t instance = 0;
    uint32_t channels = 0;
    uint32_t sample_rate = 48000;
    uint32_t capacity = 0;
    uint32_t quantum = 480;
    uint64_t size = 0;
    uint64_t handle = 0;
    friend bool operator==(const AudioRing&, const AudioRing&) = default;
};
struct RenderFrame {
    uint64_t instance = 0;
    uint64_t request = 0;
    uint8_t slot = 0;
    uint32_t generation = 0;
    uint64_t time_ns = 0;
    uint64_t deadline_ns = 0;
    double delta = 0;  // seconds since the previous request
    double rate = 0;
    friend bool operator==(const RenderFrame&, const RenderFrame&) = default;
};
struct Stop {
    friend bool operator==(const Stop&, const Stop&) = default;
};
struct AttachFeed {
    uint64_t instance = 0;
    std::string key;  // empty for an audio filter's input
    uint32_t channels = 2;
    uint32_t capacity = 0;
    uint64_t size = 0;
    uint64_t handle = 0;
    friend bool operator==(const AttachFeed&, const AttachFeed&) = default;
};
struct DetachFeed {
    uint64_t instance = 0;
    std::string key;
    friend bool operator==(const DetachFeed&, const DetachFeed&) = default;
};
struct NodeRenamed {
    uint64_t instance = 0;
    std::string node;
    std::string old_name;
    std::string new_name;
    friend bool operator==(const NodeRenamed&, const NodeRenamed&) = default;
};
struct NodeRemoved {
    uint64_t instance = 0;
    std::string node;
    friend bool operator==(const NodeRemoved&, const NodeRemoved&) = default;
};
struct SecretReply {
    uint64_t request = 0;
    bool found = false;
    std::string value;
    friend bool operator==(const SecretReply&, const SecretReply&) = default;
};
struct WindowValues {
    uint64_t instance = 0;
    std::string window;
    std::string values;
    friend bool operator==(const WindowValues&, const WindowValues&) = default;
};
struct WindowEvent {
    uint64_t instance = 0;
    std::string window;
    std::string element;
    uint32_t kind = 1;  // 1 to 5
    double x = 0;       // 0 to 1
    double y = 0;
    uint32_t buttons = 0;  // bits 0 to 2
    friend bool operator==(const WindowEvent&, const WindowEvent&) = default;
};
struct OpenPreview {
    uint64_t instance = 0;
    std::string window;
    std::string element;
    uint64_t preview = 0;
    friend bool operator==(const OpenPreview&, const OpenPreview&) = default;
};

// ---- Host to studio ----

struct OpenWindow {
    uint64_t instance = 0;
    std::string window;
    std::string description;  // JSON
    friend bool operator==(const OpenWindow&, const OpenWindow&) = default;
};
struct CloseWindow {
    uint64_t instance = 0;
    std::string window;
    friend bool operator==(const CloseWindow&, const CloseWindow&) = default;
};
struct CommitProperties {
    uint64_t instance = 0;
    std::string label;
    std::string values;
    friend bool operator==(const CommitProperties&, const CommitProperties&) = default;
};
struct SetReadout {
    uint64_t instance = 0;
    std::string key;
    std::string value;
    friend bool operator==(const SetReadout&, const SetReadout&) = default;
};
struct SetCaption {
    uint64_t instance = 0;
    std::string text;
    friend bool operator==(const SetCaption&, const SetCaption&) = default;
};
struct FilterLayout {
    uint64_t instance = 0;
    uint32_t mode = 0;
    uint64_t value = 0;
    friend bool operator==(const FilterLayout&, const FilterLayout&) = default;
};
struct HostHello {
    uint32_t protocol = protocol_version;
    uint16_t abi_major = protocol::abi_major;
    uint16_t abi_minor = protocol::abi_minor;
    uint32_t host_pid = 0;
    uint32_t transports = transport_bit_shared_memory;
    std::string refusal;  // empty when the host accepts
    friend bool operator==(const HostHello&, const HostHello&) = default;
};
struct PluginInfo {
    std::string plugin_id;
    std::string info;  // JSON
    friend bool operator==(const PluginInfo&, const PluginInfo&) = default;
};
struct PluginFailed {
    std::string plugin_id;
    std::string reason;
    friend bool operator==(const PluginFailed&, const PluginFailed&) = default;
};
struct InstanceCreated {
    uint64_t instance = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const InstanceCreated&, const InstanceCreated&) = default;
};
struct InstanceFailed {
    uint64_t instance = 0;
    std::string reason;
    friend bool operator==(const InstanceFailed&, const InstanceFailed&) = default;
};
struct SourceSize {
    uint64_t instance = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const SourceSize&, const SourceSize&) = default;
};
struct FrameDone {
    uint64_t instance = 0;
    uint64_t request = 0;
    uint8_t slot = 0;
    uint32_t generation = 0;
    uint64_t fence = 0;
    uint32_t render_us = 0;
    bool flag = false;
    friend bool operator==(const FrameDone&, const FrameDone&) = default;
};
struct FrameFailed {
    uint64_t instance = 0;
    uint64_t request = 0;
    uint8_t slot = 0;
    uint32_t generation = 0;
    std::string reason;
    friend bool operator==(const FrameFailed&, const FrameFailed&) = default;
};
struct Heartbeat {
    uint64_t sequence = 0;
    uint32_t busy_ms = 0;
    friend bool operator==(const Heartbeat&, const Heartbeat&) = default;
};
struct Log {
    uint8_t level = 3;
    uint64_t instance = 0;  // 0: the host's own line
    std::string text;
    friend bool operator==(const Log&, const Log&) = default;
};
struct InstanceError {
    uint64_t instance = 0;
    std::string reason;
    friend bool operator==(const InstanceError&, const InstanceError&) = default;
};
struct SecretRequest {
    uint64_t request = 0;
    uint64_t instance = 0;
    std::string key;
    friend bool operator==(const SecretRequest&, const SecretRequest&) = default;
};

// The 37 messages; the order fixes each one's code (`message_code`).
using PluginMessage =
    std::variant<Hello, LoadPlugin, CreateInstance, UpdateInstance, SetActive, PressButton,
                 DestroyInstance, FrameSlots, AudioRing, RenderFrame, Stop, AttachFeed, DetachFeed,
                 NodeRenamed, NodeRemoved, SecretReply, WindowValues, WindowEvent, OpenPreview,
                 OpenWindow, CloseWindow, CommitProperties, SetReadout, SetCaption, FilterLayout,
                 HostHello, PluginInfo, PluginFailed, InstanceCreated, InstanceFailed, SourceSize,
                 FrameDone, FrameFailed, Heartbeat, Log, InstanceError, SecretRequest>;
static_assert(std::variant_size_v<PluginMessage> == 37);

// The code of the message at `index` of PluginMessage (taken modulo 256; 37 and above are no
// message and give 0): 0..18 -> 0x01..0x13, 19..24 -> 0x71..0x76, 25..36 -> 0x65..0x70.
uint16_t message_code(uint8_t index);
inline uint16_t message_code(const PluginMessage& message) {
    return message_code(static_cast<uint8_t>(message.index()));
}
// Whether the studio sends the message (codes below 0x65) or the host does.
inline bool is_studio_message(const PluginMessage& message) {
    return message.index() <= 18;
}

// ---- Codec ----

enum class DecodeErrorKind {
    Short,        // "a message ended early"
    Bad,          // "a message's <part> is wrong"
    UnknownType,  // "unknown message type <code>"
    TooLarge,     // "a <length>-byte message is larger than allowed"
};
struct DecodeError {
    DecodeErrorKind kind = DecodeErrorKind::Short;
    std::string part;     // Bad: "text", "transport", "slot count", "window event", "trailing bytes"
    uint64_t number = 0;  // UnknownType: the code; TooLarge: the body length
    friend bool operator==(const DecodeError&, const DecodeError&) = default;
};
std::string decode_error_text(const DecodeError& error);

// One whole frame: header and body. The auxiliary byte is min(count, 255); every writer of ours
// passes 0. The 16 MiB limit is the reader's to enforce.
std::vector<uint8_t> encode_message(const PluginMessage& message, uint64_t count = 0);

struct FrameHeader {
    uint32_t body_length = 0;
    uint16_t code = 0;
};
FrameHeader read_frame_header(std::span<const uint8_t, frame_header_size> header);

// A message from its code and body; the message owns everything it holds. A body above 16 MiB
// fails with TooLarge before its code is looked at.
std::expected<PluginMessage, DecodeError> decode_message(uint16_t code,
                                                         std::span<const uint8_t> body);

}  // namespace tandra::plugin::protocol

#pragma once
// The studio's end of an encrypted remote link: Noise IKpsk2 over Curve25519, ChaCha20-Poly1305
// and BLAKE2s with the studio always the responder, the key pair and its file text, the opening
// payload, and messages cut into encrypted frames and put back together. Bytes in, bytes out:
// no sockets, no threads.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "control/proto/primitives.h"

namespace tandra::control {

inline constexpr std::string_view noise_protocol_name = "Noise_IKpsk2_25519_ChaChaPoly_BLAKE2s";
inline constexpr std::string_view noise_prologue = "tandra-remote/1";
inline constexpr size_t max_message_size = 16 * 1024 * 1024;
inline constexpr size_t max_frame_size = 65535;
inline constexpr size_t min_frame_size = 17;  // the flag byte and the tag
inline constexpr size_t max_frame_data = max_frame_size - 16 - 1;
inline constexpr std::string_view noise_key_file_name = "remote-noise-key.json";

struct NoiseKeypair {
    Key32 private_key{};
    Key32 public_key{};
    friend bool operator==(const NoiseKeypair&, const NoiseKeypair&) = default;
};

enum class OpeningMode : uint8_t { paired, pair };

// The payload of the client's first handshake message.
struct Opening {
    uint32_t v = 0;
    OpeningMode mode = OpeningMode::paired;
    std::string client;
    friend bool operator==(const Opening&, const Opening&) = default;
};

struct RemoteProtoError {
    enum class Kind : uint8_t { handshake, decrypt, too_large, malformed };
    Kind kind = Kind::handshake;
    std::string text;  // handshake and malformed only
    friend bool operator==(const RemoteProtoError&, const RemoteProtoError&) = default;
};

std::string remote_proto_error_text(const RemoteProtoError& error);

// The Noise symmetric state: chaining key, handshake hash and the handshake's cipher key.
struct NoiseSymmetric {
    Key32 ck{};
    Key32 h{};
    std::optional<Key32> k;
    uint64_t n = 0;
};

// What the studio holds between the two handshake messages.
struct PendingOpening {
    NoiseSymmetric symmetric;
    Key32 local_private{};
    Key32 remote_ephemeral{};
    Opening opening;
    Key32 client_key{};  // the client's static public key
};

// One direction's transport cipher.
struct NoiseCipher {
    Key32 key{};
    uint64_t nonce = 0;
};

struct NoiseSession {
    NoiseCipher send;     // responder to initiator
    NoiseCipher receive;  // initiator to responder
    std::vector<uint8_t> reassembly;
};

// A message that is not complete yet: more frames are due.
struct MessageIncomplete {};

// The bytes of message 2 and the established session.
struct FinishedOpening {
    NoiseSession session;
    std::vector<uint8_t> message;
};

// Fills `out` from the system's random source; a source that fails stops the program with
// "the system's random numbers".
void noise_random_bytes(std::span<uint8_t> out);

NoiseKeypair generate_noise_keypair();
NoiseKeypair noise_keypair_from_private(const Key32& private_key);
std::string noise_keypair_to_json(const NoiseKeypair& pair);
std::optional<NoiseKeypair> noise_keypair_from_json(std::string_view text);

// Reads the payload of the first message: an object or a positional array [v, mode, client].
std::expected<Opening, RemoteProtoError> read_opening(std::string_view text);

std::expected<PendingOpening, RemoteProtoError> accept_opening(const Key32& studio_private,
                                                               std::span<const uint8_t> message);
// `ephemeral_private` is for tests that need a fixed message 2; nothing draws a fresh key.
std::expected<FinishedOpening, RemoteProtoError> finish_opening(
    const PendingOpening& pending, const Key32& psk,
    std::optional<Key32> ephemeral_private = std::nullopt);

std::expected<std::vector<std::vector<uint8_t>>, RemoteProtoError> session_seal_message(
    NoiseSession& session, std::span<const uint8_t> message);
std::expected<std::variant<std::vector<uint8_t>, MessageIncomplete>, RemoteProtoError>
session_open_frame(NoiseSession& session, std::span<const uint8_t> frame);

}  // namespace tandra::control

#include "control/proto/noise.h"

#include <sys/random.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "base/fatal.h"
#include "base/hex_bytes.h"
#include "json/text_reader.h"

namespace tandra::control {
namespace {

constexpr std::string_view answer_payload = R"({"v":1})";

RemoteProtoError handshake_error(std::string text) {
    return {RemoteProtoError::Kind::handshake, std::move(text)};
}

// The HKDF of the Noise framework over HMAC-BLAKE2s: two or three outputs.
std::array<Key32, 3> hkdf(const Key32& chaining_key, std::span<const uint8_t> input) {
    const Key32 temp = hmac_blake2s256(chaining_key, input);
    std::array<Key32, 3> out{};
    const uint8_t one = 1;
    out[0] = hmac_blake2s256(temp, {&one, 1});
    std::vector<uint8_t> next(out[0].begin(), out[0].end());
    next.push_back(2);
    out[1] = hmac_blake2s256(temp, next);
    next.assign(out[1].begin(), out[1].end());
    next.push_back(3);
    out[2] = hmac_blake2s256(temp, next);
    return out;
}

void mix_hash(NoiseSymmetric& state, std::span<const uint8_t> data) {
    std::vector<uint8_t> joined(state.h.begin(), state.h.end());
    joined.insert(joined.end(), data.begin(), data.end());
    state.h = blake2s256(joined);
}

void mix_key(NoiseSymmetric& state, std::span<const uint8_t> input) {
    const std::array<Key32, 3> out = hkdf(state.ck, input);
    state.ck = out[0];
    state.k = out[1];
    state.n = 0;
}

void mix_key_and_hash(NoiseSymmetric& state, std::span<const uint8_t> input) {
    const std::array<Key32, 3> out = hkdf(state.ck, input);
    state.ck = out[0];
    mix_hash(state, out[1]);
    state.k = out[2];
    state.n = 0;
}

std::vector<uint8_t> encrypt_and_hash(NoiseSymmetric& state, std::span<const uint8_t> plain) {
    std::vector<uint8_t> out(plain.begin(), plain.end());
    if (state.k) {
        out = chacha_poly_seal(*state.k, state.n, state.h, plain);
        ++state.n;
    }
    mix_hash(state, out);
    return out;
}

std::optional<std::vector<uint8_t>> decrypt_and_hash(NoiseSymmetric& state,
                                                     std::span<const uint8_t> cipher) {
    std::vector<uint8_t> out(cipher.begin(), cipher.end());
    if (state.k) {
        std::optional<std::vector<uint8_t>> plain =
            chacha_poly_open(*state.k, state.n, state.h, cipher);
        if (!plain) {
            return std::nullopt;
        }
        out = std::move(*plain);
        ++state.n;
    }
    mix_hash(state, cipher);
    return out;
}

bool mix_dh(NoiseSymmetric& state, const Key32& private_key, const Key32& public_key) {
    const std::optional<Key32> shared = x25519(private_key, public_key);
    if (!shared) {
        return false;
    }
    mix_key(state, *shared);
    return true;
}

Key32 key_at(std::span<const uint8_t> bytes) {
    Key32 key{};
    std::copy(bytes.begin(), bytes.begin() + 32, key.begin());
    return key;
}

RemoteProtoError malformed(const json::ReadError& error) {
    return {RemoteProtoError::Kind::malformed, error.text()};
}

std::expected<OpeningMode, json::ReadError> read_mode(json::TextReader& reader) {
    auto text = reader.read_string();
    if (!text) {
        return std::unexpected(text.error());
    }
    if (*text == "paired") {
        return OpeningMode::paired;
    }
    if (*text == "pair") {
        return OpeningMode::pair;
    }
    return std::unexpected(reader.error("unknown variant `" + std::string(*text) +
                                        "`, expected `paired` or `pair`"));
}

std::expected<uint32_t, json::ReadError> read_version(json::TextReader& reader) {
    auto number = reader.read_number();
    if (!number) {
        return std::unexpected(number.error());
    }
    if (number->kind != json::Number::Kind::unsigned_int ||
        number->unsigned_int > std::numeric_limits<uint32_t>::max()) {
        return std::unexpected(reader.error("invalid value: expected u32"));
    }
    return static_cast<uint32_t>(number->unsigned_int);
}

std::expected<Opening, json::ReadError> read_opening_object(json::TextReader& reader) {
    if (auto begun = reader.begin_object(); !begun) {
        return std::unexpected(begun.error());
    }
    Opening opening;
    bool have_v = false;
    bool have_mode = false;
    bool have_client = false;
    for (;;) {
        auto key = reader.next_key();
        if (!key) {
            return std::unexpected(key.error());
        }
        if (!*key) {
            break;
        }
        const std::string name(**key);
        bool* seen = name == "v" ? &have_v : name == "mode" ? &have_mode
                                           : name == "client" ? &have_client : nullptr;
        if (seen == nullptr) {
            if (auto skipped = reader.skip_value(); !skipped) {
                return std::unexpected(skipped.error());
            }
            continue;
        }
        if (*seen) {
            return std::unexpected(reader.key_error("duplicate field `" + name + "`"));
        }
        *seen = true;
        if (name == "v") {
            auto v = read_version(reader);
            if (!v) {
                return std::unexpected(v.error());
            }
            opening.v = *v;
        } else if (name == "mode") {
            auto mode = read_mode(reader);
            if (!mode) {
                return std::unexpected(mode.error());
            }
            opening.mode = *mode;
        } else {
            auto client = reader.read_string();
            if (!client) {
                return std::unexpected(client.error());
            }
            opening.client = std::string(*client);
        }
    }
    if (!have_v) {
        return std::unexpected(reader.error("missing field `v`"));
    }
    if (!have_mode) {
        return std::unexpected(reader.error("missing field `mode`"));
    }
    return opening;
}

std::expected<Opening, json::ReadError> read_opening_array(json::TextReader& reader) {
    if (auto begun = reader.begin_array(); !begun) {
        return std::unexpected(begun.error());
    }
    const auto element = [&](std::string_view what) -> std::expected<void, json::ReadError> {
        auto next = reader.array_has_next();
        if (!next) {
            return std::unexpected(next.error());
        }
        if (!*next) {
            return std::unexpected(reader.error("invalid length: expected " + std::string(what)));
        }
        return {};
    };
    Opening opening;
    if (auto next = element("v"); !next) {
        return std::unexpected(next.error());
    }
    auto v = read_version(reader);
    if (!v) {
        return std::unexpected(v.error());
    }
    opening.v = *v;
    if (auto next = element("mode"); !next) {
        return std::unexpected(next.error());
    }
    auto mode = read_mode(reader);
    if (!mode) {
        return std::unexpected(mode.error());
    }
    opening.mode = *mode;
    auto more = reader.array_has_next();
    if (!more) {
        return std::unexpected(more.error());
    }
    if (*more) {
        auto client = reader.read_string();
        if (!client) {
            return std::unexpected(client.error());
        }
        opening.client = std::string(*client);
        if (auto ended = reader.end_array(); !ended) {
            return std::unexpected(ended.error());
        }
    }
    return opening;
}

}  // namespace

std::string remote_proto_error_text(const RemoteProtoError& error) {
    switch (error.kind) {
        case RemoteProtoError::Kind::handshake:
            return "the secure handshake failed (" + error.text + ")";
        case RemoteProtoError::Kind::decrypt:
            return "a message didn't decrypt";
        case RemoteProtoError::Kind::too_large:
            return "a message is too large";
        case RemoteProtoError::Kind::malformed:
            return "malformed: " + error.text;
    }
    return {};
}

void noise_random_bytes(std::span<uint8_t> out) {
    while (!out.empty()) {
        const ssize_t got = getrandom(out.data(), out.size(), 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            fatal("the system's random numbers");
        }
        out = out.subspan(static_cast<size_t>(got));
    }
}

NoiseKeypair noise_keypair_from_private(const Key32& private_key) {
    return {private_key, x25519_public(private_key)};
}

NoiseKeypair generate_noise_keypair() {
    Key32 private_key{};
    noise_random_bytes(private_key);
    return noise_keypair_from_private(private_key);
}

std::string noise_keypair_to_json(const NoiseKeypair& pair) {
    return R"({"private":")" + hex_lower(pair.private_key) + R"(","public":")" +
           hex_lower(pair.public_key) + R"("})";
}

std::optional<NoiseKeypair> noise_keypair_from_json(std::string_view text) {
    json::TextReader reader(text);
    if (!reader.begin_object()) {
        return std::nullopt;
    }
    std::optional<Key32> private_key;
    std::optional<Key32> public_key;
    for (;;) {
        auto key = reader.next_key();
        if (!key) {
            return std::nullopt;
        }
        if (!*key) {
            break;
        }
        const std::string name(**key);
        if (name != "private" && name != "public") {
            if (!reader.skip_value()) {
                return std::nullopt;
            }
            continue;
        }
        auto value = reader.read_string();
        if (!value) {
            return std::nullopt;
        }
        (name == "private" ? private_key : public_key) = hex_to_key32(*value);
        if (!(name == "private" ? private_key : public_key)) {
            return std::nullopt;
        }
    }
    if (!reader.finish() || !private_key || !public_key) {
        return std::nullopt;
    }
    return NoiseKeypair{*private_key, *public_key};
}

std::expected<Opening, RemoteProtoError> read_opening(std::string_view text) {
    json::TextReader reader(text);
    std::expected<Opening, json::ReadError> opening =
        reader.peek() == json::Next::array ? read_opening_array(reader)
                                           : read_opening_object(reader);
    if (!opening) {
        return std::unexpected(malformed(opening.error()));
    }
    if (auto finished = reader.finish(); !finished) {
        return std::unexpected(malformed(finished.error()));
    }
    return *opening;
}

std::expected<PendingOpening, RemoteProtoError> accept_opening(const Key32& studio_private,
                                                               std::span<const uint8_t> message) {
    // e (32), s (32 and its tag), the payload's tag.
    if (message.size() < 32 + 48 + 16) {
        return std::unexpected(handshake_error("message 1 is too short"));
    }
    if (message.size() > max_frame_size) {
        return std::unexpected(handshake_error("message 1 is too long"));
    }
    PendingOpening pending;
    pending.local_private = studio_private;
    NoiseSymmetric& state = pending.symmetric;
    state.h = blake2s256(text_bytes(noise_protocol_name));
    state.ck = state.h;
    mix_hash(state, text_bytes(noise_prologue));
    mix_hash(state, x25519_public(studio_private));

    pending.remote_ephemeral = key_at(message);
    mix_hash(state, pending.remote_ephemeral);
    mix_key(state, pending.remote_ephemeral);
    if (!mix_dh(state, studio_private, pending.remote_ephemeral)) {
        return std::unexpected(handshake_error("a bad ephemeral key"));
    }
    const std::optional<std::vector<uint8_t>> client_key =
        decrypt_and_hash(state, message.subspan(32, 48));
    if (!client_key) {
        return std::unexpected(handshake_error("the static key didn't decrypt"));
    }
    if (client_key->size() != 32) {
        return std::unexpected(handshake_error("no static key"));
    }
    pending.client_key = key_at(*client_key);
    if (!mix_dh(state, studio_private, pending.client_key)) {
        return std::unexpected(handshake_error("a bad static key"));
    }
    const std::optional<std::vector<uint8_t>> payload =
        decrypt_and_hash(state, message.subspan(80));
    if (!payload) {
        return std::unexpected(handshake_error("the payload didn't decrypt"));
    }
    std::expected<Opening, RemoteProtoError> opening = read_opening(
        {reinterpret_cast<const char*>(payload->data()), payload->size()});
    if (!opening) {
        return std::unexpected(opening.error());
    }
    pending.opening = std::move(*opening);
    return pending;
}

std::expected<FinishedOpening, RemoteProtoError> finish_opening(
    const PendingOpening& pending, const Key32& psk, std::optional<Key32> ephemeral_private) {
    NoiseSymmetric state = pending.symmetric;
    Key32 ephemeral{};
    if (ephemeral_private) {
        ephemeral = *ephemeral_private;
    } else {
        noise_random_bytes(ephemeral);
    }
    const Key32 ephemeral_public = x25519_public(ephemeral);
    std::vector<uint8_t> message(ephemeral_public.begin(), ephemeral_public.end());
    mix_hash(state, ephemeral_public);
    mix_key(state, ephemeral_public);
    if (!mix_dh(state, ephemeral, pending.remote_ephemeral) ||
        !mix_dh(state, ephemeral, pending.client_key)) {
        return std::unexpected(handshake_error("a bad client key"));
    }
    mix_key_and_hash(state, psk);
    const std::vector<uint8_t> payload = encrypt_and_hash(state, text_bytes(answer_payload));
    message.insert(message.end(), payload.begin(), payload.end());
    const std::array<Key32, 3> keys = hkdf(state.ck, {});
    FinishedOpening finished;
    finished.session.receive.key = keys[0];
    finished.session.send.key = keys[1];
    finished.message = std::move(message);
    return finished;
}

std::expected<std::vector<std::vector<uint8_t>>, RemoteProtoError> session_seal_message(
    NoiseSession& session, std::span<const uint8_t> message) {
    if (message.size() > max_message_size) {
        return std::unexpected(RemoteProtoError{RemoteProtoError::Kind::too_large, {}});
    }
    std::vector<std::vector<uint8_t>> frames;
    size_t offset = 0;
    do {
        const size_t size = std::min(max_frame_data, message.size() - offset);
        const bool last = offset + size == message.size();
        std::vector<uint8_t> plain;
        plain.reserve(size + 1);
        plain.push_back(last ? 0 : 1);
        plain.insert(plain.end(), message.begin() + static_cast<std::ptrdiff_t>(offset),
                     message.begin() + static_cast<std::ptrdiff_t>(offset + size));
        frames.push_back(chacha_poly_seal(session.send.key, session.send.nonce, {}, plain));
        ++session.send.nonce;
        offset += size;
    } while (offset < message.size());
    return frames;
}

std::expected<std::variant<std::vector<uint8_t>, MessageIncomplete>, RemoteProtoError>
session_open_frame(NoiseSession& session, std::span<const uint8_t> frame) {
    const RemoteProtoError decrypt{RemoteProtoError::Kind::decrypt, {}};
    if (frame.size() < min_frame_size || frame.size() > max_frame_size) {
        return std::unexpected(decrypt);
    }
    std::optional<std::vector<uint8_t>> plain =
        chacha_poly_open(session.receive.key, session.receive.nonce, {}, frame);
    if (!plain) {
        return std::unexpected(decrypt);
    }
    ++session.receive.nonce;
    const uint8_t flag = (*plain)[0];
    if (session.reassembly.size() + plain->size() - 1 > max_message_size) {
        session.reassembly = {};
        return std::unexpected(RemoteProtoError{RemoteProtoError::Kind::too_large, {}});
    }
    session.reassembly.insert(session.reassembly.end(), plain->begin() + 1, plain->end());
    if (flag == 0) {
        return std::exchange(session.reassembly, {});
    }
    if (flag == 1) {
        return MessageIncomplete{};
    }
    return std::unexpected(RemoteProtoError{RemoteProtoError::Kind::malformed, "frame flag"});
}

}  // namespace tandra::control

#include "connect/session.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

#include <fmt/format.h>

#include "json/text_reader.h"

namespace tandra::connect {

namespace {

ServiceError unreadable_session() {
    return service_error("Your saved Connect sign-in couldn't be read. Sign out and sign in again.",
                         "storage");
}

// The white space characters of Unicode in UTF-8: ASCII's, then U+0085, U+00A0, U+1680,
// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
size_t white_space_at_start(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    if (byte(0) == ' ' || (byte(0) >= 0x09 && byte(0) <= 0x0D)) {
        return 1;
    }
    if (text.size() >= 2 && byte(0) == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) {
        return 2;
    }
    if (text.size() >= 3) {
        const uint32_t c = (uint32_t{byte(0)} << 16) | (uint32_t{byte(1)} << 8) | byte(2);
        if (c == 0xE19A80 || (c >= 0xE28080 && c <= 0xE2808A) || c == 0xE280A8 || c == 0xE280A9 ||
            c == 0xE280AF || c == 0xE2819F || c == 0xE38080) {
            return 3;
        }
    }
    return 0;
}

size_t white_space_at_end(std::string_view text) {
    for (size_t width = 1; width <= 3 && width <= text.size(); ++width) {
        if (white_space_at_start(text.substr(text.size() - width)) == width) {
            return width;
        }
    }
    return 0;
}

std::string_view trimmed(std::string_view text) {
    while (size_t n = white_space_at_start(text)) {
        text.remove_prefix(n);
    }
    while (size_t n = white_space_at_end(text)) {
        text.remove_suffix(n);
    }
    return text;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string hex_of(const uint8_t* bytes, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += fmt::format("{:02x}", bytes[i]);
    }
    return out;
}

}  // namespace

ServiceResult<ConnectSession> read_session(const json::Value& record) {
    const json::Value* token = record.find("token");
    const json::Value* account = record.find("account");
    if (!record.is_object() || token == nullptr || account == nullptr || !token->is_string()) {
        return std::unexpected(unreadable_session());
    }
    ConnectSession session;
    session.token = *token->if_string();
    if (const std::string* text = account->if_string()) {
        session.account = *text;
    } else if (const auto* u = std::get_if<uint64_t>(&account->data)) {
        session.account = std::to_string(*u);
    } else if (const auto* i = std::get_if<int64_t>(&account->data)) {
        session.account = std::to_string(*i);
    } else {
        return std::unexpected(unreadable_session());
    }
    return session;
}

ServiceResult<ConnectSession> load_session(SecretStore& store) {
    auto entry = store.get(session_entry);
    if (!entry) {
        return std::unexpected(store_failure_to_service_error(entry.error()));
    }
    if (!*entry) {
        return std::unexpected(
            service_error("Sign in to Tandra Connect to continue.", "signed_out"));
    }
    std::optional<ConnectSession> session = parse_session(**entry);
    OPENSSL_cleanse(entry->value().data(), entry->value().size());
    if (!session) {
        return std::unexpected(unreadable_session());
    }
    return std::move(*session);
}

std::optional<ConnectSession> parse_session(std::string_view text) {
    json::TextReader reader(text);
    const json::Next next = reader.peek();
    std::optional<std::string> token;
    std::optional<std::string> account;
    if (next == json::Next::object) {
        if (!reader.begin_object()) {
            return std::nullopt;
        }
        for (;;) {
            auto key = reader.next_key();
            if (!key) {
                return std::nullopt;
            }
            if (!*key) {
                break;
            }
            std::optional<std::string>* field = **key == "token"     ? &token
                                                : **key == "account" ? &account
                                                                     : nullptr;
            if (field == nullptr) {
                if (!reader.skip_value()) {
                    return std::nullopt;
                }
                continue;
            }
            if (field->has_value() || reader.peek() != json::Next::string) {
                return std::nullopt;
            }
            auto value = reader.read_string();
            if (!value) {
                return std::nullopt;
            }
            *field = std::string(*value);
        }
    } else if (next == json::Next::array) {
        if (!reader.begin_array()) {
            return std::nullopt;
        }
        for (std::optional<std::string>* field : {&token, &account}) {
            auto more = reader.array_has_next();
            if (!more || !*more || reader.peek() != json::Next::string) {
                return std::nullopt;
            }
            auto value = reader.read_string();
            if (!value) {
                return std::nullopt;
            }
            *field = std::string(*value);
        }
        if (!reader.end_array()) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (!token || !account || !reader.finish()) {
        return std::nullopt;
    }
    return ConnectSession{std::move(*token), std::move(*account)};
}

std::optional<std::array<uint8_t, 32>> parse_secret_hex(std::string_view text) {
    const std::string_view digits = trimmed(text);
    if (digits.size() != 64) {
        return std::nullopt;
    }
    std::array<uint8_t, 32> out{};
    for (size_t i = 0; i < 32; ++i) {
        const int high = hex_digit(digits[2 * i]);
        const int low = hex_digit(digits[2 * i + 1]);
        if (high < 0 || low < 0) {
            OPENSSL_cleanse(out.data(), out.size());
            return std::nullopt;
        }
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return out;
}

ServiceResult<json::Value> developer_key_description(const std::array<uint8_t, 32>& secret) {
    const auto broken = [] {
        return std::unexpected(service_error("Your developer key couldn't be read.", "storage"));
    };
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, secret.data(), secret.size()),
        EVP_PKEY_free);
    if (!key) {
        return broken();
    }
    uint8_t public_key[32]{};
    size_t length = sizeof public_key;
    if (EVP_PKEY_get_raw_public_key(key.get(), public_key, &length) != 1 || length != 32) {
        return broken();
    }
    uint8_t digest[SHA256_DIGEST_LENGTH]{};
    SHA256(public_key, sizeof public_key, digest);
    json::Object out;
    out["public_key"] = hex_of(public_key, sizeof public_key);
    out["fingerprint"] = "SHA-256 " + hex_of(digest, sizeof digest);
    return json::Value(std::move(out));
}

ServiceResult<json::Value> developer_key_info(SecretStore& store) {
    const ConnectSession session = TRY(load_session(store));
    auto entry = store.get(std::string(developer_key_prefix) + session.account);
    if (!entry) {
        return std::unexpected(store_failure_to_service_error(entry.error()));
    }
    if (!*entry) {
        json::Object none;
        none["fingerprint"] = nullptr;
        return json::Value(std::move(none));
    }
    std::string& text = **entry;
    std::optional<std::array<uint8_t, 32>> secret = parse_secret_hex(text);
    OPENSSL_cleanse(text.data(), text.size());
    if (!secret) {
        return std::unexpected(service_error("Your developer key couldn't be read.", "storage"));
    }
    ServiceResult<json::Value> description = developer_key_description(*secret);
    OPENSSL_cleanse(secret->data(), secret->size());
    return description;
}

}  // namespace tandra::connect

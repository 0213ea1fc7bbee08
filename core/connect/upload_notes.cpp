#include "connect/upload_notes.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdio>

#include <fmt/format.h>

#include "connect/session.h"

namespace tandra::connect {
namespace {

std::string lower_hex(const std::array<uint8_t, 32>& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

ServiceResult<DeveloperKeyPair> key_from_secret(const std::array<uint8_t, 32>& secret) {
    DeveloperKeyPair key;
    key.secret = secret;
    ServiceResult<json::Value> described = developer_key_description(secret);
    if (!described) {
        return std::unexpected(described.error());
    }
    key.public_key = *described->find("public_key")->if_string();
    return key;
}

bool not_revoked(const json::Value* revoked) {
    if (revoked == nullptr || revoked->is_null()) {
        return true;
    }
    if (const bool* flag = revoked->if_bool()) {
        return !*flag;
    }
    if (const uint64_t* whole = std::get_if<uint64_t>(&revoked->data)) {
        return *whole == 0;
    }
    return false;
}

void notes_line(const std::string& line) { std::fputs(line.c_str(), stderr); }

}  // namespace

DeveloperKeyPair::DeveloperKeyPair(DeveloperKeyPair&& other) noexcept
    : secret(other.secret), public_key(std::move(other.public_key)) {
    OPENSSL_cleanse(other.secret.data(), other.secret.size());
}

DeveloperKeyPair& DeveloperKeyPair::operator=(DeveloperKeyPair&& other) noexcept {
    if (this != &other) {
        secret = other.secret;
        public_key = std::move(other.public_key);
        OPENSSL_cleanse(other.secret.data(), other.secret.size());
    }
    return *this;
}

DeveloperKeyPair::~DeveloperKeyPair() { OPENSSL_cleanse(secret.data(), secret.size()); }

ServiceResult<DeveloperKeyPair> load_developer_key(ConnectClient& client, std::string_view account) {
    const std::string name = std::string(developer_key_prefix) + std::string(account);
    Result<std::optional<std::string>> entry = client.store().get(name);
    if (!entry) {
        return std::unexpected(store_failure_to_service_error(entry.error()));
    }
    if (!*entry) {
        std::array<uint8_t, 32> secret{};
        if (RAND_bytes(secret.data(), static_cast<int>(secret.size())) != 1) {
            return std::unexpected(
                service_error("Studio couldn't make a developer key on this computer.", "storage"));
        }
        std::string text = lower_hex(secret);
        const Result<void> stored = client.store().set(name, text);
        OPENSSL_cleanse(text.data(), text.size());
        if (!stored) {
            OPENSSL_cleanse(secret.data(), secret.size());
            return std::unexpected(store_failure_to_service_error(stored.error()));
        }
        ServiceResult<DeveloperKeyPair> key = key_from_secret(secret);
        OPENSSL_cleanse(secret.data(), secret.size());
        return key;
    }
    std::string& text = **entry;
    std::optional<std::array<uint8_t, 32>> secret = parse_secret_hex(text);
    OPENSSL_cleanse(text.data(), text.size());
    if (!secret) {
        return std::unexpected(service_error(
            "Your developer key saved in your system keyring couldn't be read. Contact gallery "
            "support before making a new one.",
            "storage"));
    }
    ServiceResult<DeveloperKeyPair> key = key_from_secret(*secret);
    OPENSSL_cleanse(secret->data(), secret->size());
    return key;
}

bool key_is_active(const json::Array& keys, std::string_view public_key) {
    for (const json::Value& record : keys) {
        if (!record.is_object()) {
            continue;
        }
        const json::Value* named = record.find("public_key");
        if (named == nullptr) {
            named = record.find("key");
        }
        const std::string* text = named != nullptr ? named->if_string() : nullptr;
        if (text == nullptr || *text != public_key) {
            continue;
        }
        const json::Value* revoked_at = record.find("revoked_at");
        if (not_revoked(record.find("revoked")) && (revoked_at == nullptr || revoked_at->is_null())) {
            return true;
        }
    }
    return false;
}

ServiceResult<std::optional<json::Value>> take_upload_note(ConnectClient& client, std::string_view name,
                                                           const MovedNote& moved) {
    Result<std::optional<json::Value>> kept = client.ledger().get(name);
    if (!kept) {
        return std::unexpected(upload_notes_error(kept.error().message));
    }
    if (*kept) {
        return std::move(*kept);
    }
    Result<std::optional<std::string>> entry = client.store().get(name);
    if (!entry) {
        return std::unexpected(store_failure_to_service_error(entry.error()));
    }
    if (!*entry) {
        return std::optional<json::Value>();
    }
    ServiceResult<json::Value> note = moved(**entry);
    if (!note) {
        return std::unexpected(std::move(note.error()));
    }
    if (Result<void> set = client.ledger().set(name, *note); !set) {
        return std::unexpected(upload_notes_error(set.error().message));
    }
    if (Result<void> removed = client.store().remove(name); !removed) {
        notes_line(fmt::format(
            "tandra: connect: moved {} out of the credential store but couldn't delete the old "
            "entry: the credential store failed: {}\n",
            name, removed.error().message));
    }
    return std::optional<json::Value>(std::move(*note));
}

ServiceResult<std::optional<json::Value>> read_upload_note(ConnectClient& client,
                                                           std::string_view name) {
    // An old entry only ever said the key was registered.
    return take_upload_note(client, name, [](const std::string&) -> ServiceResult<json::Value> {
        return json::Value(true);
    });
}

void note_upload(ConnectClient& client, std::string_view name, json::Value note) {
    if (Result<void> kept = client.ledger().set(name, std::move(note)); !kept) {
        notes_line(fmt::format("tandra: connect: couldn't note {}: {}\n", name, kept.error().message));
    }
}

}  // namespace tandra::connect

#include "secrets/credential_slots.h"

#include <cstdio>

#include "base/unicode.h"
#include "secrets/fingerprint.h"
#include "secrets/process_secret_store.h"
#include "secrets/slot_name.h"

namespace tandra {
namespace {

std::string note_key(std::string_view word, std::string_view id) {
    std::string key(word);
    key.push_back('\0');
    key.append(id);
    return key;
}

}  // namespace

std::optional<std::string> CredentialSlots::read(std::string_view id, std::string_view word) {
    std::optional<std::string> name = slot_name(word, id);
    if (!name) {
        return std::nullopt;
    }
    Result<std::optional<std::string>> value = store_.get(*name);
    if (!value || !*value || (*value)->empty()) {
        return std::nullopt;
    }
    return std::move(**value);
}

std::optional<std::string> CredentialSlots::read_stream_key(std::string_view id) {
    return read(id, stream_key_word);
}

bool CredentialSlots::stream_key_present(std::string_view id) {
    return read_stream_key(id).has_value();
}

std::optional<std::string> CredentialSlots::write(std::string_view id, std::string_view word,
                                                  std::string_view value) {
    std::optional<std::string> name = slot_name(word, id);
    if (!name) {
        return std::string(refused_slot_id_text);
    }
    const std::string_view trimmed = trim_white_space(value);
    Result<void> done = trimmed.empty() ? store_.remove(*name) : store_.set(*name, trimmed);
    if (!done) {
        return done.error().message;
    }
    return std::nullopt;
}

void CredentialSlots::remove_quietly(std::string_view id, std::string_view word) {
    if (std::optional<std::string> name = slot_name(word, id)) {
        (void)store_.remove(*name);
    }
}

void CredentialSlots::forget_note(std::string_view word, std::string_view id) {
    std::lock_guard lock(last_used_);
    if (auto it = notes_.find(note_key(word, id)); it != notes_.end()) {
        notes_.erase(it);
    }
}

std::optional<std::string> CredentialSlots::write_stream_key(std::string_view id,
                                                             std::string_view key) {
    if (!trim_white_space(key).empty()) {
        return write(id, stream_key_word, key);
    }
    remove_quietly(id, stream_key_last_word);
    remove_quietly(id, stream_key_refused_word);
    forget_note(stream_key_last_word, id);
    forget_note(stream_key_refused_word, id);
    return write(id, stream_key_word, "");
}

bool CredentialSlots::note(std::string_view id, std::string_view word, std::string_view value) {
    if (id.empty() || value.empty()) {
        return false;
    }
    std::optional<std::string> name = slot_name(word, id);
    if (!name) {
        return false;
    }
    // Held across the store write, so two notes of one slot never interleave.
    std::lock_guard lock(last_used_);
    const std::string key = note_key(word, id);
    if (auto it = notes_.find(key); it != notes_.end() && it->second == value) {
        return false;
    }
    Result<void> written = store_.set(*name, value);
    if (!written) {
        const std::string line = "[tandra-live] couldn't note the stream key's fingerprint: " +
                                 written.error().message + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return false;
    }
    notes_.insert_or_assign(key, std::string(value));
    return true;
}

bool CredentialSlots::note_stream_key_refused(std::string_view id, std::string_view fingerprint) {
    return note(id, stream_key_refused_word, fingerprint);
}

void CredentialSlots::note_stream_key_used(std::string_view id, std::string_view fingerprint) {
    if (!note(id, stream_key_last_word, fingerprint)) {
        return;
    }
    if (read(id, stream_key_refused_word) == fingerprint) {
        remove_quietly(id, stream_key_refused_word);
        forget_note(stream_key_refused_word, id);
    }
}

bool CredentialSlots::stream_key_matches(std::string_view id, std::string_view key,
                                         std::string_view word) {
    std::string in_use(trim_white_space(key));
    if (in_use.empty()) {
        std::optional<std::string> stored = read_stream_key(id);
        if (!stored) {
            return false;
        }
        in_use = std::move(*stored);
    }
    std::optional<std::string> held = read(id, word);
    return held && *held == stream_key_fingerprint(id, in_use);
}

CredentialSlots& credential_slots() {
    static CredentialSlots slots(secret_store());
    return slots;
}

}  // namespace tandra

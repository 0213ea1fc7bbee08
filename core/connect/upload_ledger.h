#pragma once
// The publishing client's notes about its uploads and registered keys: text keys to JSON values,
// kept in one JSON file read afresh by every operation (or, for tests and a memory-only account
// store, in memory). Nothing is cached between operations; the file is replaced whole through an
// exclusively created, randomly named temporary beside it, so a reader sees the old document or
// the new one, never a mix.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "json/value.h"

namespace tandra::connect {

inline constexpr std::string_view ledger_file_name = "connect-state.json";

class UploadLedger {
  public:
    // The file form: nothing is read or created until an operation needs it.
    explicit UploadLedger(std::filesystem::path file);
    // Entries held in memory, gone with the ledger.
    static UploadLedger in_memory();

    // A copy of the value under `key`, or nothing.
    Result<std::optional<json::Value>> get(std::string_view key) const;
    // Stores `value` under `key` (an older value is dropped) and writes the whole ledger.
    Result<void> set(std::string_view key, json::Value value) const;
    // Removes `key`; when it was absent nothing is written.
    Result<void> remove(std::string_view key) const;

    // The entries as stored (a missing file reads as none). A file that is not one JSON object
    // is moved aside as "<name>.json.unreadable" with a line on standard error.
    Result<json::Object> load() const;
    Result<void> save(json::Object entries) const;

    // Where the file form keeps its document; empty for the in-memory form.
    const std::filesystem::path& file() const { return file_; }

  private:
    struct Memory {
        std::mutex lock;
        json::Object entries;
    };
    UploadLedger() = default;

    std::filesystem::path file_;
    std::shared_ptr<Memory> memory_;
};

// The document as the ledger writes it: {"entries": ..., "version": 1}, two-space indented, no
// final line break.
std::string ledger_document_text(const json::Object& entries);

// Where a damaged ledger file is kept: its extension replaced by "json.unreadable".
std::filesystem::path unreadable_ledger_path(const std::filesystem::path& file);

}  // namespace tandra::connect

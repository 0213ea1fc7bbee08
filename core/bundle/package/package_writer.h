#pragma once
// Writing a package: entries go into a zip archive in a temporary file beside the destination,
// each checked against the kind's limits and names as it is added, media files stored once by
// content under "media/", and the manifest written last. Only a finished package, flushed to the
// disk, is moved to its name; a writer dropped before that deletes its temporary file.

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "bundle/package/package_error.h"
#include "bundle/package/package_kinds.h"
#include "bundle/records/documents/manifest.h"

struct zip;

namespace tandra::bundle {

struct PackageInfo {
    std::string name;
    std::optional<std::string> description;
    std::optional<BasedOn> based_on;
    std::vector<LeftOut> left_out;
    std::map<std::string, MediaFolder> folders;
};

struct WrittenPackage {
    std::filesystem::path path;
    uint64_t size = 0;
    Manifest manifest;
};

// The current UTC time as the manifest writes it: "2026-01-02T03:04:05.25Z".
std::string created_text();

// The SHA-256 of a file as 64 lower-case hex digits, or the errno code.
std::expected<std::string, int> hash_file(const std::filesystem::path& path);
// The same of an open file, read from where it stands to its end.
std::expected<std::string, int> hash_open_file(int fd);

class PackageWriter;

// Adds the user's saved keys and passwords to the texts no file of the writer may hold: each
// trimmed of white space, and only when at least 8 bytes remain (a shorter text would turn up by
// chance in ordinary files).
void add_saved_keys(std::span<const std::string> keys, PackageWriter& writer);

class PackageWriter {
public:
    static std::expected<PackageWriter, PackageError> create(const std::filesystem::path& destination,
                                                             PackageType kind, std::string app);
    PackageWriter(PackageWriter&& other) noexcept;
    PackageWriter& operator=(PackageWriter&&) = delete;
    ~PackageWriter();

    void forbid_texts(std::vector<std::string> texts);
    std::expected<Entry, PackageError> add_bytes(std::string_view name, std::string bytes);
    std::expected<Entry, PackageError> add_file(std::string_view name,
                                                const std::filesystem::path& source);
    // The entry name the file is packed under (one entry per content), or why it was left out.
    std::expected<std::variant<std::string, LeftOutReason>, PackageError> add_media(
        const std::filesystem::path& source);
    std::expected<WrittenPackage, PackageError> finish(const PackageInfo& info);

    const std::filesystem::path& temporary_path() const { return temporary_; }

private:
    PackageWriter() = default;
    std::expected<void, PackageError> check_entry(std::string_view name, uint64_t size);
    std::expected<void, PackageError> scan(std::string_view name, std::string_view bytes) const;
    std::expected<void, PackageError> add_source(std::string_view name, struct zip_source* source);

    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    PackageType kind_ = PackageType::scenes;
    std::string app_;
    zip* archive_ = nullptr;
    bool finished_ = false;
    std::vector<std::string> forbidden_;
    std::set<std::string> names_;
    std::set<std::string> lower_names_;  // media entry names are told apart in lower case
    uint64_t total_ = 0;
    std::vector<Entry> contents_;
    std::vector<std::unique_ptr<std::string>> held_;  // bytes libzip reads when it closes
    std::unordered_map<std::string, std::string> media_by_content_;
    std::unordered_map<std::string, std::string> media_by_source_;
};

}  // namespace tandra::bundle

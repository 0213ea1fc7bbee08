#include "bundle/package/stored_names.h"

#include <algorithm>
#include <string_view>

#include "base/unicode.h"
#include "bundle/package/entry_name.h"
#include "bundle/package/package_kinds.h"

namespace tandra::bundle {
namespace {

constexpr uint64_t end_record_size = 22;
constexpr uint64_t longest_comment = 65535;
constexpr uint64_t zip64_locator_size = 20;
constexpr uint64_t zip64_end_record_size = 56;
constexpr uint64_t directory_header_size = 46;
constexpr uint64_t utf8_flag = 0x800;  // general purpose bit 11: the name is UTF-8
// A directory larger than this is left to libzip (which reads it anyway); names are looked at
// only in one read of bounded size.
constexpr uint64_t largest_scanned_directory = uint64_t(1) << 30;

uint64_t little_endian(std::string_view bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// Bytes libzip refuses under the UTF-8 flag: C0 controls and DEL.
bool has_control_byte(std::string_view name) {
    return std::ranges::any_of(name, [](char c) {
        const auto byte = static_cast<uint8_t>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

struct Directory {
    uint64_t entries = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
};

std::optional<Directory> find_directory(uint64_t archive_size, const ArchiveBytes& read) {
    const uint64_t tail_size = std::min(archive_size, end_record_size + longest_comment);
    if (tail_size < end_record_size) {
        return std::nullopt;
    }
    const std::optional<std::string> tail = read(archive_size - tail_size, tail_size);
    if (!tail || tail->size() != tail_size) {
        return std::nullopt;
    }
    const size_t end = tail->rfind(std::string_view("PK\x05\x06", 4));
    if (end == std::string::npos || end + end_record_size > tail->size()) {
        return std::nullopt;
    }
    Directory directory{little_endian(*tail, end + 10, 2), little_endian(*tail, end + 12, 4),
                        little_endian(*tail, end + 16, 4)};
    if (directory.entries != 0xffff && directory.size != 0xffffffff &&
        directory.offset != 0xffffffff) {
        return directory;
    }
    if (end < zip64_locator_size ||
        tail->compare(end - zip64_locator_size, 4, std::string_view("PK\x06\x07", 4)) != 0) {
        return std::nullopt;
    }
    const uint64_t record_at = little_endian(*tail, end - zip64_locator_size + 8, 8);
    if (record_at > archive_size || archive_size - record_at < zip64_end_record_size) {
        return std::nullopt;
    }
    const std::optional<std::string> record = read(record_at, zip64_end_record_size);
    if (!record || record->size() != zip64_end_record_size ||
        !record->starts_with(std::string_view("PK\x06\x06", 4))) {
        return std::nullopt;
    }
    return Directory{little_endian(*record, 32, 8), little_endian(*record, 40, 8),
                     little_endian(*record, 48, 8)};
}

}  // namespace

std::expected<void, PackageError> check_stored_names(uint64_t archive_size, const ArchiveBytes& read) {
    const std::optional<Directory> directory = find_directory(archive_size, read);
    // Too many entries is told before any name is looked at, once the archive is open.
    if (!directory || directory->entries > most_archive_entries ||
        directory->size > largest_scanned_directory || directory->offset > archive_size ||
        archive_size - directory->offset < directory->size) {
        return {};
    }
    const std::optional<std::string> headers = read(directory->offset, directory->size);
    if (!headers || headers->size() != directory->size) {
        return {};
    }
    size_t at = 0;
    for (uint64_t n = 0; n < directory->entries && at + directory_header_size <= headers->size(); ++n) {
        if (headers->compare(at, 4, std::string_view("PK\x01\x02", 4)) != 0) {
            break;
        }
        const size_t name_size = little_endian(*headers, at + 28, 2);
        const size_t extra_size = little_endian(*headers, at + 30, 2);
        const size_t comment_size = little_endian(*headers, at + 32, 2);
        if (at + directory_header_size + name_size > headers->size()) {
            break;
        }
        const std::string_view name =
            std::string_view(*headers).substr(at + directory_header_size, name_size);
        const bool flagged_utf8 = (little_endian(*headers, at + 8, 2) & utf8_flag) != 0;
        const bool valid = is_valid_utf8(name);
        const bool mangled = name.find('\0') != std::string_view::npos ||
                             (flagged_utf8 && (!valid || has_control_byte(name)));
        if (mangled && !valid) {
            return std::unexpected(
                package_fault(PackageFault::unsafe, "an entry's name isn't valid text"));
        }
        if (mangled) {
            std::string_view checked = name;
            while (checked.ends_with('/')) {
                checked.remove_suffix(1);
            }
            if (auto refused = check_package_entry_name(checked); !refused) {
                return refused;
            }
        }
        at += directory_header_size + name_size + extra_size + comment_size;
    }
    return {};
}

}  // namespace tandra::bundle

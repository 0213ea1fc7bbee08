#pragma once
// The ".mkv" files of the proxy folder, which is kept under a size limit by removing files
// oldest first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tandra {

struct ProxyFile {
    std::filesystem::file_time_type modified;  // the order of removal, oldest first
    uint64_t size = 0;                         // bytes
    std::filesystem::path path;
};

// The entry's path with its modification time and size; none when they can't be read (a
// folder's size does not read).
std::optional<ProxyFile> proxy_file_record(const std::filesystem::directory_entry& entry);

// The entry's record when it is a proxy file: a name of valid UTF-8 whose extension (the part
// after its last ".", which ".." and a name whose only "." is its first character lack) is
// exactly "mkv"; none otherwise, or when its record can't be read.
std::optional<ProxyFile> proxy_entry_if_mkv(const std::filesystem::directory_entry& entry);

// The listing's proxy files in listing order. Consumes the listing, which closes with it.
std::vector<ProxyFile> list_mkv_files(std::filesystem::directory_iterator listing);

}  // namespace tandra

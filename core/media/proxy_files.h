#pragma once
// The ".mkv" files of the proxy folder, which is kept under a size limit by removing files
// oldest first.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tandra {

struct ProxyFile {
    std::filesystem::file_time_type modified;  // the order of removal, oldest first
    uint64_t size = 0;                         // bytes
    std::filesystem::path path;
};

// The listing's ".mkv" files in listing order: names of valid UTF-8 whose part after the last
// "." is exactly "mkv", that dot not the first character, with readable metadata. Consumes the
// listing, which closes with it.
std::vector<ProxyFile> list_mkv_files(std::filesystem::directory_iterator listing);

}  // namespace tandra

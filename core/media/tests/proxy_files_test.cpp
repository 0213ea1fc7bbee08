#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "media/proxy_files.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

TEST(ProxyFiles, ListsOnlyFilesWhoseExtensionIsExactlyMkv) {
    const fs::path folder =
        fs::temp_directory_path() / ("tandra-proxy-" + std::to_string(::getpid()));
    fs::create_directories(folder / "dir.mkv");  // not a file: its size does not read
    struct File {
        std::string name;
        size_t size;
        bool listed;
    };
    const File files[] = {
        {"clip.mkv", 3, true},       {"a.b.mkv", 5, true},  {"clip.MKV", 1, false},
        {".mkv", 1, false},          {"mkv", 1, false},     {"clip.mkv.part", 1, false},
        {"clip.mkvx", 1, false},     {"clip.", 1, false},   {"\xff\xfe.mkv", 1, false},
    };
    for (const File& f : files) {
        std::ofstream(folder / f.name, std::ios::binary) << std::string(f.size, 'x');
    }

    std::vector<ProxyFile> listed = list_mkv_files(fs::directory_iterator(folder));
    std::ranges::sort(listed, {}, &ProxyFile::path);  // the listing's own order is the system's
    std::vector<std::pair<std::string, uint64_t>> got;
    for (const ProxyFile& f : listed) {
        got.emplace_back(f.path.filename().string(), f.size);
        EXPECT_EQ(f.modified, fs::last_write_time(f.path));
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, uint64_t>>{{"a.b.mkv", 5}, {"clip.mkv", 3}}));
    fs::remove_all(folder);
}

TEST(ProxyFiles, EachEntryIsKeptOnlyWhenItIsAReadableMkvFile) {
    const fs::path folder =
        fs::temp_directory_path() / ("tandra-proxy-entry-" + std::to_string(::getpid()));
    fs::create_directories(folder / "folder.mkv");
    const struct {
        std::string name;
        bool kept;
    } entries[] = {
        {"clip.mkv", true},   {"clip.MKV", false},      {"clip.mp4", false},
        {".mkv", false},      {"clip.mkv.part", false}, {"..mkv", true},
        {"folder.mkv", false},
    };
    for (const auto& e : entries) {
        if (e.name != "folder.mkv") {
            std::ofstream(folder / e.name, std::ios::binary) << "abcd";
        }
        const fs::directory_entry entry(folder / e.name);
        const std::optional<ProxyFile> kept = proxy_entry_if_mkv(entry);
        EXPECT_EQ(kept.has_value(), e.kept) << e.name;
        if (kept) {
            EXPECT_EQ(kept->path, folder / e.name);
            EXPECT_EQ(kept->size, 4u);
            EXPECT_EQ(kept->modified, fs::last_write_time(folder / e.name));
        }
    }
    // A record reads what is there; an entry that is gone has none.
    EXPECT_FALSE(proxy_file_record(fs::directory_entry(folder / "gone.mkv")).has_value());
    EXPECT_FALSE(proxy_entry_if_mkv(fs::directory_entry(folder / "gone.mkv")).has_value());
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tandra

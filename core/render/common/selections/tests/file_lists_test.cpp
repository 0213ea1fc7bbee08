#include "render/common/selections/file_lists.h"

#include <gtest/gtest.h>

namespace tandra::render {
namespace {

json::Value object(std::initializer_list<std::pair<const char*, json::Value>> members) {
    json::Object o;
    for (const auto& [key, value] : members) {
        o.emplace(key, value);
    }
    return json::Value(std::move(o));
}

TEST(FileLists, PathsSkipEmptyHiddenAndOtherEntries) {
    json::Array items{
        json::Value("/clips/a.mp4"),
        json::Value(""),
        object({{"value", json::Value("/clips/b.mp4")}, {"hidden", json::Value(false)}}),
        object({{"value", json::Value("/clips/c.mp4")}, {"hidden", json::Value(true)}}),
        object({{"value", json::Value(uint64_t{3})}}),
        object({{"value", json::Value("")}}),
        object({{"value", json::Value("/clips/d.mp4")}, {"hidden", json::Value("yes")}}),
        json::Value(uint64_t{5}),
        json::Value(nullptr)};
    EXPECT_EQ(file_list_paths(json::Value(items)),
              (std::vector<std::string>{"/clips/a.mp4", "/clips/b.mp4", "/clips/d.mp4"}));
    EXPECT_TRUE(file_list_paths(json::Value("/clips/a.mp4")).empty());
}

TEST(FileLists, FileTimesBecomeUnixMilliseconds) {
    struct Case {
        std::optional<uint64_t> file_time;
        int64_t ms;
    };
    const Case cases[] = {
        {std::nullopt, 0},
        {116444736000000000, 0},
        {116444735999999999, 0},  // before 1970
        {116444736000000000 + 12345678, 1234},
        // 2026-01-01T00:00:00Z
        {116444736000000000 + 17672256000000000, 1767225600000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_time_to_unix_ms(c.file_time), c.ms);
    }
    std::vector<FolderEntry> entries{{"b.mp4", 116444736000000000 + 20000},
                                     {"a.mp4", std::nullopt}};
    EXPECT_EQ(clip_wall_folder_files(entries), (std::vector<ClipFile>{{"b.mp4", 2}, {"a.mp4", 0}}));
}

}  // namespace
}  // namespace tandra::render

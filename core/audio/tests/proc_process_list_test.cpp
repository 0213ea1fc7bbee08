#include "audio/proc_process_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tandra::audio {
namespace {

TEST(ProcProcessList, ParentPidsFromStatLines) {
    struct Case {
        const char* stat;
        std::optional<uint32_t> parent;
    };
    for (const Case& c :
         {Case{"12 (bash) S 7 12 12", 7u}, Case{"12 (a) b) (c) R +9 1", 9u},
          Case{"12 (x) S", std::nullopt}, Case{"12 x S 7", std::nullopt},
          Case{"12 (x) S 4294967296", std::nullopt}, Case{"12 (x) S -1", std::nullopt},
          Case{"12 (x) S 7a", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(parse_stat_parent_pid(c.stat), c.parent) << c.stat;
    }
}

TEST(ProcProcessList, OurOwnProcessIsListedWithItsParent) {
    auto entries = ProcProcessList().list_processes(false);
    ASSERT_TRUE(entries) << entries.error().message;
    const auto self = std::find_if(entries->begin(), entries->end(), [](const ProcessEntry& e) {
        return e.pid == static_cast<uint32_t>(getpid());
    });
    ASSERT_NE(self, entries->end());
    EXPECT_EQ(self->parent_pid, static_cast<uint32_t>(getppid()));
    EXPECT_EQ(proc_parent_pid(static_cast<uint32_t>(getpid())), static_cast<uint32_t>(getppid()));
    EXPECT_NE(self->key, 0u);
    EXPECT_FALSE(self->path.empty());
}

TEST(ProcProcessList, AMadeUpProcessDirectory) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tandra-proc-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "77");
    std::filesystem::create_directories(root / "self");
    std::ofstream(root / "77" / "stat") << "77 (my game) S 5 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 "
                                           "1234 100 10\n";
    std::ofstream(root / "77" / "comm") << "my game\n";
    auto entries = ProcProcessList(root.string()).list_processes(false);
    std::filesystem::remove_all(root);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    const ProcessEntry& e = entries->front();
    EXPECT_EQ(e.pid, 77u);
    EXPECT_EQ(e.parent_pid, 5u);
    EXPECT_EQ(e.name, "my game");
    EXPECT_EQ(e.path, "");  // no executable link
    EXPECT_EQ(e.created, 1234u * (10'000'000u / static_cast<uint64_t>(sysconf(_SC_CLK_TCK))));
    EXPECT_NE(e.key, 0u);
    EXPECT_FALSE(ProcProcessList((root / "none").string()).list_processes(false));
}

}  // namespace
}  // namespace tandra::audio

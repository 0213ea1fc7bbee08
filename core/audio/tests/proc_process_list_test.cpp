#include "audio/application/processes/proc_process_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// Pids reach past 2^22 (pid_max may be raised to 2^22 and more): a process whose pid differs from
// another's only above bit 22, started at the same tick, is another process, and its key gives
// its whole pid back.
TEST(ProcProcessList, KeysKeepWholePidsAndTheStartTimesLowBits) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tandra-proc-keys-" + std::to_string(getpid()));
    struct Made {
        uint32_t pid;
        uint64_t start;
    };
    const Made made[] = {{77, 1234},
                         {77 + (1u << 22), 1234},
                         {4'000'000'000u, 1234},
                         {78, 1234 + (uint64_t{1} << 32)},
                         {79, 5}};
    for (const Made& m : made) {
        const std::filesystem::path dir = root / std::to_string(m.pid);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "stat")
            << m.pid << " (p) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 " << m.start << " 100 10\n";
    }
    auto entries = ProcProcessList(root.string()).list_processes(false);
    std::filesystem::remove_all(root);
    ASSERT_TRUE(entries);
    std::map<uint32_t, uint64_t> keys;
    for (const ProcessEntry& e : *entries) {
        keys[e.pid] = e.key;
        EXPECT_EQ(process_identity_pid(e.key), e.pid);
    }
    ASSERT_EQ(keys.size(), std::size(made));
    // The start time's low 32 bits fill the high half, the pid the low half.
    EXPECT_EQ(keys[77], (uint64_t{1234} << 32) | 77);
    EXPECT_NE(keys[77], keys[77 + (1u << 22)]);
    EXPECT_EQ(keys[4'000'000'000u] >> 32, 1234u);
    EXPECT_EQ(keys[78], (uint64_t{1234} << 32) | 78);
    EXPECT_EQ(keys[79], (uint64_t{5} << 32) | 79);
}

// The cheap look at what runs gives the executables' file names in lower case, the same names a
// full listing's paths give; a process without a readable executable link gives none.
TEST(ProcProcessList, ProcessNamesAreTheExecutablesFileNamesInLowerCase) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tandra-proc-names-" + std::to_string(getpid()));
    struct Made {
        const char* pid;
        const char* executable;  // empty: no link
        const char* name;
    };
    const Made made[] = {{"10", "/opt/My Game/GAME.bin", "game.bin"},
                         {"11", "/usr/bin/Äther", "äther"},
                         {"12", "/usr/bin/bad\xff", "bad\xef\xbf\xbd"},
                         {"13", "", nullptr}};
    for (const Made& m : made) {
        const std::filesystem::path dir = root / m.pid;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "stat")
            << m.pid << " (p) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 9 1 1\n";
        if (*m.executable != 0) {
            std::filesystem::create_symlink(m.executable, dir / "exe");
        }
    }
    std::filesystem::create_directories(root / "self");
    ProcProcessList list(root.string());
    auto names = list.list_process_names();
    auto from_listing = list.ProcessList::list_process_names();
    std::filesystem::remove_all(root);
    ASSERT_TRUE(names) << names.error().message;
    ASSERT_TRUE(from_listing) << from_listing.error().message;
    std::vector<std::string> expected;
    for (const Made& m : made) {
        if (m.name != nullptr) {
            expected.push_back(m.name);
        }
    }
    std::sort(names->begin(), names->end());
    std::sort(from_listing->begin(), from_listing->end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(*names, expected);
    EXPECT_EQ(*from_listing, expected);
    EXPECT_FALSE(ProcProcessList((root / "none").string()).list_process_names());
}

}  // namespace
}  // namespace tandra::audio

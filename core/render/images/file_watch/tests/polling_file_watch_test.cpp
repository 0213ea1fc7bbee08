#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/thread.h"
#include "render/images/file_watch/file_stamps.h"
#include "render/images/file_watch/file_watch.h"
#include "render/images/file_watch/polling_rounds.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Paths = std::vector<std::string>;

FileStamp file_of(uint64_t size, int64_t written) {
    return FileStamp{false, size, written};
}

const WatchInstant start{std::chrono::hours(1)};

TEST(FoldFileStamp, AChangeIsReportedOnceItHasHeldStill) {
    struct Step {
        const char* name;
        FileStamp seen;
        std::chrono::milliseconds at;
        bool reported;
    };
    const FileStamp gone{};
    // One file's life, step by step: each step's stamp seen at its time after the start.
    const Step steps[] = {
        {"first sight is never reported", file_of(10, 1), 0ms, false},
        {"unchanged", file_of(10, 1), 100ms, false},
        {"a new size becomes the candidate", file_of(20, 2), 200ms, false},
        {"still growing: a new candidate", file_of(30, 3), 300ms, false},
        {"held 599 ms", file_of(30, 3), 899ms, false},
        {"held 600 ms: reported", file_of(30, 3), 900ms, true},
        {"reported once", file_of(30, 3), 2000ms, false},
        {"gone", gone, 2100ms, false},
        {"gone, long after", gone, 5000ms, false},
        {"back exactly as it was", file_of(30, 3), 5100ms, false},
        {"back the same size, new time", file_of(30, 4), 5200ms, false},
        {"a clock reading before the candidate counts as no time", file_of(30, 4), 100ms, false},
        {"held: reported", file_of(30, 4), 5800ms, true},
        {"unchanged after its report", file_of(30, 4), 5900ms, false},
    };
    std::optional<StampEntry> entry;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(fold_file_stamp(entry, step.seen, start + step.at), step.reported);
    }
}

TEST(FoldFileStamp, AFileThatAppearsIsReportedAndOneNeverThereIsNot) {
    std::optional<StampEntry> entry;
    EXPECT_FALSE(fold_file_stamp(entry, FileStamp{}, start));
    EXPECT_FALSE(fold_file_stamp(entry, FileStamp{}, start + 5s));
    FileStamp no_time{false, 4, std::nullopt};
    EXPECT_FALSE(fold_file_stamp(entry, no_time, start + 6s));
    EXPECT_TRUE(fold_file_stamp(entry, no_time, start + 7s));
    EXPECT_FALSE(fold_file_stamp(entry, no_time, start + 8s));
}

// A file system in a table: each query counted.
struct FakeFiles {
    std::map<std::string, FileStamp> files;
    Paths queried;
    StampReader reader() {
        return [this](const std::string& path) {
            queried.push_back(path);
            auto found = files.find(path);
            return found == files.end() ? FileStamp{} : found->second;
        };
    }
};

TEST(PollingRounds, EachRoundStaysWithinItsBudgetAndQuietFilesWaitTheirInterval) {
    FakeFiles disk;
    Paths names;
    for (int i = 0; i < 50; ++i) {
        names.push_back("f" + std::to_string(100 + i));
        disk.files[names.back()] = file_of(1, 1);
    }
    PollingRounds rounds(200, 1000ms);
    EXPECT_EQ(rounds.budget(), 20u);
    EXPECT_EQ(PollingRounds(1, 1000ms).budget(), 1u);
    EXPECT_EQ(PollingRounds(0, 1000ms).budget(), 1u);
    rounds.set_paths({names.rbegin(), names.rend()});
    Paths reported;
    auto report = [&](const std::string& p) {
        reported.push_back(p);
        return true;
    };
    WatchInstant t = start;
    auto now = [&] { return t; };
    // 50 files at 20 a round: three rounds to see them all, in path order.
    for (int round = 0; round < 3; ++round, t += 100ms) {
        ASSERT_TRUE(rounds.run_round(t, now, disk.reader(), report));
    }
    EXPECT_EQ(disk.queried.size(), 50u);
    EXPECT_EQ(Paths(disk.queried.begin(), disk.queried.begin() + 3),
              (Paths{"f100", "f101", "f102"}));
    // Within the interval nothing is looked at again.
    disk.queried.clear();
    for (int round = 0; round < 6; ++round, t += 100ms) {
        rounds.run_round(t, now, disk.reader(), report);
    }
    EXPECT_TRUE(disk.queried.empty());

    // A change in progress is looked at every round, first, and reported once it holds.
    disk.files["f140"] = file_of(2, 2);
    std::vector<size_t> per_round;
    for (int round = 0; round < 12 && reported.empty(); ++round, t += 100ms) {
        disk.queried.clear();
        rounds.run_round(t, now, disk.reader(), report);
        per_round.push_back(disk.queried.size());
        for (size_t n : per_round) {
            EXPECT_LE(n, 20u);
        }
    }
    EXPECT_EQ(reported, Paths{"f140"});
}

TEST(PollingRounds, ForgottenPathsAreNoLongerLookedAtAndAClosedChannelEndsTheRound) {
    FakeFiles disk;
    disk.files = {{"a", file_of(1, 1)}, {"b", file_of(1, 1)}};
    PollingRounds rounds(200, 1000ms);
    rounds.set_paths({"b", "a"});
    WatchInstant t = start;
    auto now = [&] { return t; };
    auto listening = [](const std::string&) { return true; };
    rounds.run_round(t, now, disk.reader(), listening);
    disk.files["a"] = file_of(2, 2);
    disk.files["b"] = file_of(2, 2);
    rounds.set_paths({"b"});
    disk.queried.clear();
    t += 1s;
    rounds.run_round(t, now, disk.reader(), listening);
    EXPECT_EQ(disk.queried, Paths{"b"});
    t += 1s;
    auto gone = [](const std::string&) { return false; };
    EXPECT_FALSE(rounds.run_round(t, now, disk.reader(), gone));
}

struct TempFolder {
    fs::path root;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tandra-poll-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(root); }
    std::string at(const std::string& name) const { return (root / name).string(); }
};

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReadFileStamp, FilesOnlyWithoutFollowingLinks) {
    TempFolder folder;
    write(folder.at("a.png"), "12345");
    fs::create_symlink(folder.at("a.png"), folder.at("link.png"));
    ASSERT_EQ(::mkfifo(folder.at("pipe").c_str(), 0600), 0);
    const FileStamp a = read_file_stamp(folder.at("a.png"));
    EXPECT_FALSE(a.missing);
    EXPECT_EQ(a.size, 5u);
    EXPECT_TRUE(a.written_ns.has_value());
    EXPECT_TRUE(read_file_stamp(folder.at("link.png")).missing);
    EXPECT_TRUE(read_file_stamp(folder.root.string()).missing);
    EXPECT_TRUE(read_file_stamp(folder.at("none.png")).missing);
    // A FIFO is only looked at, never opened: the query returns at once.
    EXPECT_FALSE(read_file_stamp(folder.at("pipe")).missing);
}

// The real thread on a real file: the rewritten file is reported, the untouched one is not.
TEST(PollingFileWatch, ARewrittenFileIsReportedOnceAndAnUntouchedOneNever) {
    TempFolder folder;
    write(folder.at("a.png"), "one");
    write(folder.at("b.png"), "one");
    auto watch = make_polling_file_watch();
    watch->watch({folder.at("a.png"), folder.at("b.png")});
    // The thread takes its first sight of the files on its own; a rewrite made before that is
    // that first sight, so the file is rewritten, longer each time, until a change is reported
    // (waiting twice as long before each rewrite, so a busy watcher still gets to report one).
    Paths seen;
    std::string bytes = "two";
    auto gap = 750ms;  // doubled at the first write, at once
    auto rewritten = std::chrono::steady_clock::now() - gap;
    poll_until([&] {
        if (std::chrono::steady_clock::now() - rewritten >= gap) {
            bytes += " and more";
            write(folder.at("a.png"), bytes);
            rewritten = std::chrono::steady_clock::now();
            gap *= 2;
        }
        seen = watch->take_changed();
        return !seen.empty();
    });
    EXPECT_EQ(seen, Paths{folder.at("a.png")});
    std::this_thread::sleep_for(1200ms);
    EXPECT_TRUE(watch->take_changed().empty());
}

// Whether a thread of this process has the name, as the system shows it.
bool thread_running(std::string_view full_name) {
    const std::string name = os_thread_name(full_name);
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string shown;
        if (std::getline(comm, shown) && shown == name) {
            return true;
        }
    }
    return false;
}

TEST(PollingFileWatch, AWatchLetGoHasEndedItsThread) {
    TempFolder folder;
    write(folder.at("a.png"), "one");
    auto watch = make_polling_file_watch();
    watch->watch({folder.at("a.png")});
    ASSERT_TRUE(poll_until([] { return thread_running("tandra-file-watch"); }));
    watch.reset();
    EXPECT_FALSE(thread_running("tandra-file-watch"));
}

}  // namespace
}  // namespace tandra::render

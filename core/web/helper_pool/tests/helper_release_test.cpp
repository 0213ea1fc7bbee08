// Releasing the helper pool's records over real child processes: a helper is asked to quit and
// has ended, or is ended after its 2 s, before any of its handles is closed; a helper that
// exited already is released all the same; a retirement deletes its folder only when it runs,
// and every record lets its profile's hold go after its helper.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "web/browser_profiles/profile_lock.h"
#include "web/helper_pool/helper_records.h"

extern char** environ;

namespace tandra::web {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

bool process_gone(pid_t pid) {
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

// A helper running `script` under /bin/sh, its standard input the command pipe, its output and
// error pipes held by the record.
WebHelperProcess start_helper(const std::string& script) {
    int in[2], out[2], err[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : {in[0], out[1], err[1]}) {
        ::close(fd);
    }
    WebHelperProcess helper;
    helper.child.process = OwnedHandle(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    EXPECT_TRUE(helper.child.process);
    helper.child.pid = pid;
    helper.child.output.emplace(out[0]);
    helper.child.error.emplace(err[0]);
    helper.commands.emplace(in[1]);
    return helper;
}

class HelperRelease : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tandra-helpers-XXXXXX").string();
        scratch_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }
    std::string read_file(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A profile folder of its own, held.
    ProfileInUse hold(const std::string& name) {
        fs::create_directories(scratch_ / name);
        auto lock = ProfileLock::take(scratch_ / name);
        EXPECT_TRUE(lock) << lock.error();
        return ProfileInUse(name, std::move(*lock));
    }
    fs::path scratch_;
};

TEST_F(HelperRelease, AHelperIsAskedToQuitAndHasEndedBeforeItsHandlesClose) {
    struct Case {
        const char* what;
        std::string script;
        std::string heard;  // what the helper wrote on leaving, while its output was still open
    };
    const fs::path mark = scratch_ / "mark";
    const Case cases[] = {
        {"a helper that quits when told",
         "read line; printf '%s' \"$line\" > '" + mark.string() + "'; echo bye", "quit"},
        {"a helper deaf to the command is ended after its time",
         "printf deaf > '" + mark.string() + "'; exec sleep 600", "deaf"},
    };
    for (const Case& c : cases) {
        fs::remove(mark);
        auto shared = std::make_shared<uint64_t>(7);
        WebHelperProcess helper = start_helper(c.script);
        helper.shared_value = shared;
        helper.shared_text = std::make_shared<const std::string>("helper 1");
        helper.list = {"page-1"};
        const pid_t pid = helper.child.pid;
        const int handles[] = {helper.child.process.get(), helper.child.output->get(),
                               helper.child.error->get(), helper.commands->get()};
        while (!fs::exists(mark) && c.heard == "deaf") {
            std::this_thread::sleep_for(10ms);  // the helper runs before it's released
        }
        release_web_helper_process(helper);
        EXPECT_TRUE(process_gone(pid)) << c.what << ": ended and reaped";
        EXPECT_EQ(read_file(mark), c.heard) << c.what;
        for (int fd : handles) {
            EXPECT_FALSE(is_open(fd)) << c.what << ": handle " << fd;
        }
        EXPECT_EQ(shared.use_count(), 1) << c.what;
        EXPECT_FALSE(helper.shared_text);
        EXPECT_TRUE(helper.list.empty());
        release_web_helper_process(helper);  // an empty record releases nothing more
    }
}

TEST_F(HelperRelease, AHelperThatExitedAlreadyIsReleasedAllTheSame) {
    WebHelperProcess helper = start_helper("exit 3");
    const pid_t pid = helper.child.pid;
    const int commands = helper.commands->get();
    const int output = helper.child.output->get();
    // The helper has exited (still unreaped) before its record goes.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
    const auto started = std::chrono::steady_clock::now();
    { WebHelperProcess gone = std::move(helper); }
    EXPECT_LT(std::chrono::steady_clock::now() - started, helper_quit_wait)
        << "an ended helper is not waited for its whole time";
    EXPECT_TRUE(process_gone(pid));
    EXPECT_FALSE(is_open(commands));
    EXPECT_FALSE(is_open(output));
}

TEST_F(HelperRelease, ARetirementDeletesItsFolderOnlyWhenItRuns) {
    for (const bool run : {true, false}) {
        const fs::path folder = scratch_ / (run ? "private-run" : "private-unrun");
        fs::create_directories(folder / "Local Storage");
        std::ofstream(folder / "Cookies") << "session=1";
        const std::string profile = run ? "run" : "unrun";
        HelperRetirement job;
        job.helper = start_helper("read line; exit 0");
        const pid_t pid = job.helper.child.pid;
        job.profile.emplace(hold(profile));
        job.folder = folder;
        if (run) {
            run_helper_retirement(std::move(job));
        } else {
            HelperRetirement dropped = std::move(job);
        }
        EXPECT_TRUE(process_gone(pid)) << profile;
        EXPECT_FALSE(browser_profile_held((scratch_ / profile).string())) << profile;
        EXPECT_EQ(fs::exists(folder), !run) << profile;
    }

    // On its own thread: the folder goes, the helper and the hold with it.
    const fs::path folder = scratch_ / "private-thread";
    fs::create_directories(folder);
    HelperRetirement job;
    job.helper = start_helper("read line; exit 0");
    job.profile.emplace(hold("thread"));
    job.folder = folder;
    ASSERT_TRUE(start_helper_retirement(std::move(job)));
    for (int i = 0; i < 6000 && fs::exists(folder); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(browser_profile_held((scratch_ / "thread").string()));
}

TEST_F(HelperRelease, ASlotsRecordLetsItsHelperGoBeforeItsProfile) {
    auto slot = std::make_shared<HelperSlot>();
    slot->helper = start_helper("read line; exit 0");
    const pid_t pid = slot->helper->child.pid;
    slot->label = "helper for pages";
    slot->profile.emplace(hold("shared"));
    std::weak_ptr<HelperSlot> watched = slot;
    slot.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(process_gone(pid));
    EXPECT_FALSE(browser_profile_held((scratch_ / "shared").string()));
}

}  // namespace
}  // namespace tandra::web

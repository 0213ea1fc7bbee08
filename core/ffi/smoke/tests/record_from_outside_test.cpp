// A host that loads the core's library from the build tree in a program the build did not make
// (Debian's Python, through ctypes) records: the core finds the software encoder beside the
// library, with no TANDRA_X264 and nothing of the build on PATH, and ffprobe reads a second of
// H.264 pictures back from the file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/ffprobe.h"

extern char** environ;

namespace tandra {
namespace {

using namespace std::chrono_literals;

constexpr auto hang_limit = 300s;  // the script bounds its own wait well below this

// The host's environment: this one's without the encoder's name or the build's folders on PATH,
// with the sanitizers' runtime loaded first when the library was built with them.
std::vector<std::string> host_environment() {
    std::vector<std::string> out;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name != "TANDRA_X264" && name != "PATH" && name != "LD_PRELOAD" &&
            name != "ASAN_OPTIONS") {
            out.push_back(text);
        }
    }
    out.push_back("PATH=/usr/bin:/bin");
#ifdef TANDRA_SANITIZER_RUNTIME
    out.push_back(std::string("LD_PRELOAD=") + TANDRA_SANITIZER_RUNTIME);
    // Python's own allocations are not the core's to check.
    out.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    return out;
}

// The exit status of the program, or -1 when it had to be killed at the hang limit.
int run(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
    std::vector<std::string> environment = host_environment();
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << arguments[0] << " could not start: " << std::strerror(spawned);
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(50ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string whole(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HostOutsideTheBuild, RecordsASecondThroughTheLibraryOfTheBuildTree) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tandra-host-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::filesystem::path log = folder / "host.log";

    const int exit = run({"/usr/bin/python3", TANDRA_HOST_SCRIPT, TANDRA_CORE_LIBRARY,
                          folder.string()},
                         log);
    const std::string said = whole(log);
    ASSERT_EQ(exit, 0) << said;

    const std::filesystem::path take = folder / "take.mkv";
    const std::vector<std::string> video = ffprobe::lines(
        take, "-count_frames -select_streams v:0 -show_entries "
              "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1:nk=1");
    ASSERT_EQ(video.size(), 5u) << ffprobe::text(take, "-show_streams") << said;
    EXPECT_EQ(video[0], "h264");
    EXPECT_EQ(video[1], "320");
    EXPECT_EQ(video[2], "180");
    EXPECT_EQ(video[3], "60/1");
    EXPECT_GE(ffprobe::count_of(video[4]), 60u) << "a second at 60 pictures a second\n" << said;

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace tandra

#pragma once
// Driving the core through its C interface in tests: owned answers, handles that close
// themselves, scratch folders and a recorder for the event callback.

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ffi/tandra_core.h"
#include "testing/poll_until.h"

namespace tandra::ffi_testing {

// The answer as text; the block goes back to the core.
inline std::string take(char* answer) {
    if (answer == nullptr) {
        return "(null)";
    }
    std::string text = answer;
    core_free_string(answer);
    return text;
}

// What a test run in a child of its own printed, and how the child ended.
struct ChildRun {
    int status = -1;
    std::string output;
};

// Runs the test(s) `filter` names (usually a DISABLED_ one) of this very program in a child
// process, whatever share of the tests this run was given, and collects what it wrote;
// `environment` ("NAME=value ...") is the child's beside this process's.
inline ChildRun run_test_alone(const std::string& filter, const std::string& environment = {}) {
    const std::string command =
        "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHARD_STATUS_FILE "
        "-u GTEST_OUTPUT " +
        environment + " /proc/" + std::to_string(getpid()) +
        "/exe --gtest_also_run_disabled_tests --gtest_filter=" + filter + " 2>&1";
    ChildRun run;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
        return run;
    }
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, child)) {
        run.output.append(buffer, n);
    }
    run.status = pclose(child);
    return run;
}

struct CloseCore {
    void operator()(TandraCore* core) const { core_close(core); }
};
using CoreHandle = std::unique_ptr<TandraCore, CloseCore>;

inline CoreHandle open_in_memory() {
    CoreHandle core(core_open(nullptr, nullptr));
    EXPECT_NE(core, nullptr);
    return core;
}

// A fresh empty folder, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tandra-ffi-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the core wrote to stderr without the audio thread's lines ("audio: ..."): that thread
// starts with the core and writes at a time of its own, so a test of what opening reports must
// not see them.
inline std::string without_audio_lines(const std::string& text) {
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(start, 7, "audio: ") != 0) {
            kept.append(text, start, end - start);
        }
        start = end;
    }
    return kept;
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// What reached the event callback, and on which thread.
struct EventRecorder {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> messages;
    std::vector<std::string> threads;

    static void callback(void* user, const char* message) {
        auto* self = static_cast<EventRecorder*>(user);
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard guard(self->lock);
        self->messages.emplace_back(message);
        self->threads.emplace_back(name);
        self->arrived.notify_all();
    }

    // Waits for at least `count` messages, up to a bound only a hang reaches.
    bool wait_for(size_t count) {
        std::unique_lock guard(lock);
        return arrived.wait_for(guard, hang_limit, [&] { return messages.size() >= count; });
    }
};

// The names of this process's threads that the core started.
inline std::vector<std::string> core_threads() {
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name = read_file(task.path() / "comm");
        if (!name.empty() && name.back() == '\n') {
            name.pop_back();
        }
        if (name.starts_with("tandra-")) {
            names.push_back(name);
        }
    }
    return names;
}

// A transaction of the front end with the given commands (a JSON array's inside).
inline std::string ui_transaction(const std::string& label, const std::string& commands,
                                  const std::string& extra = "") {
    return R"({"label":")" + label + R"(","origin":{"kind":"ui"},"commands":[)" + commands + "]" +
           extra + "}";
}

inline std::string create_scene(const std::string& id, const std::string& name) {
    return R"({"cmd":"create_scene","id":")" + id + R"(","name":")" + name + R"("})";
}

// Sets an environment variable (or unsets it) for one test and puts it back after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace tandra::ffi_testing

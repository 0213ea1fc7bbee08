#pragma once
// One running browser helper process as the helper pool keeps it, and its release. The helper
// reads its commands line by line from its standard input; releasing the record first asks it
// to quit ("quit\n"), gives it 2 s, ends it otherwise, and only once it has ended closes its
// handles and lets the rest go, in a fixed order.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandra::web {

// A move-only owner of one file descriptor; a failing close is ignored.
class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(int fd) : fd_(fd) {}
    OwnedHandle(OwnedHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept;
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { close(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void close();

  private:
    int fd_ = -1;
};

// The helper's child process: its process handle (a pidfd) and the pipes of its standard
// input, output and error this side holds.
struct HelperChild {
    OwnedHandle process;
    pid_t pid = 0;
    std::optional<OwnedHandle> input;
    std::optional<OwnedHandle> output;
    std::optional<OwnedHandle> error;
};

inline constexpr std::chrono::milliseconds helper_quit_wait{2000};
inline constexpr std::chrono::milliseconds helper_quit_poll{20};

struct WebHelperProcess {
    WebHelperProcess() = default;
    WebHelperProcess(WebHelperProcess&&) noexcept = default;
    WebHelperProcess& operator=(WebHelperProcess&& other) noexcept;
    // `release_web_helper_process`.
    ~WebHelperProcess();

    HelperChild child;
    // The write end of the helper's standard input, taken out of the child: the pool's command
    // lines go here.
    std::optional<OwnedHandle> commands;
    // What the pool shares with the helper's pages: lists of texts by name, a value and a text.
    std::shared_ptr<std::map<std::string, std::vector<std::string>>> shared_lists;
    std::shared_ptr<uint64_t> shared_value;
    std::shared_ptr<const std::string> shared_text;
    std::vector<std::string> list;
};

// Writes "quit\n" whole on the command pipe (a failed write ends the attempt) and closes it;
// then looks every 20 ms, for up to 2 s, whether the helper has ended. Past that it ends the
// process (a failure ignored), closes the child's standard input if still held and waits for
// the process without a limit. Reports nothing.
void quit_web_helper(WebHelperProcess& helper);

// The release of a helper record: `quit_web_helper`, then the process handle, the standard
// input, output and error still held, the command pipe if still held, the shared lists, value
// and text, and the list, in that order. A record holding no process releases only what it
// holds.
void release_web_helper_process(WebHelperProcess& helper);

}  // namespace tandra::web

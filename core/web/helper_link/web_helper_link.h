#pragma once
// The studio's end of one browser helper process: started in a process group of its own with
// its standard input one end of a Unix socketpair (command lines, and each open line's
// descriptors passed with it), its standard output read line by line into events on a reader
// thread, its standard error kept (its last 64 KiB) for the words a failure is told with.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "json/value.h"

namespace tandra::web {

// One line the helper wrote on its standard output: about page `page` ("@" + number + " "
// before the object), or about the whole helper.
struct HelperEvent {
    std::optional<uint64_t> page;
    json::Value object;
};
// None for a line that isn't one JSON object (with its page prefix, when it has one).
std::optional<HelperEvent> parse_helper_event(std::string_view line);

// The helper program: TANDRA_WEB_HELPER when set, else "tandra-web-helper" beside the running
// program, else on PATH; none when none of them is a file that can be run.
std::optional<std::string> find_web_helper();

// Set in every helper's environment to the studio's process id. The helper asks the kernel to
// end it when the studio's thread that started it ends, and ends at once when its parent is
// already another process.
inline constexpr const char* web_helper_parent_variable = "TANDRA_WEB_PARENT";

struct HelperLaunch {
    std::string program;
    std::vector<std::string> arguments;  // after the program's own name
    // Set in the helper's environment over the studio's own.
    std::vector<std::pair<std::string, std::string>> environment;
    // Left out of the helper's environment, whatever the studio's own holds.
    std::vector<std::string> removed;
};

class WebHelperLink {
  public:
    using Events = std::function<void(HelperEvent)>;
    using Ended = std::function<void()>;

    // `events` gets every event line and `ended` the end of the helper's output, both on the
    // link's reader thread.
    static Result<std::unique_ptr<WebHelperLink>> start(const HelperLaunch& launch, Events events,
                                                        Ended ended = {});
    // Closes the command socket (the helper quits when its input ends), waits up to 2 s for the
    // helper, ends its process group past that, and joins the reader threads.
    ~WebHelperLink();
    WebHelperLink(const WebHelperLink&) = delete;
    WebHelperLink& operator=(const WebHelperLink&) = delete;

    // Writes `line` + "\n" whole, with `descriptors` passed along (the helper owns copies of
    // them). False once the helper can't be written to.
    bool send(std::string_view line, std::span<const int> descriptors = {});
    pid_t pid() const { return pid_; }
    // The exit status once the helper has ended (a signal's number as 128 + it), without
    // waiting; none while it runs.
    std::optional<int> ended_status();
    // Ends the helper and everything it started at once.
    void kill();
    // What it wrote on standard error so far (the last 64 KiB).
    std::string error_text() const;

  private:
    WebHelperLink() = default;

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int commands_ = -1;
    std::mutex send_lock_;
    std::optional<int> status_;
    mutable std::mutex error_lock_;
    std::string error_;
    std::thread output_reader_;
    std::thread error_reader_;
};

}  // namespace tandra::web

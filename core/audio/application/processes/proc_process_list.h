#pragma once
// Running processes read from the Linux process file system. It knows paths, names, parents
// and start times; which processes play sound or own windows is the sound server's and the
// window system's to say, so those flags stay clear here.

#include <optional>
#include <string>
#include <string_view>

#include "audio/application/processes/process_list.h"

namespace tandra::audio {

// The parent pid of a "/proc/{pid}/stat" text: the second field after the last ")".
std::optional<uint32_t> parse_stat_parent_pid(std::string_view stat);
// The parent pid of a running process; none where there is no process file system.
std::optional<uint32_t> proc_parent_pid(uint32_t pid);

class ProcProcessList final : public ProcessList {
  public:
    explicit ProcProcessList(std::string root = "/proc") : root_(std::move(root)) {}
    std::expected<std::vector<ProcessEntry>, Error> list_processes(bool with_windows) override;
    // Only each process's executable link is read.
    std::expected<std::vector<std::string>, Error> list_process_names() override;

  private:
    std::string root_;
};

}  // namespace tandra::audio

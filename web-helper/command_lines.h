#pragma once
// How the helper reads what the studio tells it, as plain text work with nothing of the engine:
// the command link's bytes cut into lines with the descriptors each came with, the forms of a
// pool line, the handle items of an open line, and the process's own switches and variables
// turned into the engine's switches.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandra::web_helper {

// One command line and the descriptors that came with it (owned by the receiver now).
struct CommandLine {
    std::string text;
    std::vector<int> descriptors;
};

// Cuts the command link's bytes into lines: the bytes up to a line feed, one carriage return
// right before it dropped. The studio sends each line whole in one message with its
// descriptors, and the kernel ends a read with the message whose descriptors it hands over, so
// a read's descriptors belong to the line its last byte is in; a line before it in the same
// read takes none of them.
class LineAssembler {
  public:
    void add(std::string_view bytes, std::vector<int> descriptors);
    // The next whole line, when one is in.
    std::optional<CommandLine> next();
    // The descriptors no whole line took (the input ended), for the caller to close.
    std::vector<int> take_unclaimed();

  private:
    struct Batch {
        uint64_t at;  // where in the stream the read that carried them ended
        std::vector<int> descriptors;
    };
    std::string pending_;
    uint64_t pending_start_ = 0;  // the stream offset of pending_[0]
    std::deque<Batch> batches_;
};

// One read of the command link `fd` (a Unix socket, or a plain pipe without descriptors) into
// `lines`; false at the end of the input or when the read fails.
bool read_command_link(int fd, LineAssembler& lines);

// The leading number of `text` as the link reads every number: blanks skipped, an optional
// sign, then decimal digits up to the first other character (none: 0).
int64_t decimal(std::string_view text);
// The words of a line split at single blanks, empty words dropped.
std::vector<std::string_view> split_words(std::string_view line);

// A pool-mode line, by its form.
struct IgnoredLine {};
struct QuitLine {};
// "open <page> <handle list>[ args=<Base64 switches>]".
struct OpenLine {
    int64_t page = 0;
    std::string_view handles;
    std::string_view switches;  // the Base64 text after " args=", empty without it
};
// "<page> <command>"; the command is the exact rest of the line.
struct PageLine {
    int64_t page = 0;
    std::string_view command;
};
using PoolLine = std::variant<IgnoredLine, QuitLine, OpenLine, PageLine>;
PoolLine read_pool_line(std::string_view line);

// The handle items of a handle list ("handles shm=0 wake=1 ..."), each naming a descriptor of
// the line by its place among them; none unless the list begins "handles " and names shm.
struct HandleItems {
    int64_t shm = -1;
    int64_t wake = -1;
    int textures = -1;  // how many "tex=" names, -1 without any
};
std::optional<HandleItems> read_handle_items(std::string_view list);

// The GPU mode from the first "--gpu=" of the arguments after the program's name: "software",
// "off", anything else (none included) hardware. The adapter switch "--luid=" names a Windows
// adapter, which Chromium can't be given here (it draws on the display's), and local files
// need no switch: their origin lies under "localhost", which the engine counts as secure.
enum class GpuMode { hardware, software, off };
GpuMode read_gpu_mode(const std::vector<std::string_view>& arguments);

// A variable of the environment; none when it isn't set.
using Environment = std::function<std::optional<std::string>(const char* name)>;

// Seconds between two garbage collections of every page from TANDRA_WEB_GC_SECONDS: 60 when
// unset or empty, 0 (none) for a value of 0 or below or one that isn't a number.
int64_t gc_period_seconds(const std::optional<std::string>& value);
// The engine's remote debugging port from TANDRA_WEB_DEBUG_PORT, when it lies in 1024..65535.
std::optional<int> debug_port(const std::optional<std::string>& value);
// The name the engine gives every page's script world for a garbage collection.
inline constexpr char gc_function[] = "tandraCollectGarbage";

// The engine's switches, in order: the GPU mode's, the helper's fixed ones, the debugging port
// (which the engine binds on 127.0.0.1), garbage collection's, then the pieces of
// TANDRA_WEB_CHROMIUM_SWITCHES.
std::vector<std::string> engine_switches(GpuMode gpu, const Environment& environment);

}  // namespace tandra::web_helper

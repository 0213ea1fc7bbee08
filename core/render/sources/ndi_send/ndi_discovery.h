#pragma once
// The NDI senders on the network, as one discovery of the process sees them: a background
// thread ("tandra-ndi-find") that the first request starts asks the runtime at least once a
// second and keeps the newest list; requests copy it, sorted by name. The last core's close
// stops the thread (within a bound) so that it is not inside the runtime when the library goes;
// the next request starts it again. Beside it, what an NDI name says: its machine and source
// parts, the same source moved to another machine, and a list in one line.

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/sources/ndi_runtime/ndi_runtime_record.h"

namespace tandra::render {

inline constexpr const char* ndi_find_thread = "tandra-ndi-find";
inline constexpr std::string_view ndi_finder_refused_text =
    "the NDI runtime couldn't start looking for senders";

struct NdiSource {
    std::string name;  // normally "MACHINE (Source)"
    std::string url;   // empty when the runtime gives none
    friend bool operator==(const NdiSource&, const NdiSource&) = default;
};

// One discovery over a runtime record. A refused finder is remembered: every request after it
// answers the same text without asking the runtime again.
class NdiDiscovery {
  public:
    explicit NdiDiscovery(std::shared_ptr<const NdiRuntime> runtime);
    ~NdiDiscovery();
    NdiDiscovery(const NdiDiscovery&) = delete;
    NdiDiscovery& operator=(const NdiDiscovery&) = delete;

    // The senders seen now, sorted by their full lower-case names (equal ones keep the runtime's
    // order). Waits at most `wait` for the thread's first list; an empty list when none came.
    std::expected<std::vector<NdiSource>, std::string> current_sources(
        std::chrono::milliseconds wait);
    // Ends the thread after the runtime call under way and waits for it, at most `bound`; the
    // finder is given back to the runtime. True when it ended in time (one that didn't is left
    // to end on its own, its finder with it, and said on standard error).
    bool stop(std::chrono::milliseconds bound);
    bool running() const;

  private:
    struct Watch;
    std::shared_ptr<const NdiRuntime> runtime_;
    mutable std::mutex lock_;  // "find"
    std::shared_ptr<Watch> watch_;
    std::optional<std::string> refused_;
};

// The process's discovery over the runtime this process loaded; its failure text without one.
std::expected<std::vector<NdiSource>, std::string> current_ndi_sources(
    std::chrono::milliseconds wait);
// For the last core's close.
bool stop_ndi_discovery(std::chrono::milliseconds bound = std::chrono::seconds(5));

// "STUDIO-PC (Camera 1)" is machine "STUDIO-PC" and source "Camera 1"; a name without " (" or
// without the closing ")" is all source.
std::pair<std::string, std::string> split_source_name(std::string_view name);
std::string source_machine(std::string_view name);
std::string source_part(std::string_view name);

// The entry of `list` that carries `wanted`'s source under another name (moved to another
// machine, or in other letter case); none when `wanted` itself is listed or the list is empty.
std::optional<NdiSource> find_moved_source(std::string_view wanted,
                                           const std::vector<NdiSource>& list);

// "none", or each sender quoted with " at " and its address when it has one, joined by ", ".
std::string describe_sources(const std::vector<NdiSource>& list);

// The list sorted as requests give it.
void sort_ndi_sources(std::vector<NdiSource>& list);

}  // namespace tandra::render

#pragma once
// The starting rows of the render statistics' "web" and "screens" lists. While frames are drawn
// the renderer keeps an upload record per browser page and per screen capture; a report turns
// each record into its row, which the report code then fills with the page's or capture's own
// counters before writing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

struct PageUploadRecord {
    Uuid id;
    std::string name;
    uint64_t uploaded = 0;
    uint64_t upload_bytes = 0;
    double upload_ms = 0;
    double latency_ms = 0;
    double latency_max_ms = 0;
    uint8_t on_card = 0;
};

struct ScreenUploadRecord {
    Uuid id;
    std::string name;
    uint64_t uploaded = 0;
    uint64_t upload_bytes = 0;
    double upload_ms = 0;
    double upload_max_ms = 0;
    double latency_ms = 0;
    double latency_max_ms = 0;
    uint8_t on_card = 0;
};

inline constexpr std::string_view path_gpu = "gpu";
inline constexpr std::string_view path_cpu = "cpu";

// Members in the order they are written; `id` is not written.
struct WebRow {
    Uuid id;
    std::string name;
    std::string_view path = path_cpu;
    uint64_t drawn = 0;
    uint64_t sent = 0;
    uint64_t sent_gpu = 0;
    uint64_t skipped = 0;
    uint64_t cpu_bytes = 0;
    double copy_ms = 0;
    double copy_max_ms = 0;
    uint64_t uploaded = 0;
    uint64_t upload_bytes = 0;
    double upload_ms = 0;
    double latency_ms = 0;
    double latency_max_ms = 0;
    bool paused = false;
    uint64_t unchanged = 0;
    uint64_t parts = 0;

    friend bool operator==(const WebRow&, const WebRow&) = default;
};

struct ScreenRow {
    Uuid id;
    std::string name;
    std::string_view path = path_cpu;
    std::string why;
    uint64_t grabbed = 0;
    uint64_t sent = 0;
    uint64_t sent_gpu = 0;
    uint64_t skipped = 0;
    uint64_t cpu_bytes = 0;
    double copy_ms = 0;
    double copy_max_ms = 0;
    uint64_t uploaded = 0;
    uint64_t upload_bytes = 0;
    double upload_ms = 0;
    double upload_max_ms = 0;
    double latency_ms = 0;
    double latency_max_ms = 0;
    std::string mode;
    double full = 0;
    double trickle_s = 0;
    double rest = 0;

    friend bool operator==(const ScreenRow&, const ScreenRow&) = default;
};

// One starting row per record, in the table's order. The table is taken: the renderer keeps an
// empty one, so every report covers the time since the previous one.
std::vector<WebRow> web_rows(std::vector<PageUploadRecord> table);
std::vector<ScreenRow> screen_rows(std::vector<ScreenUploadRecord> table);

// The rows as JSON objects, members in the order above (a float that is not finite as null).
void append_web_row(std::string& out, const WebRow& row);
void append_screen_row(std::string& out, const ScreenRow& row);

// The names of the entries whose screen capture is in demand state 2 now, in the entries' order.
// `demand_state(entry)` gives the state asked at the current time, or none for an entry without
// a screen capture; `name_of(entry)` its name.
template <typename Entries, typename DemandState, typename NameOf>
std::vector<std::string> screens_in_demand_state(const Entries& entries, DemandState&& demand_state,
                                                 NameOf&& name_of) {
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        std::optional<uint8_t> state = demand_state(entry);
        if (state && *state == 2) {
            names.emplace_back(name_of(entry));
        }
    }
    return names;
}

}  // namespace tandra::render

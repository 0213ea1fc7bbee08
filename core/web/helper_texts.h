#pragma once
// Texts the browser-source code uses for its helper processes: a name for every process of a
// helper's tree, labels in quotes, the error lines of the browser engine's log, and the notice
// said once a run when pages fall back to Windows WebView2.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandra {

inline constexpr std::string_view helper_child_label = "cef process";

// One process of a browser helper's tree: the helper itself carries its own label (a copy),
// every process below it the shared "cef process".
struct ProcessLabel {
    uint32_t process_id = 0;
    std::variant<std::string_view, std::string> label;
    std::string_view text() const {
        return std::visit([](const auto& l) -> std::string_view { return l; }, label);
    }
};

// The helper's id first, then its descendants, as the caller walked them.
std::vector<ProcessLabel> label_helper_processes(std::vector<uint32_t> process_ids,
                                                 std::string_view helper_label);

// Each text between double quotes, nothing inside escaped.
std::vector<std::string> quote_labels(const std::vector<std::string>& labels);

// The log's lines holding ":ERROR:" or ":FATAL:", in order, without their line ends; views into
// `log`. Lines end at line feeds (a carriage return before one is dropped); a line feed at the
// very end starts no further line.
std::vector<std::string_view> engine_error_lines(std::string_view log);

// The first call of the run writes the WebView2 notice to standard error; later calls, from any
// thread, nothing (one arriving while it is written waits for it).
void warn_engine_fallback_once();

}  // namespace tandra

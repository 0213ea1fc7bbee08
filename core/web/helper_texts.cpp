#include "web/helper_texts.h"

#include <cstdio>
#include <mutex>

namespace tandra {

std::vector<ProcessLabel> label_helper_processes(std::vector<uint32_t> process_ids,
                                                 std::string_view helper_label) {
    std::vector<ProcessLabel> out;
    out.reserve(process_ids.size());
    for (size_t i = 0; i < process_ids.size(); ++i) {
        if (i == 0) {
            out.push_back({process_ids[i], std::string(helper_label)});
        } else {
            out.push_back({process_ids[i], helper_child_label});
        }
    }
    return out;
}

std::vector<std::string> quote_labels(const std::vector<std::string>& labels) {
    std::vector<std::string> out;
    out.reserve(labels.size());
    for (const std::string& label : labels) {
        out.push_back("\"" + label + "\"");
    }
    return out;
}

std::vector<std::string_view> engine_error_lines(std::string_view log) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        const size_t next = end == std::string_view::npos ? log.size() : end + 1;
        if (end == std::string_view::npos) {
            end = log.size();
        } else if (end > start && log[end - 1] == '\r') {
            --end;
        }
        const std::string_view line = log.substr(start, end - start);
        if (line.find(":ERROR:") != std::string_view::npos ||
            line.find(":FATAL:") != std::string_view::npos) {
            out.push_back(line);
        }
        start = next;
    }
    return out;
}

void warn_engine_fallback_once() {
    static std::once_flag said;
    std::call_once(said, [] {
        std::fputs("web pages: Studio's browser engine (CEF) isn't installed with this build; "
                   "using Windows WebView2\n",
                   stderr);
        std::fflush(stderr);
    });
}

}  // namespace tandra

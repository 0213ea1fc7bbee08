#include "web/page_procs.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace tandra::web {
namespace {

struct WebProcs {
    std::mutex lock;  // "procs"
    std::map<uint64_t, std::vector<ProcEntry>> pages;
};

WebProcs& web_procs() {
    static WebProcs procs;
    return procs;
}

}  // namespace

void set_web_procs(uint64_t page, std::vector<ProcEntry> entries) {
    WebProcs& procs = web_procs();
    const std::lock_guard hold(procs.lock);
    procs.pages[page] = std::move(entries);
}

void remove_web_procs(uint64_t page) {
    WebProcs& procs = web_procs();
    const std::lock_guard hold(procs.lock);
    procs.pages.erase(page);
}

std::vector<ProcRow> list_web_procs() {
    struct Gathered {
        std::vector<std::string> names;
        std::optional<std::string> kind;
    };
    std::map<uint32_t, Gathered> by_process;
    {
        WebProcs& procs = web_procs();
        const std::lock_guard hold(procs.lock);
        for (const auto& [page, entries] : procs.pages) {
            for (const ProcEntry& entry : entries) {
                Gathered& gathered = by_process[entry.pid];
                if (!entry.name) {
                    gathered.kind = entry.kind;
                } else if (std::find(gathered.names.begin(), gathered.names.end(), *entry.name) ==
                           gathered.names.end()) {
                    gathered.names.push_back(*entry.name);
                }
            }
        }
    }
    std::vector<ProcRow> rows;
    for (const auto& [pid, gathered] : by_process) {
        std::string label = "webview ";
        if (!gathered.names.empty()) {
            for (size_t i = 0; i < gathered.names.size(); ++i) {
                label += (i == 0 ? "\"" : " + \"") + gathered.names[i] + "\"";
            }
        } else {
            label += gathered.kind && !gathered.kind->empty() ? *gathered.kind : std::string("process");
        }
        rows.push_back({pid, std::move(label)});
    }
    return rows;
}

}  // namespace tandra::web

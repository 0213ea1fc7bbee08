#pragma once
// The processes that serve each open browser page, for the studio's process log: the engine
// replaces a page's list whenever it learns the page's processes (a new helper run) and drops
// it when the page closes; one call names every listed process after the pages it serves.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandra::web {

struct ProcEntry {
    uint32_t pid = 0;
    std::optional<std::string> name;  // the page's label
    std::string kind;                 // what the process is, said when it has no name
};

struct ProcRow {
    uint32_t pid = 0;
    std::string label;
};

// Replaces the page's list (adding it when absent).
void set_web_procs(uint64_t page, std::vector<ProcEntry> entries);
// Drops the page's list; nothing when it has none.
void remove_web_procs(uint64_t page);
// One row per process over all pages, by ascending id: "webview " and the distinct names of its
// pages in quotes joined by " + " (in the order the pages were listed), or its kind without
// any ("process" without a kind either).
std::vector<ProcRow> list_web_procs();

}  // namespace tandra::web

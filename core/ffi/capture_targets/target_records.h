#pragma once
// The displays and top-level windows a capture picker lists, as the desktop reports them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandra::capture {

struct DisplayRecord {
    std::string id;
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool primary = false;
    friend bool operator==(const DisplayRecord&, const DisplayRecord&) = default;
};

struct WindowRecord {
    std::string title;
    std::string class_name;
    std::string exe;   // the executable's file name
    uint64_t order = 0;  // 1, 2, 3 ... in the desktop's order
    std::string path;  // the executable's full path; empty when unknown
    std::optional<std::string> game;
    friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

}  // namespace tandra::capture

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
    int32_t x = 0;  // top-left corner on the desktop; left of the primary display is negative
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool primary = false;
    // The outputs that show it, each with the EDID its monitor gave (empty when it gave none),
    // so a display can be matched to the card's connector by its monitor, not by a name.
    struct Output {
        std::string name;
        std::vector<uint8_t> edid;
        friend bool operator==(const Output&, const Output&) = default;
    };
    std::vector<Output> outputs = {};
    friend bool operator==(const DisplayRecord&, const DisplayRecord&) = default;
};

struct WindowRecord {
    std::string title;
    std::string class_name;
    std::string exe;     // the executable's file name
    uint64_t order = 0;  // 1, 2, 3 ... in the desktop's order
    std::string path;    // the executable's full path; empty when unknown
    std::optional<std::string> game;
    uint64_t window = 0;        // the desktop's id of the window
    uint32_t pid = 0;           // the process that says it owns the window; 0 when none says
    std::string instance = {};  // the first text of the window's class (X11's WM_CLASS instance)
    friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

}  // namespace tandra::capture

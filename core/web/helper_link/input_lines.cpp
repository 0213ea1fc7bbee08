#include "web/helper_link/input_lines.h"

#include "web/page_addresses/page_addresses.h"

namespace tandra::web {

std::string page_input_line(uint64_t page, const PageInput& input) {
    const std::string mods = std::to_string(input.mods & 0x23FF);
    const std::string at = std::to_string(input.x) + " " + std::to_string(input.y);
    std::string line = std::to_string(page) + " input ";
    switch (input.kind) {
        case PageInputKind::move: return line + "move " + at + " " + mods;
        case PageInputKind::leave: return line + "leave " + at + " " + mods;
        case PageInputKind::down:
        case PageInputKind::up:
            return line + (input.kind == PageInputKind::down ? "down " : "up ") + at + " " +
                   std::to_string(static_cast<int>(input.button)) + " " +
                   std::to_string(input.clicks) + " " + mods;
        case PageInputKind::wheel:
            return line + "wheel " + at + " " + std::to_string(input.dx) + " " +
                   std::to_string(input.dy) + " " + mods;
        case PageInputKind::key_down:
        case PageInputKind::key_up:
        case PageInputKind::character: {
            const char* word = input.kind == PageInputKind::key_down ? "keydown "
                               : input.kind == PageInputKind::key_up ? "keyup "
                                                                     : "char ";
            return line + word + std::to_string(input.code) + " " + std::to_string(input.native) +
                   " " + std::to_string(input.ch) + " " + std::to_string(input.unmodified) + " " + mods;
        }
        case PageInputKind::text: return line + "text " + base64_encode(input.text);
        case PageInputKind::focus: return line + "focus " + (input.on ? "1" : "0");
    }
    return line;
}

}  // namespace tandra::web

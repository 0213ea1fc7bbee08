#pragma once
// Which on-screen preview the program clock draws: a key of its presented previews and of its
// frame mailboxes.

#include <cstdint>
#include <optional>

namespace tandra {

struct PreviewTarget {
    enum class Kind : uint8_t { main, vertical, studio, projector };
    Kind kind = Kind::main;
    uint32_t projector = 0;  // only for Kind::projector; 1 or more

    static PreviewTarget projector_window(uint32_t number) { return {Kind::projector, number}; }

    friend bool operator==(const PreviewTarget& a, const PreviewTarget& b) {
        return a.kind == b.kind && (a.kind != Kind::projector || a.projector == b.projector);
    }
};

// The C interface's code of a target: 0 main, 1 vertical, 2 studio, 1000 + n projector n (n from
// 1); every other code names none.
std::optional<PreviewTarget> preview_target_from_code(int32_t code);

}  // namespace tandra

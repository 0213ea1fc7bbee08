#pragma once
// Bleed rejection where several people talk, each into their own paired microphone: every running
// pairing publishes its recent loudest level on one process-wide board each block, and a mouth
// rests while another microphone is at least `bleed_db` louder. Lock-free, 32 slots.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace tandra::avatar {

inline constexpr size_t bleed_slots = 32;
inline constexpr uint64_t bleed_fresh_ms = 120;

struct BleedBoard {
    struct Slot {
        std::atomic<uint64_t> published_ms{0};  // 0: nothing since the slot was claimed
        std::atomic<uint32_t> held_db_bits{0};
        std::atomic<bool> in_use{false};
    };
    std::array<Slot, bleed_slots> slots;
};

// The process's one board.
BleedBoard& bleed_board();

struct BleedSlot {
    BleedBoard* board = nullptr;
    size_t index = 0;
    float held_db = -120;
    uint32_t hold_blocks = 0;
};

// Milliseconds since the process's first use of the board's clock, plus 1 (never 0).
uint64_t bleed_board_time();

std::optional<BleedSlot> claim_bleed_slot(BleedBoard& board);
// Publishes this block's held level; gives the level (raw scale) under which this pairing hears
// only another pairing's voice, minus infinity when none.
float observe_bleed(BleedSlot& slot, float level_db, float bleed_db,
                    uint64_t now = bleed_board_time());
void release_bleed_slot(BleedSlot& slot);

}  // namespace tandra::avatar

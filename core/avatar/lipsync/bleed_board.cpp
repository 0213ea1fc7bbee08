#include "avatar/lipsync/bleed_board.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>

namespace tandra::avatar {

namespace {

constexpr uint32_t burst_hold_blocks = 12;
constexpr float fall_per_block_db = 2.0f;

float larger_not_nan(float a, float b) {
    if (std::isnan(a)) {
        return b;
    }
    if (std::isnan(b)) {
        return a;
    }
    return std::max(a, b);
}

}  // namespace

BleedBoard& bleed_board() {
    static BleedBoard board;
    return board;
}

uint64_t bleed_board_time() {
    static const auto epoch = std::chrono::steady_clock::now();
    const auto now = std::chrono::steady_clock::now();
    if (now < epoch) {
        return 1;
    }
    return static_cast<uint64_t>(
               std::chrono::duration_cast<std::chrono::milliseconds>(now - epoch).count()) +
           1;
}

std::optional<BleedSlot> claim_bleed_slot(BleedBoard& board) {
    for (size_t i = 0; i < bleed_slots; ++i) {
        bool expected = false;
        if (board.slots[i].in_use.compare_exchange_strong(expected, true)) {
            board.slots[i].published_ms.store(0, std::memory_order_relaxed);
            return BleedSlot{&board, i, -120, 0};
        }
    }
    return std::nullopt;
}

float observe_bleed(BleedSlot& slot, float level_db, float bleed_db, uint64_t now) {
    if (level_db >= slot.held_db) {
        slot.held_db = level_db;
        slot.hold_blocks = burst_hold_blocks;
    } else if (slot.hold_blocks > 0) {
        --slot.hold_blocks;
    } else {
        slot.held_db = larger_not_nan(slot.held_db - fall_per_block_db, level_db);
    }
    BleedBoard::Slot& own = slot.board->slots[slot.index];
    own.held_db_bits.store(std::bit_cast<uint32_t>(slot.held_db), std::memory_order_relaxed);
    own.published_ms.store(now, std::memory_order_relaxed);
    const float none = -std::numeric_limits<float>::infinity();
    if (!(bleed_db > 0)) {
        return none;
    }
    float loudest = none;
    for (size_t j = 0; j < bleed_slots; ++j) {
        const BleedBoard::Slot& other = slot.board->slots[j];
        if (j == slot.index || !other.in_use.load(std::memory_order_relaxed)) {
            continue;
        }
        const uint64_t published = other.published_ms.load(std::memory_order_relaxed);
        if (published == 0) {
            continue;
        }
        const uint64_t age = published > now ? 0 : now - published;
        if (age <= bleed_fresh_ms) {
            loudest = std::max(loudest, std::bit_cast<float>(other.held_db_bits.load(std::memory_order_relaxed)));
        }
    }
    return loudest - bleed_db;
}

void release_bleed_slot(BleedSlot& slot) {
    BleedBoard::Slot& own = slot.board->slots[slot.index];
    own.published_ms.store(0, std::memory_order_relaxed);
    own.in_use.store(false, std::memory_order_relaxed);
}

}  // namespace tandra::avatar

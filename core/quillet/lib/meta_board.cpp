#include "quillet/lib/meta_board.h"

namespace tandra::quillet {

void MetaBoard::publish_details(DetailsEntries entries) {
    auto board = board_.strict();
    ++board->version;
    board->entries = std::move(entries);
}

std::optional<DetailsEntries> MetaBoard::take_details_if_changed(uint64_t& seen) {
    auto board = board_.strict();
    if (board->version == seen) {
        return std::nullopt;
    }
    seen = board->version;
    return board->entries;
}

}  // namespace tandra::quillet

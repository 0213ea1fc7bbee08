#include "render/sources/ndi_receive/ndi_receiver_board.h"

#include <mutex>
#include <utility>

namespace tandra::render {

struct NdiReceiverListing::Entry {
    std::string sender;
    NdiBandwidth bandwidth;
    NdiReceiverSeen seen;
};

namespace {

struct Board {
    std::mutex lock;  // the entries, between the render threads and the C interface's callers
    std::list<NdiReceiverListing::Entry> entries;
};

Board& board() {
    static Board* const made = new Board;  // outlives every listing, also at process exit
    return *made;
}

}  // namespace

NdiReceiverListing::NdiReceiverListing(std::string sender, NdiBandwidth bandwidth) {
    Board& shared = board();
    std::lock_guard held(shared.lock);
    entry_ = shared.entries.insert(shared.entries.end(),
                                   Entry{std::move(sender), bandwidth, NdiReceiverSeen{}});
}

NdiReceiverListing::~NdiReceiverListing() {
    Board& shared = board();
    std::lock_guard held(shared.lock);
    shared.entries.erase(entry_);
}

void NdiReceiverListing::post(const NdiReceiverSeen& seen) {
    Board& shared = board();
    std::lock_guard held(shared.lock);
    entry_->seen = seen;
}

std::optional<NdiReceiverSeen> ndi_running_receiver_status(std::string_view sender,
                                                           NdiBandwidth bandwidth) {
    Board& shared = board();
    std::lock_guard held(shared.lock);
    for (const NdiReceiverListing::Entry& entry : shared.entries) {
        if (entry.sender == sender && entry.bandwidth == bandwidth) {
            return entry.seen;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::render

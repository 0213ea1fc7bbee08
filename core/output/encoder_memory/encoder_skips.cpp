#include "output/encoder_memory/encoder_skips.h"

#include <mutex>
#include <string_view>

#include "base/unicode.h"
#include "gpu/cards/video_engines.h"

namespace tandra {
namespace {

// The card's own encoder comes from the same table the encoder choice opens encoders by, so a
// stall recorded under an encoder's name is found under that name here.
bool runs(const InventoryCard& card, std::string_view encoder) {
    return gpu::hardware_encoder_name(card.id) == encoder;
}

}  // namespace

SkipDecision automatic_skips(const std::vector<Stalled>& memory,
                             const std::vector<InventoryCard>& cards) {
    SkipDecision decision;
    if (memory.empty()) {
        return decision;
    }
    std::string_view first;
    for (std::string_view encoder : gpu::hardware_encoder_names) {
        for (const InventoryCard& card : cards) {
            if (runs(card, encoder)) {
                first = encoder;
                break;
            }
        }
        if (!first.empty()) {
            break;
        }
    }
    if (first.empty()) {
        return decision;
    }
    for (const Stalled& record : memory) {
        if (record.encoder != first) {
            continue;
        }
        for (const InventoryCard& card : cards) {
            if (runs(card, first) && card.id.name == record.card &&
                (!record.pci || card.id.pci == record.pci) &&
                trim_white_space(card.driver_version) == record.driver) {
                decision.skip.emplace_back(first);
                decision.log_line = "[gpu] Automatic starts on software encoding (x264): " +
                                    record.encoder + " on " + record.card +
                                    " gave nothing back on Go Live with driver " + record.driver +
                                    "\n";
                return decision;
            }
        }
    }
    return decision;
}

void EncoderSkipList::replace(std::vector<std::string> skip) {
    std::unique_lock lock(lock_);
    skip_ = std::move(skip);
}

std::vector<std::string> EncoderSkipList::current() const {
    std::shared_lock lock(lock_);
    return skip_;
}

bool EncoderSkipList::contains(std::string_view encoder) const {
    std::shared_lock lock(lock_);
    for (const std::string& name : skip_) {
        if (name == encoder) {
            return true;
        }
    }
    return false;
}

EncoderSkipList& encoder_skip_list() {
    static EncoderSkipList list;
    return list;
}

}  // namespace tandra

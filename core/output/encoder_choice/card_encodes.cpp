#include "output/encoder_choice/card_encodes.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace tandra::output {
namespace {

struct Entry {
    RunningEncode encode;
    uint64_t id = 0;
};

std::atomic<uint64_t> next_id{1};
std::mutex registry_lock;
std::vector<Entry> registry;

}  // namespace

CardEncodeRegistration::CardEncodeRegistration(CardEncodeRegistration&& other) noexcept
    : id_(std::exchange(other.id_, 0)) {}

CardEncodeRegistration& CardEncodeRegistration::operator=(
    CardEncodeRegistration&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) {
            unregister_card_encode(id_);
        }
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

CardEncodeRegistration::~CardEncodeRegistration() {
    if (id_ != 0) {
        unregister_card_encode(id_);
    }
}

CardEncodeRegistration register_card_encode(const std::optional<EncodeCard>& card,
                                            std::string_view encoder) {
    if (!card) {
        return {};
    }
    const uint64_t id = next_id.fetch_add(1);
    std::lock_guard lock(registry_lock);
    registry.push_back(Entry{RunningEncode{card_identity(*card), std::string(encoder)}, id});
    return CardEncodeRegistration(id);
}

void unregister_card_encode(uint64_t id) {
    std::lock_guard lock(registry_lock);
    std::erase_if(registry, [id](const Entry& entry) { return entry.id == id; });
}

std::vector<RunningEncode> running_card_encodes() {
    std::lock_guard lock(registry_lock);
    std::vector<RunningEncode> copy;
    copy.reserve(registry.size());
    for (const Entry& entry : registry) {
        copy.push_back(entry.encode);
    }
    return copy;
}

}  // namespace tandra::output

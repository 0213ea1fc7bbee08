#pragma once
// The hardware encodes running on each graphics card right now, for the cards' reports: an encode
// opened on a card holds its registration until it ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/cards/adapter_id.h"
#include "output/encoder_choice/encode_card.h"

namespace tandra::output {

// Ending it removes its entry; an empty one (no card) removes nothing.
class CardEncodeRegistration {
  public:
    CardEncodeRegistration() = default;
    explicit CardEncodeRegistration(uint64_t id) : id_(id) {}
    CardEncodeRegistration(CardEncodeRegistration&& other) noexcept;
    CardEncodeRegistration& operator=(CardEncodeRegistration&& other) noexcept;
    ~CardEncodeRegistration();

    bool registered() const { return id_ != 0; }
    uint64_t id() const { return id_; }

  private:
    uint64_t id_ = 0;
};

// Ids count from 1 in a run; without a card nothing is entered.
CardEncodeRegistration register_card_encode(const std::optional<EncodeCard>& card,
                                            std::string_view encoder);
void unregister_card_encode(uint64_t id);

struct RunningEncode {
    gpu::AdapterId card;
    std::string encoder;
    friend bool operator==(const RunningEncode&, const RunningEncode&) = default;
};

// In registration order.
std::vector<RunningEncode> running_card_encodes();

}  // namespace tandra::output

#pragma once
// The built-in sample chat: 42 rows by 12 authors that read as one conversation, for test alerts,
// overlay previews and the simulated chat, and the events made from its rows.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/chat_event.h"

namespace tandra::chat {

class ChatBus;

enum class SampleKind : uint32_t {
    message,
    follow,
    new_sub,
    resub,
    gift_subs,
    support,
    redemption,
    raid,
};

struct SampleRow {
    SampleKind kind = SampleKind::message;
    uint32_t amount = 0;  // months, gifts, support, points or raiders
    uint32_t author = 0;  // taken modulo the authors
    std::optional<std::string_view> text;   // the message, or a redemption's reward
    std::optional<std::string_view> extra;  // a redemption's viewer message
};

struct SampleAuthor {
    std::string_view display;
    std::optional<std::string_view> pronouns;
    std::string_view color;
    bool moderator = false;
    bool vip = false;
    bool subscriber = false;
};

inline constexpr size_t sample_row_count = 42;
extern const std::array<SampleRow, sample_row_count> SAMPLE_CHAT;
extern const std::array<SampleAuthor, 12> SAMPLE_AUTHORS;

// "message", "follow", "sub" (all three subscription kinds), "support", "redemption", "raid".
std::string_view sample_kind_name(SampleKind kind);
// The rows from `start` up to `end` (within the script) whose kind has that name, in order.
std::vector<size_t> sample_rows_of_kind(size_t start, size_t end, std::string_view kind_name);

// The row (modulo 42) as a service event of the channel "sample", with a fresh id and the time
// now; a non-empty `extra` follows its message after a space.
ChatEvent build_sample_event(size_t row, std::string_view extra);

// The number with "," between groups of three digits: 1234567 -> "1,234,567".
std::string format_thousands(uint32_t number);

// The test alerts' walk through each kind's rows, from the first on; one counter per kind name.
class SampleAlerts {
  public:
    // Publishes the next event of that kind; false for a name outside the six.
    bool push_test_alert(ChatBus& bus, std::string_view kind_name);

  private:
    std::array<std::atomic<uint64_t>, 6> counters_{};
};

// The n-th pick of that kind as compact JSON; none for a name outside the six.
std::optional<std::string> sample_event_json(std::string_view kind_name, uint32_t n);

}  // namespace tandra::chat

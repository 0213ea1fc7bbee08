#pragma once
// What the studio does when a browser helper has ended: start it again after 1, 2, 4 and 8 s
// (2 to the power of the quick ends before, at most 30 s), give up at the fifth end in a row that
// came within a minute of a start, and never restart an engine that couldn't start at all. Times
// come from the caller, so a test drives it with its own clock.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandra::web {

inline constexpr uint32_t helper_give_up_ends = 5;

// The first line of the helper's last words that has more than white space, trimmed; "no
// message" when there is none.
std::string last_words_message(std::string_view last_words);
// "it stopped" for exit status 0, else "it ended (exit code: N)" (a negative code in hex).
std::string helper_end_reason(int exit_code);

struct RestartAfter {
    std::chrono::seconds delay{0};
    std::string log_line;  // for standard error
};
struct GiveUp {
    std::string error;     // the pages' error from now on
    std::string log_line;  // for standard error
};
using HelperEndDecision = std::variant<RestartAfter, GiveUp>;

class HelperRestarts {
  public:
    using Clock = std::chrono::steady_clock;

    // The helper that ran `ran` ended with `exit_code`, having written `last_words`; `pages`
    // pages were placed in it.
    HelperEndDecision helper_ended(std::chrono::nanoseconds ran, int exit_code,
                                   std::string_view last_words, uint32_t pages);
    uint32_t quick_ends() const { return quick_ends_; }

  private:
    uint32_t quick_ends_ = 0;
};

}  // namespace tandra::web

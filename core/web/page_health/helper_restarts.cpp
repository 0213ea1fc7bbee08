#include "web/page_health/helper_restarts.h"

#include <algorithm>
#include <cstdio>

namespace tandra::web {
namespace {

std::string_view trim_blanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

}  // namespace

std::string last_words_message(std::string_view last_words) {
    while (!last_words.empty()) {
        const size_t end = last_words.find('\n');
        const std::string_view line = trim_blanks(last_words.substr(0, end));
        if (!line.empty()) {
            return std::string(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        last_words.remove_prefix(end + 1);
    }
    return "no message";
}

std::string helper_end_reason(int exit_code) {
    if (exit_code == 0) {
        return "it stopped";
    }
    if (exit_code >= 0) {
        return "it ended (exit code: " + std::to_string(exit_code) + ")";
    }
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%x", static_cast<unsigned>(exit_code));
    return std::string("it ended (exit code: ") + hex + ")";
}

HelperEndDecision HelperRestarts::helper_ended(std::chrono::nanoseconds ran, int exit_code,
                                               std::string_view last_words, uint32_t pages) {
    const std::string reason = helper_end_reason(exit_code);
    const std::string message = last_words_message(last_words);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ran);
    if (seconds < std::chrono::seconds(5) && last_words.find("init_failed") != std::string_view::npos) {
        return GiveUp{"The browser engine couldn't start (" + message + ")",
                      "web pages: their browser engine couldn't start: " + message};
    }
    uint32_t previous = 0;
    if (seconds > std::chrono::seconds(59)) {
        quick_ends_ = 1;
    } else {
        previous = quick_ends_;
        ++quick_ends_;
        if (quick_ends_ >= helper_give_up_ends) {
            const std::string limit = std::to_string(helper_give_up_ends);
            return GiveUp{"This browser source keeps crashing (" + limit + " times in a row: " +
                              message +
                              "). Studio stopped restarting it and tries again in a few minutes, "
                              "or as soon as you change it.",
                          "web pages: their browser engine " + reason + "; " + message +
                              "; it stopped " + limit + " times in a row, not starting it again"};
        }
    }
    const auto delay = std::chrono::seconds(std::min<int64_t>(int64_t{1} << std::min<uint32_t>(previous, 16), 30));
    return RestartAfter{delay, "web pages: their browser engine (" + std::to_string(pages) +
                                   " pages) ended: " + reason + "; " + message +
                                   "; starting it again in " + std::to_string(delay.count()) + " s"};
}

}  // namespace tandra::web

#include "render/sources/capture_opening/capture_retries.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace tandra::render {
namespace {

constexpr uint32_t logged_every = 200;
constexpr uint32_t always_logged_tries = 4;
constexpr int64_t flapping_window_s = 30;

}  // namespace

uint32_t capture_retry_wait_s(CaptureFailure failure, uint32_t earlier_tries) {
    if (failure == CaptureFailure::busy) {
        static constexpr std::array<uint32_t, 5> busy{1, 2, 5, 10, 30};
        return busy[std::min<size_t>(earlier_tries, busy.size() - 1)];
    }
    static constexpr std::array<uint32_t, 3> first{2, 5, 15};
    if (earlier_tries < first.size()) {
        return first[earlier_tries];
    }
    if (earlier_tries <= 11) {
        return 30;
    }
    return earlier_tries <= 21 ? 60 : 120;
}

uint32_t capture_reopen_wait_s(uint32_t flapping) {
    return std::min<uint32_t>(60, 2u << std::min<uint32_t>(flapping, 5));
}

void note_capture_open(CaptureFlapping& flapping, int64_t now_ms) {
    const bool soon =
        flapping.last_open_ms && static_cast<__int128>(now_ms) - *flapping.last_open_ms <
                                     static_cast<__int128>(flapping_window_s) * 1000;
    flapping.count = soon ? flapping.count + 1 : 0;
    flapping.last_open_ms = now_ms;
}

std::optional<std::string> note_capture_failure(CaptureRetry& retry, std::string_view name,
                                                CaptureFailure failure, const std::string& error,
                                                int64_t now_ms) {
    const uint32_t wait = capture_retry_wait_s(failure, retry.tries);
    const bool was_busy = retry.last_busy;
    const bool same_error = retry.last_error == error;
    retry.tries += 1;
    retry.next_try_ms = now_ms + int64_t{wait} * 1000;
    retry.last_busy = failure == CaptureFailure::busy;
    if (failure == CaptureFailure::busy) {
        if (was_busy) {
            return std::nullopt;
        }
        return fmt::format(
            "capture: \"{}\" is busy (in use by another app); will keep trying "
            "quietly",
            name);
    }
    retry.last_error = error;
    if (!same_error || retry.tries < always_logged_tries + 1) {
        return fmt::format("capture: \"{}\" {}; trying again in {} s", name, error, wait);
    }
    if (retry.tries % logged_every == 0) {
        return fmt::format(
            "capture: \"{}\" still not opening after {} tries ({}); trying again "
            "in {} s",
            name, retry.tries, error, wait);
    }
    return std::nullopt;
}

std::optional<CaptureRetry> keep_retry_notice(std::optional<CaptureRetry> retry) {
    if (!retry || retry->last_busy || retry->tries <= 3) {
        return std::nullopt;
    }
    return retry;
}

std::optional<std::string> capture_opened_line(std::string_view name, const CaptureRetry& retry) {
    if (retry.last_busy) {
        return fmt::format("capture: \"{}\" opened (the other app let go of it)", name);
    }
    if (const auto kept = keep_retry_notice(retry)) {
        return fmt::format("capture: \"{}\" opened after {} tries", name, kept->tries);
    }
    return std::nullopt;
}

bool capture_open_overdue(int64_t started_ms, int64_t now_ms) {
    return static_cast<__int128>(now_ms) - started_ms >= capture_open_give_up_ms;
}

std::string note_capture_given_up(CaptureRetry& retry, std::string_view name, int64_t now_ms) {
    const uint32_t wait = capture_retry_wait_s(CaptureFailure::other, retry.tries);
    retry.tries += 1;
    retry.next_try_ms = now_ms + int64_t{wait} * 1000;
    retry.last_busy = false;
    retry.last_error = std::string(capture_open_stuck_text);
    return fmt::format(
        "capture: \"{}\" didn't finish opening in {} s (stuck in the device's driver); called it "
        "off, trying again in {} s",
        name, capture_open_give_up_ms / 1000, wait);
}

std::string capture_mode_changed_line(std::string_view name) {
    return fmt::format("capture: \"{}\" closed: its device or mode setting changed", name);
}

std::string capture_switched_while_opening_line(std::string_view name, double opening_s) {
    return fmt::format(
        "capture: \"{}\" was switched to another device or mode while opening; called that open "
        "off after {:.1f} s",
        name, opening_s);
}

std::string capture_closed_line(std::string_view name, std::string_view error, uint32_t wait_s) {
    return fmt::format("capture: \"{}\" closed: {}; opening it again in {} s", name, error, wait_s);
}

}  // namespace tandra::render

#include "render/card/presenters/present_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "base/unicode.h"

namespace tandra::present {

NativeWindow::Kind NativeWindow::kind() const {
    return tag <= 4 ? static_cast<Kind>(tag) : Kind::Windows;
}

std::optional<std::string> native_window_refusal(const NativeWindow& window) {
    switch (window.kind()) {
        case NativeWindow::Kind::Windows:
            if (window.handle == 0) {
                return "no window";
            }
            return std::nullopt;
        case NativeWindow::Kind::Xcb:
            if (window.window_id == 0) {
                return "no window";
            }
            return std::nullopt;
        case NativeWindow::Kind::Xlib:
            return std::nullopt;
        case NativeWindow::Kind::Wayland:
            if (!window.connection) {
                return "no Wayland display";
            }
            if (!window.surface) {
                return "no Wayland surface";
            }
            return std::nullopt;
        case NativeWindow::Kind::MetalLayer:
            return "a Metal layer outside macOS";
    }
    return "no window";
}

bool same_view(const PresentView& a, const PresentView& b) {
    // The doubles compare with ==, so a NaN never equals anything.
    return a.size == b.size && a.at == b.at && a.draw == b.draw && a.src == b.src &&
           a.pos == b.pos && a.covers == b.covers && a.m == b.m;
}

std::string format_present_status(const PresentStats& stats) {
    const std::string sizes =
        fmt::format(" (window {}x{}, surface {}x{})", stats.window_width, stats.window_height,
                    stats.surface_width, stats.surface_height);
    if (stats.woke == 0) {
        return "the presenter was never given anything to draw" + sizes;
    }
    const std::pair<uint32_t, std::string_view> counts[] = {
        {stats.occluded, "the window not visible (occluded)"},
        {stats.timeouts, "no picture from the system in time"},
        {stats.outdated, "the surface outdated"},
        {stats.acquire_errors, "acquire errors"},
        {stats.not_at_size, "the surface not at the window's size yet"},
        {stats.presented, "presented"},
    };
    std::string list;
    for (const auto& [count, label] : counts) {
        if (count == 0) {
            continue;
        }
        if (!list.empty()) {
            list += ", ";
        }
        list += fmt::format("{} {}", count, label);
    }
    return fmt::format("woke {} times: {}{}", stats.woke, list, sizes);
}

std::string device_lost_text(std::string_view loss) {
    return fmt::format("Device lost: {}; nothing more is presented on that device", loss);
}

PresentView default_view(uint32_t window_width, uint32_t window_height, uint32_t frame_width,
                         uint32_t frame_height) {
    PresentView view;
    view.size = {std::max(window_width, 1u), std::max(window_height, 1u)};
    view.draw = 1;
    view.src = {frame_width, frame_height};
    // 64-bit differences, truncated toward zero like the division of the signed sizes.
    const int64_t x = (int64_t{window_width} - int64_t{frame_width}) / 2;
    const int64_t y = (int64_t{window_height} - int64_t{frame_height}) / 2;
    view.pos = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    view.covers = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(frame_width),
                   static_cast<double>(frame_height)};
    view.m = {1, 0, 1, 0};
    return view;
}

std::array<uint32_t, 2> fit_size(uint32_t box_width, uint32_t box_height, uint32_t width,
                                 uint32_t height) {
    const uint64_t bw = std::max(box_width, 1u);
    const uint64_t bh = std::max(box_height, 1u);
    const uint64_t w = std::max(width, 1u);
    const uint64_t h = std::max(height, 1u);
    // round(p / q) as (2p + q) div 2q; the products fit 64 bits (each factor below 2^32).
    auto rounded = [](uint64_t p, uint64_t q, uint64_t side) {
        const unsigned __int128 r =
            (static_cast<unsigned __int128>(p) * 2 + q) / (static_cast<unsigned __int128>(q) * 2);
        return static_cast<uint32_t>(std::clamp<uint64_t>(static_cast<uint64_t>(r), 1, side));
    };
    if (bh * w < bw * h) {
        return {rounded(bh * w, h, bw), static_cast<uint32_t>(bh)};
    }
    return {static_cast<uint32_t>(bw), rounded(bw * h, w, bh)};
}

std::string collapse_whitespace(std::string_view text) {
    std::string out;
    size_t pos = 0;
    bool gap = false;
    while (pos < text.size()) {
        const size_t start = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c) {
            pos = start + 1;  // a broken byte is kept as it is
        } else if (is_white_space(*c)) {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) {
            out += ' ';
        }
        gap = false;
        out.append(text.substr(start, pos - start));
    }
    return out;
}

PickedError pick_error_text(const std::optional<std::string>& a,
                            const std::optional<std::string>& b) {
    if (a) {
        return {ErrorSide::Validation, collapse_whitespace(*a)};
    }
    if (b) {
        return {ErrorSide::OutOfMemory, collapse_whitespace(*b)};
    }
    return {};
}

namespace {

constexpr std::string_view no_message_text =
    "Device lost: the graphics driver lost the device while the preview was drawn on it (Dawn: "
    "Validation, no message)";

}  // namespace

std::string acquire_error_text(const PickedError& picked) {
    switch (picked.side) {
        case ErrorSide::Validation:
            return "Validation: " + picked.text;
        case ErrorSide::OutOfMemory:
            return "Out of memory: " + picked.text;
        case ErrorSide::Neither:
            break;
    }
    return std::string(no_message_text);
}

AcquireVerdict classify_acquire_error(ValidationRun& run, const PickedError& picked,
                                      PresentClock::time_point now) {
    if (picked.side != ErrorSide::Validation) {
        return {true, acquire_error_text(picked)};
    }
    // A start later than now counts as no time passed; exactly 5 s still belongs to the run.
    if (!run.start || (now > *run.start && now - *run.start > validation_run_span)) {
        run.start = now;
        run.count = 0;
    }
    run.count += 1;
    std::string message = acquire_error_text(picked);
    if (run.count > validation_errors_allowed) {
        return {true, fmt::format("{} ({} times in a row)", message, run.count)};
    }
    return {false, std::move(message)};
}

namespace {

std::string_view injected_loss_name(gpu::Backend backend) {
    switch (backend) {
        case gpu::Backend::Vulkan:
            return "VK_ERROR_DEVICE_LOST";
        case gpu::Backend::Metal:
            return "MTLCommandBufferErrorDeviceRemoved";
        case gpu::Backend::D3D12:
            return "DXGI_ERROR_DEVICE_REMOVED";
        default:
            return "the device was lost";
    }
}

}  // namespace

std::optional<FailAfter> parse_fail_after(std::string_view value, gpu::Backend backend) {
    if (!is_valid_utf8(value)) {
        return std::nullopt;
    }
    std::string_view digits = trim_white_space(value);
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    uint64_t count = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (count > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        count = count * 10 + digit;
    }
    // Milliseconds beyond what the clock holds wait for ever in effect.
    const uint64_t most = static_cast<uint64_t>(std::chrono::milliseconds::max().count());
    FailAfter fail;
    fail.delay = std::chrono::milliseconds(static_cast<int64_t>(std::min(count, most)));
    fail.text = fmt::format("{} (injected for a test)", injected_loss_name(backend));
    return fail;
}

std::optional<FailAfter> read_fail_after(gpu::Backend backend) {
    const char* value = std::getenv(fail_after_variable);
    if (!value) {
        return std::nullopt;
    }
    return parse_fail_after(value, backend);
}

}  // namespace tandra::present

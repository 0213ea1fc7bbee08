#include "render/card/health/gpu_health.h"

#include <cstdio>

#include <fmt/format.h>

namespace tandra::render {

GpuHealth::GpuHealth(std::function<void(std::string_view)> print,
                     std::function<Clock::time_point()> now)
    : print_(std::move(print)), now_(std::move(now)) {
    if (!print_) {
        print_ = [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); };
    }
}

void GpuHealth::note_gpu_error(const gpu::GpuError& error) {
    switch (error.kind) {
        case gpu::ErrorKind::OutOfMemory:
            ++out_of_memory_;
            ++frames_dropped_;
            report_gpu_message(fmt::format(
                "the graphics card is out of memory ({}); this frame isn't sent and the last one "
                "stays up",
                error.message));
            return;
        case gpu::ErrorKind::Internal:
            ++errors_;
            report_gpu_message(fmt::format("GPU internal error: {}", error.message));
            return;
        default:
            ++errors_;
            report_gpu_message(fmt::format("GPU error: {}", error.message));
            return;
    }
}

void GpuHealth::note_device_lost(const gpu::DeviceLoss& loss) {
    std::string text = loss.reason == gpu::LossReason::Destroyed
                           ? fmt::format("the device was closed ({})", loss.message)
                           : fmt::format("the graphics driver lost the device ({})", loss.message);
    {
        std::lock_guard lock(lost_mutex_);
        if (!lost_) {
            print_(
                fmt::format("graphics: DEVICE LOST: {}; nothing can be drawn on it again\n", text));
            lost_ = text;
        }
        if (!first_) {
            first_ = text;
        }
    }
    std::lock_guard lock(log_mutex_);
    last_ = std::move(text);
}

void GpuHealth::report_gpu_message(std::string text) {
    std::lock_guard lock(log_mutex_);
    Clock::time_point now = now_();
    if (last_print_ && (now < *last_print_ || now - *last_print_ < std::chrono::seconds(10))) {
        ++held_back_;
        last_ = std::move(text);
        return;
    }
    if (held_back_ == 0) {
        print_(fmt::format("\ngraphics: {}\n", text));
    } else {
        print_(fmt::format("\ngraphics: {} ({} more GPU messages in the last 10 s)\n", text,
                           held_back_));
    }
    held_back_ = 0;
    last_print_ = now;
    last_ = std::move(text);
}

void GpuHealth::post_gpu_notice(std::string text) {
    {
        std::lock_guard lock(log_mutex_);
        notices_.push_back(text);
        if (notices_.size() > 64) {
            notices_.pop_front();
        }
    }
    report_gpu_message(std::move(text));
}

std::vector<std::string> GpuHealth::notices() const {
    std::lock_guard lock(log_mutex_);
    return {notices_.begin(), notices_.end()};
}

std::string GpuHealth::note_device_hung(std::string_view what, std::chrono::nanoseconds waited) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited);
    const double plain = static_cast<double>(seconds.count()) +
                         static_cast<double>((waited - seconds).count()) / 1e9;
    std::string text =
        fmt::format("the GPU didn't finish {} in {} s (the graphics driver hung)", what, plain);
    {
        std::lock_guard lock(lost_mutex_);
        if (first_) {
            return lost_ ? *lost_ : *first_;
        }
        print_(fmt::format("graphics: DEVICE HUNG: {}; nothing more is drawn on it\n", text));
        first_ = text;
        hung_ = text;
    }
    std::lock_guard lock(log_mutex_);
    last_ = text;
    return text;
}

std::optional<std::string> GpuHealth::clone_shared_slot() const {
    std::lock_guard lock(lost_mutex_);
    return first_;
}

std::string GpuHealth::report_gpu_hang(std::string_view subject, int seconds) {
    return note_device_hung(subject, std::chrono::seconds(seconds));
}

void GpuHealth::note_out_of_memory(std::string_view name, uint32_t width, uint32_t height,
                                   uint64_t bytes) {
    ++out_of_memory_;
    const double megabytes = static_cast<double>(bytes) / 1048576.0;
    if (width == 0 && height == 0) {
        report_gpu_message(fmt::format(
            "the graphics card is out of memory: {} ({:.1f} MB) didn't fit", name, megabytes));
        return;
    }
    report_gpu_message(
        fmt::format("the graphics card is out of memory: {} ({} x {}, {:.1f} MB) "
                    "didn't fit",
                    name, width, height, megabytes));
}

void GpuHealth::note_refused(std::string_view name, uint32_t width, uint32_t height,
                             std::string_view error_text) {
    ++errors_;
    report_gpu_message(
        fmt::format("the graphics card refused {} ({} x {}): {}", name, width, height, error_text));
}

void GpuHealth::note_left_out_no_room(std::string_view name, uint32_t width, uint32_t height) {
    ++left_out_pictures_;
    report_gpu_message(
        fmt::format("{} ({} x {}) is left out: no room on the graphics card even "
                    "at an eighth of its size",
                    name, width, height));
}

void GpuHealth::note_left_out_refused(std::string_view name, uint32_t width, uint32_t height) {
    ++left_out_pictures_;
    report_gpu_message(
        fmt::format("{} ({} x {}) is left out: the graphics card refused it; "
                    "everything else still draws",
                    name, width, height));
}

void GpuHealth::note_shown_smaller(std::string_view name, uint32_t shown_width,
                                   uint32_t shown_height, uint32_t full_width,
                                   uint32_t full_height) {
    ++smaller_pictures_;
    report_gpu_message(
        fmt::format("{} is shown at {} x {} instead of {} x {} until there's room "
                    "on the graphics card",
                    name, shown_width, shown_height, full_width, full_height));
}

void GpuHealth::note_made_smaller(std::string_view name, uint32_t width, uint32_t height,
                                  uint32_t largest_side) {
    report_gpu_message(
        fmt::format("{} ({} x {}) is bigger than the graphics card's largest "
                    "picture ({} x {}); it's made smaller to fit",
                    name, width, height, largest_side, largest_side));
}

std::optional<std::string> GpuHealth::hang_reason() const {
    std::lock_guard lock(lost_mutex_);
    return hung_;
}

std::optional<std::string> GpuHealth::loss_reason() const {
    std::lock_guard lock(lost_mutex_);
    return lost_;
}

std::string GpuHealth::last_gpu_message() const {
    std::lock_guard lock(log_mutex_);
    return last_;
}

}  // namespace tandra::render

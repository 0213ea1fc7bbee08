#include "clock/windows/surface_bindings.h"

#include <algorithm>
#include <utility>

namespace tandra::clock {

SurfaceBindings::Entry* SurfaceBindings::find(uint32_t surface) {
    auto found = std::ranges::find_if(
        entries_, [&](const Entry& entry) { return entry.window.surface == surface; });
    return found == entries_.end() ? nullptr : &*found;
}

void SurfaceBindings::bind(uint32_t surface, void* display, uint64_t window, uint32_t width,
                           uint32_t height, bool wayland) {
    std::function<void()> replaced;
    {
        std::lock_guard guard(lock_);
        BoundWindow bound;
        bound.surface = surface;
        bound.display = display;
        bound.window = window;
        bound.wayland = wayland;
        bound.width = std::max(width, 1u);
        bound.height = std::max(height, 1u);
        if (Entry* entry = find(surface)) {
            if (entry->window.display == display && entry->window.window == window &&
                entry->window.wayland == wayland) {
                entry->window.width = bound.width;
                entry->window.height = bound.height;
                return;
            }
            // Another window under the same number: the old one's presenter stops now.
            replaced = std::exchange(entry->retire, {});
            bound.generation = next_generation_++;
            entry->window = bound;
        } else {
            bound.generation = next_generation_++;
            entries_.push_back(Entry{bound, {}});
        }
    }
    if (replaced) {
        replaced();
    }
}

void SurfaceBindings::unbind(uint32_t surface, std::chrono::milliseconds wait) {
    std::function<void()> retire;
    uint64_t from = 0;
    {
        std::lock_guard guard(lock_);
        Entry* entry = find(surface);
        if (!entry) {
            return;
        }
        retire = std::move(entry->retire);
        entries_.erase(entries_.begin() + (entry - entries_.data()));
        from = ticks_settled_;
    }
    // With no lock held: the presenter may be in the middle of showing a picture.
    if (retire) {
        retire();
    }
    std::unique_lock guard(lock_);
    // Two settled ticks: the one running now may have taken its windows before the unbind.
    settled_.wait_for(guard, wait, [&] { return closed_ || ticks_settled_ >= from + 2; });
}

void SurfaceBindings::wake(uint32_t surface) {
    std::lock_guard guard(lock_);
    if (Entry* entry = find(surface)) {
        entry->window.wake = true;
    }
}

bool SurfaceBindings::bound(uint32_t surface) const {
    std::lock_guard guard(lock_);
    return std::ranges::any_of(entries_,
                               [&](const Entry& entry) { return entry.window.surface == surface; });
}

std::vector<BoundWindow> SurfaceBindings::windows_for_tick() {
    std::lock_guard guard(lock_);
    std::vector<BoundWindow> windows;
    windows.reserve(entries_.size());
    for (Entry& entry : entries_) {
        windows.push_back(entry.window);
        entry.window.wake = false;
    }
    return windows;
}

void SurfaceBindings::settle_tick(std::vector<WindowReport>& reports) {
    std::vector<std::function<void()>> orphaned;
    {
        std::lock_guard guard(lock_);
        for (WindowReport& report : reports) {
            if (!report.retire) {
                continue;
            }
            Entry* entry = find(report.surface);
            if (entry && entry->window.generation == report.generation) {
                entry->retire = std::move(report.retire);
            } else {
                orphaned.push_back(std::move(report.retire));
            }
            report.retire = {};
        }
        ticks_settled_ += 1;
    }
    for (const auto& retire : orphaned) {
        retire();
    }
    settled_.notify_all();
}

void SurfaceBindings::close() {
    {
        std::lock_guard guard(lock_);
        closed_ = true;
    }
    settled_.notify_all();
}

}  // namespace tandra::clock

#pragma once
// The presenter registry: which presenter draws into each preview or projector surface.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "clock/program_source.h"

namespace tandra {

// Kinds 0, 1 and 2 are the main, vertical and studio previews; kind 3 is projector `number`.
struct PresentKey {
    uint32_t kind = 0;
    uint32_t number = 0;  // only kind 3 uses it

    friend bool operator==(const PresentKey& a, const PresentKey& b) {
        return a.kind == b.kind && (a.kind != projector_kind || a.number == b.number);
    }
    static constexpr uint32_t projector_kind = 3;
};

// The front end's target number: 0, 1, 2, or 1000 + n for projector n (n from 1).
std::optional<PresentKey> present_key_for_target(int32_t target);

// How messages name a key: "Main", "Vertical", "Studio", or "Projector(n)".
std::string present_key_text(PresentKey key);

// What a target is stopped with when its renderer's device was lost.
std::string device_lost_message(std::string_view reason);

// A renderer retired because its device was lost tells each of its present targets to stop with
// `device_lost_message(reason)`, after a line on `log` naming the target; with no targets nothing
// is written. The supervisor calls it before it lets the renderer go.
void stop_present_targets_after_device_loss(clock::ProgramRenderer& retired,
                                            std::string_view reason,
                                            const std::function<void(std::string_view)>& log);

template <typename Presenter>
class PresenterRegistry {
  public:
    // A null presenter is an entry that is not ready yet.
    void put(PresentKey key, std::shared_ptr<Presenter> presenter) {
        std::lock_guard lock(mutex_);  // "present"
        entries_.insert_or_assign(ordered(key), Entry{key, std::move(presenter)});
    }
    void remove(PresentKey key) {
        std::lock_guard lock(mutex_);
        entries_.erase(ordered(key));
    }
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
        entries_.clear();
    }

    // A new reference to the ready presenter of the key; none when the registry is closed or
    // the entry is missing or not ready.
    std::shared_ptr<Presenter> presenter_for(uint32_t kind, uint32_t number) const {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return nullptr;
        }
        auto it = entries_.find(ordered(PresentKey{kind, number}));
        return it == entries_.end() ? nullptr : it->second.presenter;
    }

  private:
    struct Entry {
        PresentKey key;
        std::shared_ptr<Presenter> presenter;
    };
    // The number counts only for projectors, so other kinds share one slot whatever it says.
    static std::pair<uint32_t, uint32_t> ordered(PresentKey key) {
        return {key.kind, key.kind == PresentKey::projector_kind ? key.number : 0};
    }

    mutable std::mutex mutex_;
    bool open_ = true;
    std::map<std::pair<uint32_t, uint32_t>, Entry> entries_;
};

}  // namespace tandra

#pragma once
// What the source sound board hands out while a test listens: the samples of one source, and
// how many blocks went out under any other id.

#include <mutex>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "media/capture/source_sound_board.h"

namespace tandra {

class SoundListener {
  public:
    explicit SoundListener(const Uuid& source)
        : source_(source),
          token_(
              install_source_sound_receiver([this](const Uuid& from, std::span<const float> block) {
                  std::scoped_lock hold(lock_);
                  if (from != source_) {
                      ++others_;
                      return;
                  }
                  samples_.insert(samples_.end(), block.begin(), block.end());
              })) {}
    ~SoundListener() { remove_source_sound_receiver(token_); }
    SoundListener(const SoundListener&) = delete;
    SoundListener& operator=(const SoundListener&) = delete;

    std::vector<float> samples() {
        std::scoped_lock hold(lock_);
        return samples_;
    }
    size_t frames() {
        std::scoped_lock hold(lock_);
        return samples_.size() / 2;
    }
    int others() {
        std::scoped_lock hold(lock_);
        return others_;
    }
    void clear() {
        std::scoped_lock hold(lock_);
        samples_.clear();
    }

  private:
    Uuid source_;
    std::mutex lock_;
    std::vector<float> samples_;
    int others_ = 0;
    uint64_t token_;  // last: the receiver uses the fields above
};

}  // namespace tandra

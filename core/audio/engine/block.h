#pragma once
// The engine's unit of sound: one period of 480 stereo frames at 48000 Hz (10 ms), as 960
// interleaved 32-bit floats, full scale 1.0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tandra::audio {

inline constexpr uint32_t mixer_rate = 48000;
inline constexpr std::size_t period_frames = 480;
inline constexpr std::size_t block_samples = 2 * period_frames;

using Block = std::array<float, block_samples>;
using SharedBlock = std::shared_ptr<const Block>;

// Blocks handed to consumers, made once and reused: a block whose only holder is the pool is
// free again. Taking one allocates only when every block is still held by some consumer.
class BlockPool {
  public:
    explicit BlockPool(std::size_t count);
    // A zeroed block nobody else holds.
    std::shared_ptr<Block> take();

  private:
    std::vector<std::shared_ptr<Block>> blocks_;
    std::size_t next_ = 0;
};

}  // namespace tandra::audio

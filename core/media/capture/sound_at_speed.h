#pragma once
// A player's sound played at its speed without changing its pitch, so that it keeps in step with
// the pictures: at speed s the file's sound of s seconds is heard in one second. Overlapping
// pieces of the sound are taken s times further apart than they are laid down, each piece where
// it best continues the one before (a waveform-similarity overlap-add).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandra {

class SoundAtSpeed {
  public:
    // `block` (interleaved stereo float at 48000 Hz) as it sounds at `speed`, a factor from 0.25
    // to 4 (anything else plays at 1): unchanged at 1. What a new speed holds back comes out with
    // the next block; going back to 1 lets out everything held.
    std::vector<float> play(std::span<const float> block, double speed);

    // The seconds of the file's sound taken in beyond the last heard: what going back to 1 lets
    // out. (The heard sound's length follows the file's time over the speed to within a piece.)
    double held_s() const;

  private:
    void stretch(std::vector<float>& out);

    double speed_ = 1;
    std::vector<float> in_;              // the file's sound from frame `in_start_` on
    int64_t in_start_ = 0;               // absolute frame of in_'s first
    double nominal_ = 0;                 // where the next piece would be taken without a search
    std::optional<int64_t> last_piece_;  // where the last piece was taken
    std::vector<float> tail_;            // the last piece's second half, faded out
};

}  // namespace tandra

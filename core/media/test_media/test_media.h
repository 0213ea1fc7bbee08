#pragma once
// Small media files written by the tests themselves with FFmpeg's libraries: a few frames of
// MPEG-4 video with PCM sound in Matroska (or either of them alone).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandra {

inline constexpr float steady_left = 0.25f;
inline constexpr float steady_right = -0.25f;

struct TestMediaShape {
    int width = 64;
    int height = 48;
    int frames = 5;  // at 25 frames a second, with as much 48000 Hz stereo sound
    bool sound = true;
    bool video = true;
    // The sound's left channel held at `steady_left` and its right at `steady_right`; else a
    // sawtooth.
    bool steady = false;
    // The pictures in flat colours (Y, U, V in limited range), the frames shared out among them
    // in order; none: a ramp that moves from frame to frame.
    std::vector<std::array<uint8_t, 3>> colours = {};
};

// Writes the file; fails the current test when FFmpeg refuses.
void write_test_media(const std::filesystem::path& path, TestMediaShape shape = {});

// The address of a live FFmpeg "lavfi" device with a picture and a sound of its own, paced as a
// camera sends them: stereo at 48000 Hz, the left channel steady at `left`, the right at `right`,
// for `seconds`. (Let it end by itself: FFmpeg's device leaks when it is closed while it streams.)
std::string live_device_with_sound(float left, float right, double seconds);

// Waits until nothing holds what `held` points at (a capture thread's share of its state, once it
// has closed its device); false when something still does after 5 s.
bool wait_until_released(const std::weak_ptr<const void>& held);

// A fresh folder under the system's temporary folder, removed when dropped.
class TestFolder {
  public:
    TestFolder();
    ~TestFolder();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace tandra

#pragma once
// Small media files written by the tests themselves with FFmpeg's libraries: a few frames of
// MPEG-4 video with PCM sound in Matroska.

#include <filesystem>

namespace tandra {

struct TestMediaShape {
    int width = 64;
    int height = 48;
    int frames = 5;  // at 25 frames a second, with as much 48000 Hz stereo sound
    bool sound = true;
};

// Writes the file; fails the current test when FFmpeg refuses.
void write_test_media(const std::filesystem::path& path, TestMediaShape shape = {});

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

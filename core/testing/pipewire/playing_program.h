#pragma once
// A playing test application for the tests that capture applications' sound: pw-cat under a
// name of its own, playing one steady value on both channels (so what a capture hears tells
// which application it came from), ended with the test.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tandra::audio {

// A 16-bit stereo WAV of `seconds` at 48000 Hz holding `value` on both channels.
void write_steady_wav(const std::string& path, int16_t value, uint32_t seconds);

class PlayingProgram {
  public:
    // Starts `folder`/`name` playing; a copy rather than a link makes the program's own path
    // carry the name too.
    PlayingProgram(const std::string& folder, const std::string& name, int16_t value,
                   bool copy = false);
    ~PlayingProgram();  // ends the program
    PlayingProgram(const PlayingProgram&) = delete;
    PlayingProgram& operator=(const PlayingProgram&) = delete;

    pid_t pid() const { return pid_; }
    // What the program said, for a failure's message.
    std::string said() const;

  private:
    std::string log_;
    pid_t pid_ = -1;
};

}  // namespace tandra::audio

#pragma once
// The command line of tandra-x264: the x264 options the studio passes, read into libx264's
// parameters and the program's own input and output choices.

#include <cstdint>
#include <string>
#include <vector>

#include <x264.h>

namespace tandra::x264_program {

struct ProgramOptions {
    x264_param_t param{};
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 0;
    uint32_t fps_den = 1;
    std::string qpfile;  // empty: every picture's type is left to x264
};

// Reads the arguments (without the program name). On failure gives false and the message.
bool read_program_options(const std::vector<std::string>& args, ProgramOptions& out,
                          std::string& message);

}  // namespace tandra::x264_program

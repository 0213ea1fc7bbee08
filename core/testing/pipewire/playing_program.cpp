#include "testing/pipewire/playing_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tandra::audio {

void write_steady_wav(const std::string& path, int16_t value, uint32_t seconds) {
    const uint32_t frames = 48000 * seconds;
    const uint32_t data = frames * 4;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(48000);
    u32(48000 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(data);
    std::vector<int16_t> samples(2 * 4800, value);
    for (uint32_t written = 0; written < frames; written += 4800) {
        out.write(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    }
}

PlayingProgram::PlayingProgram(const std::string& folder, const std::string& name, int16_t value,
                               bool copy)
    : log_(folder + "/" + name + ".log") {
    const std::string program = folder + "/" + name;
    if (copy) {
        std::filesystem::copy_file("/usr/bin/pw-cat", program);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    } else {
        std::filesystem::create_symlink("/usr/bin/pw-cat", program);
    }
    const std::string sound = folder + "/" + name + ".wav";
    write_steady_wav(sound, value, 60);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(127);
        }
        const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, 1);
        dup2(log, 2);
        execl(program.c_str(), name.c_str(), "--playback", sound.c_str(), nullptr);
        _exit(127);
    }
}

PlayingProgram::~PlayingProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::string PlayingProgram::said() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tandra::audio

#include "output/x264/keyframe_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tandra {
namespace {

// The private folder; created 0700 and refused when someone else owns it or may enter it.
Result<std::string> private_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime != nullptr && runtime[0] == '/'
                           ? std::string(runtime)
                           : "/tmp/tandra-runtime-" + std::to_string(::getuid());
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail(base + ": " + std::strerror(errno));
    }
    const std::string folder = base + "/tandra";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail(folder + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return fail(folder + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 0077) != 0) {
        return fail(folder + " isn't a private folder of this user");
    }
    return folder;
}

}  // namespace

std::string x264_keyframe_line(uint64_t number, bool keyframe) {
    return std::to_string(number) + (number == 0 || keyframe ? " K\n" : " A\n");
}

std::string keyframe_pipe_file_name(int process_id, uint64_t number) {
    return "tandra-x264-" + std::to_string(process_id) + "-" + std::to_string(number);
}

KeyframePipe& KeyframePipe::operator=(KeyframePipe&& other) noexcept {
    if (this != &other) {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

KeyframePipe::~KeyframePipe() {
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
}

Result<KeyframePipe> create_keyframe_pipe() {
    static std::atomic<uint64_t> counter{0};
    auto folder = private_folder();
    if (!folder) {
        return fail("can't make the keyframe pipe: " + folder.error().message);
    }
    // A name can be taken by a process that ended without removing its FIFO and had this
    // process's id before: that name is left alone and the next number tried.
    constexpr int most_tries = 64;
    int error = 0;
    for (int tried = 0; tried < most_tries; ++tried) {
        // Taken first: every try uses its number up, so no name is ever tried twice.
        const uint64_t number = counter.fetch_add(1);
        const std::string path = *folder + "/" + keyframe_pipe_file_name(::getpid(), number);
        if (::mkfifo(path.c_str(), 0600) == 0) {
            return KeyframePipe(path);
        }
        error = errno;
        if (error != EEXIST) {
            break;
        }
    }
    return fail("can't make the keyframe pipe: " + std::string(std::strerror(error)));
}

Result<OwnedFd> connect_keyframe_pipe(const std::string& name) {
    int fd = -1;
    do {
        fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return fail(std::strerror(errno));
    }
    return OwnedFd(fd);
}

void release_keyframe_pipe_wait(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace tandra

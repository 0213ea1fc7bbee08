#include "output/sink/muxer/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavformat/version.h>
}

namespace tandra::output {
namespace {

constexpr int io_buffer_size = 1 << 16;

// FFmpeg before 6.1 declares the written data without const; it never changes it.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenData = const uint8_t*;
#else
using WrittenData = uint8_t*;
#endif

int write_callback(void* opaque, WrittenData data, int size) {
    return static_cast<FileOutput*>(opaque)->write_all(data, size);
}

int64_t seek_callback(void* opaque, int64_t offset, int whence) {
    return static_cast<FileOutput*>(opaque)->seek(offset, whence);
}

}  // namespace

std::expected<std::unique_ptr<FileOutput>, int> FileOutput::open(
    const std::filesystem::path& path) {
    std::unique_ptr<FileOutput> file(new FileOutput());
    file->path_ = path;
    file->fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file->fd_ < 0) {
        return std::unexpected(errno);
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    file->folder_fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    auto* buffer = static_cast<unsigned char*>(av_malloc(io_buffer_size));
    if (buffer == nullptr) {
        return std::unexpected(ENOMEM);
    }
    file->io_ = avio_alloc_context(buffer, io_buffer_size, 1, file.get(), nullptr,
                                   &write_callback, &seek_callback);
    if (file->io_ == nullptr) {
        av_free(buffer);
        return std::unexpected(ENOMEM);
    }
    file->syncer_ = NamedThread("tandra-out-sync", [raw = file.get()] { raw->sync_loop(); });
    return file;
}

FileOutput::~FileOutput() {
    finish();
    if (io_ != nullptr) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int FileOutput::write_all(const uint8_t* data, int size) {
    FileOutput* file = this;
    int left = size;
    while (left > 0) {
        const ssize_t wrote = ::write(file->fd_, data, static_cast<size_t>(left));
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            file->note_failure(error);
            return AVERROR(error);
        }
        data += wrote;
        left -= static_cast<int>(wrote);
    }
    {
        std::lock_guard lock(file->mutex_);
        ++file->writes_;
    }
    file->wanted_.notify_one();
    return size;
}

int64_t FileOutput::seek(int64_t offset, int whence) {
    FileOutput* file = this;
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(file->fd_, &info) == 0 ? static_cast<int64_t>(info.st_size)
                                              : AVERROR(errno);
    }
    const off_t at = ::lseek(file->fd_, static_cast<off_t>(offset), whence);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

void FileOutput::note_failure(int error) {
    std::lock_guard lock(mutex_);
    if (failure_ == 0) {
        failure_ = error;
    }
}

int FileOutput::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

uint64_t FileOutput::syncs() const {
    std::lock_guard lock(mutex_);
    return syncs_;
}

void FileOutput::sync_loop() {
    bool folder_synced = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        wanted_.wait(lock, [&] { return stopping_ || writes_ > synced_; });
        if (writes_ == synced_) {
            return;  // stopping, and everything written is durable
        }
        const uint64_t target = writes_;
        lock.unlock();
        int error = ::fdatasync(fd_) == 0 ? 0 : errno;
        if (error == 0) {
            // What is on the disk need not stay in memory: a long recording does not crowd out
            // the rest of the studio's pages.
            ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
        }
        if (error == 0 && !folder_synced && folder_fd_ >= 0) {
            // The file is new or emptied: its name must survive as well as its data.
            folder_synced = true;
            if (::fsync(folder_fd_) != 0 && errno != EINVAL && errno != EROFS) {
                error = errno;
            }
        }
        lock.lock();
        synced_ = target;
        ++syncs_;
        if (error != 0 && failure_ == 0) {
            failure_ = error;
        }
    }
}

int FileOutput::finish() {
    if (fd_ < 0) {
        return failure();
    }
    if (io_ != nullptr) {
        avio_flush(io_);
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wanted_.notify_one();
    if (syncer_.joinable()) {
        syncer_.join();
    }
    if (::close(fd_) != 0) {
        note_failure(errno);
    }
    fd_ = -1;
    if (folder_fd_ >= 0) {
        ::close(folder_fd_);
        folder_fd_ = -1;
    }
    return failure();
}

}  // namespace tandra::output

#pragma once
// A recording file as the muxer writes it: FFmpeg's output buffer over a file descriptor of the
// sink's own, whose every flushed write is handed at once to the system, and a thread
// ("tandra-out-sync") that makes what was written durable (fdatasync, and the folder once, so
// the new name survives too) without holding up the writing, and then lets the system drop the
// written pages from memory.

#include <cstdint>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>

#include "base/thread.h"

struct AVIOContext;

namespace tandra::output {

class FileOutput {
  public:
    // Creates or empties the file; the error is the system's error number.
    static std::expected<std::unique_ptr<FileOutput>, int> open(const std::filesystem::path& path);
    ~FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    AVIOContext* io() const { return io_; }
    // The first error of writing or of making the file durable, as a system error number; 0.
    int failure() const;
    // Flushes FFmpeg's buffer, waits for the last of it to be durable and closes the file; the
    // first error met, as a system error number, or 0.
    int finish();
    // How many times the sync thread has made the file durable.
    uint64_t syncs() const;

    // FFmpeg's output callbacks: the whole of `data` to the file, or FFmpeg's error code.
    int write_all(const uint8_t* data, int size);
    int64_t seek(int64_t offset, int whence);

  private:
    FileOutput() = default;
    void sync_loop();
    void note_failure(int error);

    std::filesystem::path path_;
    int fd_ = -1;
    int folder_fd_ = -1;
    AVIOContext* io_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable wanted_;
    uint64_t writes_ = 0;   // writes handed to the system
    uint64_t synced_ = 0;   // writes known durable
    uint64_t syncs_ = 0;
    bool stopping_ = false;
    int failure_ = 0;
    NamedThread syncer_;
};

}  // namespace tandra::output

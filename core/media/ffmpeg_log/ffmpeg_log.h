#pragma once
// FFmpeg's log passes through one hook of the process's (installed on first use): it collects the
// lines logged for one format context while a capture runs, keeps a thread's error lines while
// it asks for them, and gives every other line to FFmpeg's own log.

#include <mutex>
#include <string>

struct AVFormatContext;

namespace tandra {

// A capture in progress: it holds the process's capture lock, so captures of several threads
// run one after another.
class FfmpegLogCapture {
  public:
    FfmpegLogCapture(FfmpegLogCapture&&) = default;
    FfmpegLogCapture& operator=(FfmpegLogCapture&&) = default;
    ~FfmpegLogCapture();

  private:
    friend FfmpegLogCapture ffmpeg_log_capture_begin(const AVFormatContext& context);
    friend std::string ffmpeg_log_capture_end(FfmpegLogCapture capture);
    explicit FfmpegLogCapture(std::unique_lock<std::mutex> hold) : hold_(std::move(hold)) {}

    std::unique_lock<std::mutex> hold_;
};

// Waits for the capture lock, empties the capture's text and collects from now on the lines
// logged for `context` (at FFmpeg's information level or more urgent), instead of printing them.
FfmpegLogCapture ffmpeg_log_capture_begin(const AVFormatContext& context);

// Stops collecting, releases the lock and gives the collected text: the lines as FFmpeg formats
// them, each ending in a line break.
std::string ffmpeg_log_capture_end(FfmpegLogCapture capture);

// While it lives, the error lines of the thread that made it (of any context) are kept rather
// than printed; `last` is the last one, without its line break.
class KeptFfmpegErrors {
  public:
    KeptFfmpegErrors();
    ~KeptFfmpegErrors();
    KeptFfmpegErrors(const KeptFfmpegErrors&) = delete;
    KeptFfmpegErrors& operator=(const KeptFfmpegErrors&) = delete;

    const std::string& last() const { return last_; }

  private:
    std::string last_;
    std::string* outer_;
};

}  // namespace tandra

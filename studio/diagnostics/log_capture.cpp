#include "diagnostics/log_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QTime>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "diagnostics/log_redact.h"

namespace tandra::logcapture {
namespace {

constexpr std::size_t kReadBlock = 65536;
constexpr int kStopWaits = 40;
constexpr auto kStopWait = std::chrono::milliseconds(25);

struct CapturedLine {
    QByteArray stamp;
    QByteArray text;
    bool marker = false;  // a switch to the next requested file stands here in the stream
};

struct RotationRequest {
    std::FILE* file = nullptr;
    QByteArray closingLine;
    QList<QByteArray> openingLines;
};

// A bounded queue of lines: beyond its byte bound the oldest lines go (never the newest), and
// the consumer learns how many.
class LineQueue {
  public:
    explicit LineQueue(std::size_t bound) : bound_(bound) {}

    void push(CapturedLine line) {
        {
            std::lock_guard lock(mutex_);
            bytes_ += sizeOf(line);
            lines_.push_back(std::move(line));
            // The oldest ordinary line goes; never a marker, never the newest line.
            while (bytes_ > bound_ && lines_.size() >= 2) {
                const auto oldest = std::find_if(lines_.begin(), lines_.end(),
                                                 [](const CapturedLine& l) { return !l.marker; });
                if (oldest == lines_.end() || oldest == std::prev(lines_.end())) {
                    break;
                }
                bytes_ -= sizeOf(*oldest);
                lines_.erase(oldest);
                ++dropped_;
            }
        }
        wake_.notify_one();
    }

    // Waits for lines or the close; false once closed and empty.
    bool takeAll(std::vector<CapturedLine>& out, std::uint64_t& dropped) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !lines_.empty() || closed_; });
        out.assign(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
        lines_.clear();
        bytes_ = 0;
        dropped = dropped_;
        dropped_ = 0;
        return !(out.empty() && closed_);
    }

    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        wake_.notify_all();
    }

  private:
    static std::size_t sizeOf(const CapturedLine& line) {
        return static_cast<std::size_t>(line.stamp.size() + line.text.size());
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<CapturedLine> lines_;
    std::size_t bytes_ = 0;
    std::size_t bound_;
    std::uint64_t dropped_ = 0;
    bool closed_ = false;
};

// One capture's state; its detached threads hold it, so it outlives every other object.
struct CaptureState {
    int readFd = -1;
    int echoFd = -1;
    int savedOut = -1;
    int savedErr = -1;
    std::FILE* file = nullptr;
    std::mutex fileLock;
    LineQueue logQueue{kLogQueueBytes};
    LineQueue echoQueue{kEchoQueueBytes};
    std::atomic<bool> writerFinished{false};
    std::atomic<bool> echoFinished{true};  // false while an echo thread runs
    std::mutex requestLock;
    std::deque<RotationRequest> requests;
    QByteArray marker;  // ends with a line feed
    std::mutex counterLock;
    std::condition_variable counterWake;
    std::uint64_t rotationsRequested = 0;
    std::uint64_t rotationsDone = 0;
};

// A line no program prints by chance: record separators around a random token.
QByteArray makeMarker() {
    std::random_device random;
    char token[33];
    std::snprintf(token, sizeof token, "%08x%08x%08x%08x", random(), random(), random(), random());
    return QByteArray("\x1e[tandra-log-rotate ") + token + "]\x1e\n";
}

std::atomic<bool> running{false};
std::mutex currentMutex;
std::shared_ptr<CaptureState> current;

std::shared_ptr<CaptureState> currentState() {
    std::lock_guard lock(currentMutex);
    return current;
}

QByteArray redacted(const QByteArray& text) {
    return logredact::redact(QString::fromUtf8(text)).toUtf8();
}

// Caller holds the file lock.
void writeLine(CaptureState& state, const QByteArray& stamp, const QByteArray& text) {
    if (state.file == nullptr) {
        return;
    }
    const QByteArray line = stamp + ": " + redacted(text) + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), state.file);
}

void readLoop(const std::shared_ptr<CaptureState>& state) {
    const qsizetype markerLength = state->marker.size() - 1;  // without its line feed
    QByteArray pending;
    std::vector<char> buffer(kReadBlock);
    for (;;) {
        const ssize_t got = ::read(state->readFd, buffer.data(), buffer.size());
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (!pending.isEmpty()) {
                state->logQueue.push({timestamp(), pending});
            }
            ::close(state->readFd);
            state->logQueue.close();
            return;
        }
        pending.append(buffer.data(), got);
        // Every line this read completes carries its stamp, also the part that came earlier.
        const QByteArray stamp = timestamp();
        qsizetype begin = 0;
        qsizetype from = 0;
        for (qsizetype end = pending.indexOf('\n', from); end >= 0;
             end = pending.indexOf('\n', from)) {
            const qsizetype markerAt = end - markerLength;
            if (markerAt >= begin &&
                std::memcmp(pending.constData() + markerAt, state->marker.constData(),
                            static_cast<std::size_t>(markerLength)) == 0) {
                // Bytes in front of the marker stay and begin the next line, in the new file.
                state->logQueue.push({stamp, {}, true});
                pending.remove(markerAt, markerLength + 1);
                from = markerAt;
                continue;
            }
            qsizetype length = end - begin;
            if (length > 0 && pending.at(end - 1) == '\r') {
                --length;
            }
            state->logQueue.push({stamp, pending.mid(begin, length)});
            begin = end + 1;
            from = begin;
        }
        pending.remove(0, begin);
        // A long run without a line feed is cut, keeping what may be the start of a marker.
        if (static_cast<std::size_t>(pending.size()) > kReadBlock) {
            const qsizetype cut = pending.size() - markerLength;
            state->logQueue.push({stamp, pending.left(cut)});
            pending.remove(0, cut);
        }
    }
}

void writeLoop(const std::shared_ptr<CaptureState>& state) {
    std::vector<CapturedLine> batch;
    std::uint64_t dropped = 0;
    while (state->logQueue.takeAll(batch, dropped)) {
        std::uint64_t rotations = 0;
        QList<QByteArray> rotationLines;
        {
            std::lock_guard lock(state->fileLock);
            if (dropped > 0) {
                writeLine(*state, timestamp(),
                          QByteArray("[log] ") + QByteArray::number(dropped) +
                              " lines dropped: the log fell behind");
            }
            for (const CapturedLine& line : batch) {
                if (!line.marker) {
                    writeLine(*state, line.stamp, line.text);
                    continue;
                }
                RotationRequest request;
                {
                    std::lock_guard requestLock(state->requestLock);
                    if (state->requests.empty()) {
                        continue;  // nobody asked for this switch
                    }
                    request = std::move(state->requests.front());
                    state->requests.pop_front();
                }
                const QByteArray stamp = timestamp();
                writeLine(*state, stamp, request.closingLine);
                if (state->file != nullptr) {
                    std::fflush(state->file);
                    std::fclose(state->file);
                }
                state->file = request.file;
                for (const QByteArray& opening : request.openingLines) {
                    writeLine(*state, stamp, opening);
                }
                ++rotations;
                rotationLines << request.closingLine << request.openingLines;
            }
            if (state->file != nullptr) {
                std::fflush(state->file);
            }
        }
        if (rotations > 0) {
            {
                std::lock_guard lock(state->counterLock);
                state->rotationsDone += rotations;
            }
            state->counterWake.notify_all();
        }
        if (state->echoFd >= 0) {
            for (const CapturedLine& line : batch) {
                if (!line.marker) {
                    state->echoQueue.push({{}, redacted(line.text)});
                }
            }
            for (const QByteArray& line : rotationLines) {
                state->echoQueue.push({{}, redacted(line)});
            }
        }
    }
    state->writerFinished = true;
    state->echoQueue.close();
}

void echoLoop(const std::shared_ptr<CaptureState>& state) {
    std::vector<CapturedLine> batch;
    std::uint64_t dropped = 0;
    while (state->echoQueue.takeAll(batch, dropped)) {
        QByteArray joined;
        for (const CapturedLine& line : batch) {
            joined += line.text + '\n';
        }
        for (qsizetype at = 0; at < joined.size();) {
            const auto chunk = std::min<std::size_t>(kReadBlock, joined.size() - at);
            const ssize_t wrote = ::write(state->echoFd, joined.constData() + at, chunk);
            if (wrote <= 0) {
                break;
            }
            at += wrote;
        }
    }
    ::close(state->echoFd);
    state->echoFinished = true;
}

// A descriptor that leads nowhere (a closed standard stream) is pointed at the null device, so
// the redirection below has something to save and give back.
void ensureOpen(int fd) {
    if (::fcntl(fd, F_GETFD) != -1) {
        return;
    }
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
}

}  // namespace

QByteArray timestamp() {
    const QTime now = QTime::currentTime();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", now.hour(), now.minute(), now.second(),
                  now.msec());
    return QByteArray(text);
}

bool isRunning() {
    return running;
}

bool start(std::FILE* logFile) {
    if (running || logFile == nullptr) {
        return false;
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return false;
    }
    ::fcntl(pipeEnds[1], F_SETPIPE_SZ, 1024 * 1024);  // as much as the system grants
    std::fflush(stdout);
    std::fflush(stderr);
    auto state = std::make_shared<CaptureState>();
    // Only a standard error that leads somewhere (a terminal, a pipe, a file) gets the echo.
    state->echoFd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    ensureOpen(STDOUT_FILENO);
    ensureOpen(STDERR_FILENO);
    state->file = logFile;
    state->marker = makeMarker();
    state->savedOut = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    state->savedErr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // Only descriptors 1 and 2 hold the write end, so the reader meets its end once they let go.
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[1]);
    std::setvbuf(stdout, nullptr, _IOLBF, 4096);
    state->readFd = pipeEnds[0];
    {
        std::lock_guard lock(currentMutex);
        current = state;
    }
    running = true;
    // Detached on purpose: they share only `state`, touch no Qt object, and end when the pipe's
    // write end is gone (stop() waits a bound for the writer; a child holding the pipe keeps them).
    std::thread([state] { readLoop(state); }).detach();
    std::thread([state] { writeLoop(state); }).detach();
    if (state->echoFd >= 0) {
        state->echoFinished = false;
        std::thread([state] { echoLoop(state); }).detach();
    }
    return true;
}

void stop() {
    if (!running.exchange(false)) {
        return;
    }
    const std::shared_ptr<CaptureState> state = currentState();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(state->savedOut, STDOUT_FILENO);
    ::dup2(state->savedErr, STDERR_FILENO);
    ::close(state->savedOut);
    ::close(state->savedErr);
    // The echo too: a process that ends right after would cut its last lines off the terminal.
    for (int i = 0; i < kStopWaits && !(state->writerFinished && state->echoFinished); ++i) {
        std::this_thread::sleep_for(kStopWait);
    }
    std::lock_guard lock(state->fileLock);
    if (state->file == nullptr) {
        return;
    }
    std::fflush(state->file);
    // A child process that still holds the pipe keeps the writer going: the files stay open.
    if (state->writerFinished) {
        std::fclose(state->file);
        state->file = nullptr;
        std::lock_guard requestLock(state->requestLock);
        for (const RotationRequest& request : state->requests) {
            std::fclose(request.file);
        }
        state->requests.clear();
    }
}

bool rotate(std::FILE* newFile, const QByteArray& closingLine,
            const QList<QByteArray>& openingLines) {
    if (newFile == nullptr) {
        return false;
    }
    const std::shared_ptr<CaptureState> state = currentState();
    if (!running || state == nullptr) {
        std::fclose(newFile);
        return false;
    }
    {
        std::lock_guard lock(state->requestLock);
        state->requests.push_back({newFile, closingLine, openingLines});
    }
    {
        std::lock_guard lock(state->counterLock);
        ++state->rotationsRequested;
    }
    // Everything written before this call is in the pipe ahead of the marker.
    std::fflush(stdout);
    std::fflush(stderr);
    const ssize_t wrote = ::write(STDERR_FILENO, state->marker.constData(),
                                  static_cast<std::size_t>(state->marker.size()));
    if (wrote == state->marker.size()) {
        return true;
    }
    {
        std::lock_guard lock(state->requestLock);
        if (!state->requests.empty() && state->requests.back().file == newFile) {
            state->requests.pop_back();
            std::fclose(newFile);
        }
    }
    {
        std::lock_guard lock(state->counterLock);
        --state->rotationsRequested;
    }
    return false;
}

bool waitForRotation(int milliseconds) {
    const std::shared_ptr<CaptureState> state = currentState();
    if (state == nullptr) {
        return true;
    }
    std::unique_lock lock(state->counterLock);
    const std::uint64_t target = state->rotationsRequested;
    return state->counterWake.wait_for(lock, std::chrono::milliseconds(std::max(milliseconds, 0)),
                                       [&] { return state->rotationsDone >= target; });
}

void writeDirect(const QString& text) {
    const std::shared_ptr<CaptureState> state = currentState();
    if (!running || state == nullptr) {
        const QByteArray line = logredact::redact(text).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        return;
    }
    const QByteArray stamp = timestamp();
    std::lock_guard lock(state->fileLock);
    for (const QString& part : text.split(QLatin1Char('\n'))) {
        writeLine(*state, stamp, part.toUtf8());
    }
    if (state->file != nullptr) {
        std::fflush(state->file);
    }
}

}  // namespace tandra::logcapture

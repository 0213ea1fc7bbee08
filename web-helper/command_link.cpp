#include "command_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <mutex>
#include <thread>

namespace tandra::web_helper {

void start_command_reader(std::function<void(CommandLine)> deliver, std::function<void()> ended) {
    std::thread([deliver = std::move(deliver), ended = std::move(ended)] {
        std::string pending;
        std::deque<int> descriptors;
        std::vector<char> buffer(64 * 1024);
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
        for (;;) {
            iovec part{buffer.data(), buffer.size()};
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
            ssize_t got = ::recvmsg(STDIN_FILENO, &message, MSG_CMSG_CLOEXEC);
            if (got < 0 && errno == ENOTSOCK) {
                // Standard input given as a plain pipe: lines without descriptors.
                got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
                message.msg_controllen = 0;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
                 header = CMSG_NXTHDR(&message, header)) {
                if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
                    const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                    const auto* fds = reinterpret_cast<const int*>(CMSG_DATA(header));
                    for (size_t i = 0; i < count; ++i) {
                        descriptors.push_back(fds[i]);
                    }
                }
            }
            pending.append(buffer.data(), static_cast<size_t>(got));
            size_t end = 0;
            while ((end = pending.find('\n')) != std::string::npos) {
                CommandLine line;
                line.text = pending.substr(0, end);
                pending.erase(0, end + 1);
                // The descriptors ride with the open line (or single-page mode's handle line)
                // that names them, sent in one message: every one received by the end of that
                // line is the line's.
                if (line.text.starts_with("open ") || line.text.starts_with("handles ")) {
                    line.descriptors.assign(descriptors.begin(), descriptors.end());
                    descriptors.clear();
                }
                deliver(std::move(line));
            }
        }
        for (const int fd : descriptors) {
            ::close(fd);
        }
        ended();
    }).detach();
}

namespace {
std::mutex output_lock;
std::atomic<bool> unprefixed{false};

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return;  // the studio is gone: nothing to tell
        }
        text.remove_prefix(static_cast<size_t>(wrote));
    }
}
}  // namespace

void write_line(std::string_view line) {
    std::string whole(line);
    whole.push_back('\n');
    const std::lock_guard hold(output_lock);
    write_all(STDOUT_FILENO, whole);
}

void write_page_events_unprefixed() {
    unprefixed.store(true);
}

void write_page_event(uint64_t page, std::string_view object) {
    if (unprefixed.load()) {
        write_line(object);
        return;
    }
    write_line("@" + std::to_string(page) + " " + std::string(object));
}

void diagnostic(std::string_view message) {
    std::string line = "tandra-web-helper: ";
    line.append(message.substr(0, 1023));
    line.push_back('\n');
    write_all(STDERR_FILENO, line);
}

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at <= line.size()) {
        const size_t blank = line.find(' ', at);
        const size_t end = blank == std::string_view::npos ? line.size() : blank;
        if (end > at) {
            words.push_back(line.substr(at, end - at));
        }
        if (blank == std::string_view::npos) {
            break;
        }
        at = blank + 1;
    }
    return words;
}

int64_t decimal(std::string_view word) {
    bool negative = false;
    size_t at = 0;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        at = 1;
    }
    int64_t value = 0;
    for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at) {
        if (value > (INT64_MAX - 9) / 10) {
            break;
        }
        value = value * 10 + (word[at] - '0');
    }
    return negative ? -value : value;
}

}  // namespace tandra::web_helper

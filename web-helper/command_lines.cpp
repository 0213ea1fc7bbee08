#include "command_lines.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace tandra::web_helper {

void LineAssembler::add(std::string_view bytes, std::vector<int> descriptors) {
    pending_.append(bytes);
    if (descriptors.empty()) {
        return;
    }
    // A read with descriptors and no bytes can't happen on a stream socket; kept for the line
    // that is being read all the same.
    const uint64_t end = pending_start_ + pending_.size();
    batches_.push_back({end == 0 ? 0 : end - 1, std::move(descriptors)});
}

std::optional<CommandLine> LineAssembler::next() {
    const size_t feed = pending_.find('\n');
    if (feed == std::string::npos) {
        return std::nullopt;
    }
    CommandLine line;
    line.text = pending_.substr(0, feed);
    if (line.text.ends_with('\r')) {
        line.text.pop_back();
    }
    const uint64_t last = pending_start_ + feed;  // the line feed's place in the stream
    while (!batches_.empty() && batches_.front().at <= last) {
        auto& taken = batches_.front().descriptors;
        line.descriptors.insert(line.descriptors.end(), taken.begin(), taken.end());
        batches_.pop_front();
    }
    pending_.erase(0, feed + 1);
    pending_start_ = last + 1;
    return line;
}

std::vector<int> LineAssembler::take_unclaimed() {
    std::vector<int> left;
    for (auto& batch : batches_) {
        left.insert(left.end(), batch.descriptors.begin(), batch.descriptors.end());
    }
    batches_.clear();
    return left;
}

bool read_command_link(int fd, LineAssembler& lines) {
    static thread_local std::vector<char> buffer(64 * 1024);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
    for (;;) {
        iovec part{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        ssize_t got = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == ENOTSOCK) {
            got = ::read(fd, buffer.data(), buffer.size());
            message.msg_controllen = 0;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        std::vector<int> descriptors;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
                const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                const auto* fds = reinterpret_cast<const int*>(CMSG_DATA(header));
                descriptors.insert(descriptors.end(), fds, fds + count);
            }
        }
        lines.add(std::string_view(buffer.data(), static_cast<size_t>(got)), std::move(descriptors));
        return true;
    }
}

int64_t decimal(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (value > (INT64_MAX - 9) / 10) {
            break;
        }
        value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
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

PoolLine read_pool_line(std::string_view line) {
    if (line == "quit") {
        return QuitLine{};
    }
    if (line.size() > 4 && line.starts_with("open ")) {
        const std::string_view rest = line.substr(5);
        const size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) {
            return IgnoredLine{};  // "open " alone, or no handle list after the number
        }
        OpenLine open;
        open.page = decimal(rest.substr(0, blank));
        const std::string_view after = rest.substr(blank + 1);
        const size_t args = after.find(" args=");
        open.handles = after.substr(0, args);
        if (args != std::string_view::npos) {
            open.switches = after.substr(args + 6);
        }
        return open;
    }
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return IgnoredLine{};
    }
    const int64_t page = decimal(line.substr(0, blank));
    // A negative page stands for all of them: the line quits, whatever it says.
    if (page < 0) {
        return QuitLine{};
    }
    return PageLine{page, line.substr(blank + 1)};
}

std::optional<HandleItems> read_handle_items(std::string_view list) {
    if (list.size() <= 8 || !list.starts_with("handles ")) {
        return std::nullopt;
    }
    HandleItems items;
    for (const std::string_view item : split_words(list.substr(8))) {
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = item.substr(0, equals);
        const std::string_view value = item.substr(equals + 1);
        if (key == "shm") {
            items.shm = value.empty() ? -1 : decimal(value);
        } else if (key == "wake") {
            items.wake = value.empty() ? -1 : decimal(value);
        } else if (key == "tex") {
            items.textures = std::max(items.textures, 0) + 1 +
                             static_cast<int>(std::count(value.begin(), value.end(), ','));
        }
    }
    if (items.shm < 0) {
        return std::nullopt;
    }
    return items;
}

GpuMode read_gpu_mode(const std::vector<std::string_view>& arguments) {
    for (const std::string_view argument : arguments) {
        if (argument.starts_with("--gpu=")) {
            const std::string_view mode = argument.substr(6);
            return mode == "software" ? GpuMode::software : mode == "off" ? GpuMode::off : GpuMode::hardware;
        }
    }
    return GpuMode::hardware;
}

int64_t gc_period_seconds(const std::optional<std::string>& value) {
    if (!value || value->empty()) {
        return 60;
    }
    return std::max<int64_t>(decimal(*value), 0);
}

std::optional<int> debug_port(const std::optional<std::string>& value) {
    if (!value || value->empty()) {
        return std::nullopt;
    }
    const int64_t port = decimal(*value);
    if (port < 1024 || port > 65535) {
        return std::nullopt;
    }
    return static_cast<int>(port);
}

std::vector<std::string> engine_switches(GpuMode gpu, const Environment& environment) {
    std::vector<std::string> switches;
    switch (gpu) {
        case GpuMode::hardware:
            // The GPU's work runs in the helper's own process unless a process of its own is
            // asked for.
            if (!environment("TANDRA_WEB_GPU_PROCESS")) {
                switches.emplace_back("--in-process-gpu");
            }
            break;
        case GpuMode::software:
            switches.emplace_back("--disable-gpu-compositing");
            break;
        case GpuMode::off:
            switches.emplace_back("--disable-gpu");
            switches.emplace_back("--disable-gpu-compositing");
            break;
    }
    // Pages play without a gesture, and take input as soon as they have loaded: without
    // Chromium's paint holding, which keeps a page's first clicks from it for a while.
    switches.emplace_back("--autoplay-policy=no-user-gesture-required");
    switches.emplace_back("--disable-features=PaintHolding");
    if (const auto port = debug_port(environment("TANDRA_WEB_DEBUG_PORT"))) {
        switches.push_back("--remote-debugging-port=" + std::to_string(*port));
    }
    // The helper collects a page's garbage through a function the engine gives each script
    // world of the page.
    if (gc_period_seconds(environment("TANDRA_WEB_GC_SECONDS")) > 0) {
        switches.push_back(std::string("--js-flags=--expose-gc-as=") + gc_function);
    }
    const std::string more = environment("TANDRA_WEB_CHROMIUM_SWITCHES").value_or("");
    size_t at = 0;
    while (at <= more.size()) {
        const size_t blank = std::min(more.find(' ', at), more.size());
        std::string_view piece = std::string_view(more).substr(at, blank - at);
        at = blank + 1;
        if (piece.size() >= 2 && piece.starts_with("--")) {
            piece.remove_prefix(2);
        }
        if (!piece.empty()) {
            switches.push_back("--" + std::string(piece));
        }
    }
    return switches;
}

}  // namespace tandra::web_helper

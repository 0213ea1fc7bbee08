#include "plugin/link/connection.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <fmt/format.h>

namespace tandra::plugin::link {

std::unique_ptr<HostConnection> HostConnection::start(UniqueFd socket, LinkOptions options,
                                                      LinkHandlers handlers) {
    return std::unique_ptr<HostConnection>(
        new HostConnection(std::move(socket), options, std::move(handlers)));
}

HostConnection::HostConnection(UniqueFd socket, LinkOptions options, LinkHandlers handlers)
    : socket_(std::move(socket)), options_(options), handlers_(std::move(handlers)) {
    if (options_.expected_pid != 0) {
        const int on = 1;
        ::setsockopt(socket_.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof(on));
    }
    ChannelEnds<Item> ends = make_channel<Item>(outgoing_queue_size);
    queue_ = std::move(ends.sender);
    writer_ = NamedThread("tandra-plugin-writer",
                          [this](Receiver<Item> queue) { run_writer(std::move(queue)); },
                          std::move(ends.receiver));
    reader_ = NamedThread("tandra-plugin-reader", [this] { run_reader(); });
}

HostConnection::~HostConnection() {
    close();
}

bool HostConnection::send(protocol::PluginMessage message, std::span<const int> descriptors) {
    Outgoing outgoing{std::move(message), {}};
    for (int fd : descriptors) {
        UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (!copy) {
            dropped_.fetch_add(1);
            return false;
        }
        outgoing.descriptors.push_back(std::move(copy));
    }
    if (ended_.load() || !queue_.try_send(Item(std::move(outgoing)))) {
        dropped_.fetch_add(1);
        return false;
    }
    return true;
}

bool HostConnection::send_close() {
    return !ended_.load() && queue_.try_send(Item(CloseMarker{})).has_value();
}

void HostConnection::close() {
    if (socket_) {
        ::shutdown(socket_.get(), SHUT_RDWR);
    }
    queue_.close();
    if (writer_.joinable()) {
        writer_.join();
    }
    if (reader_.joinable()) {
        reader_.join();
    }
    end(LinkError{LinkErrorKind::UnexpectedEnd, closed_text});
}

std::optional<LinkError> HostConnection::end_reason() const {
    std::lock_guard lock(reason_mutex_);
    return reason_;
}

void HostConnection::end(LinkError reason) {
    {
        std::lock_guard lock(reason_mutex_);
        if (reason_) {
            return;
        }
        reason_ = reason;
    }
    ended_.store(true);
    // Whatever is blocked on the socket, on either thread, ends too.
    ::shutdown(socket_.get(), SHUT_RDWR);
    if (handlers_.ended) {
        handlers_.ended(reason);
    }
}

void HostConnection::run_writer(Receiver<Item> queue) {
    while (true) {
        auto item = queue.recv();
        if (!item || std::holds_alternative<CloseMarker>(*item)) {
            break;
        }
        Outgoing& outgoing = std::get<Outgoing>(*item);
        std::vector<int> descriptors;
        for (const UniqueFd& fd : outgoing.descriptors) {
            descriptors.push_back(fd.get());
        }
        auto written = write_message(socket_.get(), outgoing.message, descriptors,
                                     options_.stall_limit);
        if (!written) {
            end(written.error());
            break;
        }
    }
    // What is still queued is dropped; later sends fail at once.
    queue.close();
}

void HostConnection::run_reader() {
    while (true) {
        auto received = read_message(socket_.get());
        if (!received) {
            end(received.error());
            return;
        }
        if (options_.expected_pid != 0 && received->sender != options_.expected_pid) {
            end(LinkError{LinkErrorKind::PermissionDenied,
                          fmt::format("a process that isn't the plugin host (pid {}) connected",
                                      received->sender)});
            return;
        }
        if (!options_.keep_descriptors) {
            received->descriptors.clear();
        }
        if (handlers_.message && !handlers_.message(*received)) {
            end(LinkError{LinkErrorKind::Other, "the connection was ended"});
            return;
        }
    }
}

HandshakeWatchdog::HandshakeWatchdog(HostConnection& connection, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    thread_ = std::thread([this, &connection, deadline] {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_until(lock, deadline, [this] { return done_; })) {
            connection.cut(LinkError{LinkErrorKind::TimedOut, no_answer_text});
        }
    });
}

HandshakeWatchdog::~HandshakeWatchdog() {
    done();
    thread_.join();
}

void HandshakeWatchdog::done() {
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

}  // namespace tandra::plugin::link

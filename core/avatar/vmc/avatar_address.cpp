#include "avatar/vmc/avatar_address.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>
#include <system_error>
#include <thread>

#include "base/thread.h"

namespace tandra::avatar {

namespace {

std::optional<SocketAddress> literal_address(const std::string& text, uint16_t port) {
    SocketAddress out;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out.storage);
    if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        out.length = sizeof(sockaddr_in);
        return out;
    }
    out = SocketAddress{};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
    if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        out.length = sizeof(sockaddr_in6);
        return out;
    }
    return std::nullopt;
}

bool is_localhost(const std::string& host) {
    if (host.size() != 9) {
        return false;
    }
    for (size_t i = 0; i < 9; ++i) {
        const char c = host[i] >= 'A' && host[i] <= 'Z' ? static_cast<char>(host[i] + 32) : host[i];
        if (c != "localhost"[i]) {
            return false;
        }
    }
    return true;
}

// The system's answer: its first IPv4 address, else its first address.
LookupAnswer resolve(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int failed = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (failed != 0) {
        return std::string(::gai_strerror(failed));
    }
    const addrinfo* chosen = nullptr;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            chosen = a;
            break;
        }
    }
    if (!chosen) {
        chosen = found;
    }
    LookupAnswer answer = std::string("no address");
    if (chosen && chosen->ai_addrlen <= sizeof(sockaddr_storage)) {
        SocketAddress address;
        std::memcpy(&address.storage, chosen->ai_addr, chosen->ai_addrlen);
        address.length = chosen->ai_addrlen;
        answer = address;
    }
    ::freeaddrinfo(found);
    return answer;
}

}  // namespace

struct AddressResolver::Shared {
    struct Job {
        std::string host;
        uint16_t port;
        std::shared_ptr<LookupSlot> slot;
    };
    std::mutex lock;  // "resolve queue"
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool stopping = false;
    bool started = false;
    bool ended = false;
    std::thread thread;

    void run() {
        std::unique_lock guard(lock);
        while (true) {
            changed.wait(guard, [&] { return stopping || !jobs.empty(); });
            if (stopping) {
                break;
            }
            Job job = std::move(jobs.front());
            jobs.pop_front();
            guard.unlock();
            LookupAnswer answer;
            try {
                answer = resolve(job.host, job.port);
            } catch (const std::exception& e) {
                answer = std::string(e.what());
            }
            *job.slot->answer.lenient() = std::move(answer);
            guard.lock();
        }
        ended = true;
        changed.notify_all();
    }
};

AddressResolver::AddressResolver(std::chrono::milliseconds stop_bound)
    : shared_(std::make_shared<Shared>()), stop_bound_(stop_bound) {}

AddressResolver::~AddressResolver() {
    std::unique_lock guard(shared_->lock);
    shared_->stopping = true;
    shared_->jobs.clear();
    shared_->changed.notify_all();
    if (!shared_->started) {
        return;
    }
    const bool ended =
        shared_->changed.wait_for(guard, stop_bound_, [&] { return shared_->ended; });
    std::thread thread = std::move(shared_->thread);
    guard.unlock();
    if (ended) {
        thread.join();
    } else {
        // The system's resolver is still answering; the thread owns a share of the queue and
        // ends when its answer comes.
        thread.detach();
    }
}

bool AddressResolver::look_up(std::string host, uint16_t port, std::shared_ptr<LookupSlot> slot) {
    std::lock_guard guard(shared_->lock);
    if (!shared_->started) {
        try {
            shared_->thread = std::thread([shared = shared_] {
                set_current_thread_name("tandra-lipsync-resolve");
                shared->run();
            });
        } catch (const std::system_error&) {
            return false;
        }
        shared_->started = true;
    }
    shared_->jobs.push_back({std::move(host), port, std::move(slot)});
    shared_->changed.notify_all();
    return true;
}

AddressState start_address_lookup(AddressResolver& resolver, const std::string& host,
                                  uint16_t port) {
    std::string t = host;
    while (!t.empty() && (t.front() == '[' || t.front() == ']')) {
        t.erase(t.begin());
    }
    while (!t.empty() && (t.back() == '[' || t.back() == ']')) {
        t.pop_back();
    }
    if (std::optional<SocketAddress> literal = literal_address(t, port)) {
        return AddressReady{*literal};
    }
    if (is_localhost(host)) {
        return AddressReady{*literal_address("127.0.0.1", port)};
    }
    auto slot = std::make_shared<LookupSlot>();
    // Without a thread the state stays looking until the host or port changes.
    (void)resolver.look_up(host, port, slot);
    return AddressLooking{std::move(slot)};
}

std::optional<SocketAddress> poll_address(AddressState& state, AddressResolver& resolver,
                                          const std::string& host, uint16_t port,
                                          std::chrono::steady_clock::time_point now) {
    if (auto* looking = std::get_if<AddressLooking>(&state)) {
        LookupAnswer answer = std::exchange(*looking->slot->answer.strict(), std::monostate{});
        if (auto* address = std::get_if<SocketAddress>(&answer)) {
            state = AddressReady{*address};
        } else if (auto* text = std::get_if<std::string>(&answer)) {
            state = AddressFailed{std::move(*text), now};
        }
    }
    if (auto* failed = std::get_if<AddressFailed>(&state); failed && now - failed->at >= lookup_retry) {
        state = start_address_lookup(resolver, host, port);
    }
    if (auto* ready = std::get_if<AddressReady>(&state)) {
        return ready->address;
    }
    return std::nullopt;
}

}  // namespace tandra::avatar

#include "render/sources/ndi_send/ndi_discovery.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <system_error>
#include <thread>

#include "answers/ndi_sender_entries.h"
#include "base/ascii.h"
#include "base/thread.h"
#include "base/unicode.h"

namespace tandra::render {

namespace {

constexpr uint32_t find_wait_ms = 1000;

// A runtime's text as UTF-8, every ill-formed sequence written as U+FFFD; null is empty.
std::string lossy_text(const char* text) {
    if (text == nullptr) {
        return {};
    }
    const std::string_view raw(text);
    if (is_valid_utf8(raw)) {
        return std::string(raw);
    }
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(raw, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

}  // namespace

// The thread's share: the list and whether the first came, its stop flag and its end.
struct NdiDiscovery::Watch {
    std::mutex lock;  // "senders"
    std::condition_variable changed;
    std::vector<NdiSource> senders;
    bool ready = false;
    bool stopping = false;
    bool ended = false;
    std::thread thread;
};

NdiDiscovery::NdiDiscovery(std::shared_ptr<const NdiRuntime> runtime)
    : runtime_(std::move(runtime)) {}

NdiDiscovery::~NdiDiscovery() {
    (void)stop(std::chrono::seconds(5));
}

bool NdiDiscovery::running() const {
    std::lock_guard held(lock_);
    return watch_ != nullptr;
}

std::expected<std::vector<NdiSource>, std::string> NdiDiscovery::current_sources(
    std::chrono::milliseconds wait) {
    std::shared_ptr<Watch> watch;
    {
        std::lock_guard held(lock_);
        if (refused_) {
            return std::unexpected(*refused_);
        }
        if (!watch_) {
            ndi_abi::FindCreate create;
            create.show_local_sources = true;
            create.groups = nullptr;
            create.extra_ips = nullptr;
            ndi_abi::FindInstance finder = runtime_->find_create_v2(&create);
            if (finder == nullptr) {
                refused_ = std::string(ndi_finder_refused_text);
                return std::unexpected(*refused_);
            }
            auto started = std::make_shared<Watch>();
            try {
                started->thread = std::thread([started, runtime = runtime_, finder] {
                    set_current_thread_name(os_thread_name(ndi_find_thread));
                    Watch& w = *started;
                    for (;;) {
                        {
                            std::lock_guard held(w.lock);
                            if (w.stopping) {
                                break;
                            }
                        }
                        (void)runtime->find_wait_for_sources(finder, find_wait_ms);
                        uint32_t count = 0;
                        const ndi_abi::Source* found =
                            runtime->find_get_current_sources(finder, &count);
                        std::vector<NdiSource> senders;
                        for (uint32_t i = 0; found != nullptr && i < count; ++i) {
                            senders.push_back(
                                {lossy_text(found[i].ndi_name), lossy_text(found[i].url_address)});
                        }
                        std::lock_guard held(w.lock);
                        w.senders = std::move(senders);
                        w.ready = true;
                        w.changed.notify_all();
                    }
                    runtime->find_destroy(finder);
                    std::lock_guard held(w.lock);
                    w.ended = true;
                    w.changed.notify_all();
                });
            } catch (const std::system_error& error) {
                runtime_->find_destroy(finder);
                return std::unexpected(std::string(error.what()));
            }
            watch_ = std::move(started);
        }
        watch = watch_;
    }
    std::vector<NdiSource> copy;
    {
        std::unique_lock held(watch->lock);
        // Rounded up to whole milliseconds by the wait itself.
        watch->changed.wait_for(held, wait, [&] { return watch->ready; });
        copy = watch->senders;
    }
    sort_ndi_sources(copy);
    return copy;
}

bool NdiDiscovery::stop(std::chrono::milliseconds bound) {
    std::shared_ptr<Watch> watch;
    {
        std::lock_guard held(lock_);
        watch = std::exchange(watch_, nullptr);
    }
    if (!watch) {
        return true;
    }
    std::unique_lock held(watch->lock);
    watch->stopping = true;
    const bool ended = watch->changed.wait_for(held, bound, [&] { return watch->ended; });
    held.unlock();
    if (ended) {
        watch->thread.join();
    } else {
        std::fprintf(stderr, "tandra: \"%s\" didn't end within %lld ms\n", ndi_find_thread,
                     static_cast<long long>(bound.count()));
        watch->thread.detach();
    }
    return ended;
}

namespace {

struct ProcessDiscovery {
    std::mutex lock;
    std::unique_ptr<NdiDiscovery> discovery;
};

ProcessDiscovery& process_discovery() {
    static auto* shared = new ProcessDiscovery();
    return *shared;
}

}  // namespace

std::expected<std::vector<NdiSource>, std::string> current_ndi_sources(
    std::chrono::milliseconds wait) {
    const auto runtime = ndi_runtime();
    if (!runtime) {
        return std::unexpected(runtime.error());
    }
    NdiDiscovery* discovery = nullptr;
    {
        ProcessDiscovery& shared = process_discovery();
        std::lock_guard held(shared.lock);
        if (!shared.discovery) {
            // The record lives for the rest of the process: shared without being owned.
            shared.discovery = std::make_unique<NdiDiscovery>(
                std::shared_ptr<const NdiRuntime>(*runtime, [](const NdiRuntime*) {}));
        }
        discovery = shared.discovery.get();
    }
    // Never freed, only stopped: the pointer stays good.
    return discovery->current_sources(wait);
}

bool stop_ndi_discovery(std::chrono::milliseconds bound) {
    ProcessDiscovery& shared = process_discovery();
    NdiDiscovery* discovery = nullptr;
    {
        std::lock_guard held(shared.lock);
        discovery = shared.discovery.get();
    }
    return discovery == nullptr || discovery->stop(bound);
}

std::pair<std::string, std::string> split_source_name(std::string_view name) {
    NdiNameParts parts = split_ndi_source_name(name);
    return {std::move(parts.machine), std::move(parts.label)};
}

std::string source_machine(std::string_view name) {
    return split_source_name(name).first;
}

std::string source_part(std::string_view name) {
    return split_source_name(name).second;
}

std::optional<NdiSource> find_moved_source(std::string_view wanted,
                                           const std::vector<NdiSource>& list) {
    if (list.empty() ||
        std::ranges::any_of(list, [&](const NdiSource& s) { return s.name == wanted; })) {
        return std::nullopt;
    }
    const std::string source = source_part(wanted);
    for (const NdiSource& s : list) {
        if (source_part(s.name) == source) {
            return s;
        }
    }
    for (const NdiSource& s : list) {
        if (equal_ignoring_ascii_case(source_part(s.name), source)) {
            return s;
        }
    }
    return std::nullopt;
}

std::string describe_sources(const std::vector<NdiSource>& list) {
    if (list.empty()) {
        return "none";
    }
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        out += (i > 0 ? ", \"" : "\"") + list[i].name + "\"";
        if (!list[i].url.empty()) {
            out += " at " + list[i].url;
        }
    }
    return out;
}

void sort_ndi_sources(std::vector<NdiSource>& list) {
    std::vector<std::pair<std::string, NdiSource>> keyed;
    keyed.reserve(list.size());
    for (NdiSource& s : list) {
        keyed.emplace_back(to_lower(s.name), std::move(s));
    }
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, NdiSource>::first);
    list.clear();
    for (auto& [key, s] : keyed) {
        list.push_back(std::move(s));
    }
}

}  // namespace tandra::render

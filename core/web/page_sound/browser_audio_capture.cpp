#include "web/page_sound/browser_audio_capture.h"

#include <algorithm>
#include <future>
#include <system_error>

#include "base/thread.h"

namespace tandra::web {
namespace {

// Every join's key, across every registry of the process: 1 first, never 0, never twice.
std::atomic<uint64_t> next_key{1};

const AudioCaptureSubscriber* listed(const SharedAudioCapture& capture, uint64_t key) {
    for (const AudioCaptureSubscriber& subscriber : capture.subscribers) {
        if (subscriber.key == key) {
            return &subscriber;
        }
    }
    return nullptr;
}

bool plays(const AudioCaptureSubscriber& subscriber) {
    return subscriber.playing && subscriber.playing->load(std::memory_order_acquire);
}

void choose_owner(SharedAudioCapture& capture) {
    if (capture.owner) {
        const AudioCaptureSubscriber* owner = listed(capture, *capture.owner);
        if (owner != nullptr && plays(*owner)) {
            return;
        }
    }
    for (const AudioCaptureSubscriber& subscriber : capture.subscribers) {
        if (plays(subscriber)) {
            capture.owner = subscriber.key;
            return;
        }
    }
    if (!capture.owner || listed(capture, *capture.owner) == nullptr) {
        capture.owner = capture.subscribers.front().key;
    }
}

// The worker thread: holds its own references to the capture and its stop flag for its life.
void run_browser_audio_capture(std::shared_ptr<SharedAudioCapture> shared,
                               std::shared_ptr<std::atomic<bool>> stop,
                               BrowserSoundCapturer capturer, int32_t process_id,
                               std::promise<std::optional<std::string>> started) {
    try {
        std::expected<std::unique_ptr<BrowserSoundCapture>, std::string> capture =
            std::unexpected(std::string(page_sound_unavailable_text));
        if (capturer) {
            capture = capturer(process_id);
        }
        if (!capture) {
            started.set_value(capture.error());
            return;
        }
        started.set_value(std::nullopt);
        while (!stop->load(std::memory_order_acquire)) {
            const std::vector<BrowserSoundPacket> packets = (*capture)->wait_packets(capture_packet_wait);
            for (const BrowserSoundPacket& packet : packets) {
                deliver_browser_sound(*shared, packet);
            }
            if (packets.empty()) {
                std::lock_guard guard(shared->lock);
                if (shared->subscribers.empty()) {
                    shared->owner.reset();
                }
            }
        }
        capture->reset();  // stops the system's capture before the references go
    } catch (...) {
        // A failing worker ends; whoever stops it drops the failure. A start never reported
        // breaks the promise, which the joining page reads as the thread not starting.
    }
}

}  // namespace

CaptureWorker& CaptureWorker::operator=(CaptureWorker&& other) noexcept {
    if (this != &other) {
        stop_capture_worker(*this);
        stop = std::move(other.stop);
        thread = std::move(other.thread);
        other.thread.reset();
    }
    return *this;
}

CaptureWorker::~CaptureWorker() {
    stop_capture_worker(*this);
}

void stop_capture_worker(CaptureWorker& worker) {
    if (worker.stop) {
        worker.stop->store(true, std::memory_order_release);
    }
    if (worker.thread) {
        std::thread running = std::move(*worker.thread);
        worker.thread.reset();
        if (running.joinable()) {
            running.join();
        }
    }
    worker.stop.reset();
}

AudioCaptureEntry::~AudioCaptureEntry() {
    shared.reset();
    stop_capture_worker(worker);
}

void deliver_browser_sound(SharedAudioCapture& capture, const BrowserSoundPacket& packet) {
    std::lock_guard guard(capture.lock);
    if (capture.subscribers.empty()) {
        capture.owner.reset();
        return;
    }
    choose_owner(capture);
    for (AudioCaptureSubscriber& subscriber : capture.subscribers) {
        if (packet.silent || subscriber.key != *capture.owner) {
            subscriber.ring.write_silence(packet.samples.size());
        } else {
            subscriber.ring.write(packet.samples);
        }
    }
}

BrowserAudioCaptures::BrowserAudioCaptures(BrowserSoundCapturer capturer)
    : capturer_(std::move(capturer)) {}

BrowserAudioCaptures::~BrowserAudioCaptures() {
    std::vector<AudioCaptureEntry> left;
    {
        std::lock_guard guard(lock_);
        left = std::move(entries_);
    }
}

void BrowserAudioCaptures::set_capturer(BrowserSoundCapturer capturer) {
    std::lock_guard guard(lock_);
    capturer_ = std::move(capturer);
}

std::expected<AudioCaptureTicket, std::string> BrowserAudioCaptures::join(
    int32_t process_id, std::shared_ptr<std::atomic<bool>> playing) {
    std::lock_guard guard(lock_);
    const uint64_t key = next_key.fetch_add(1, std::memory_order_relaxed);
    PageSoundRing ring = make_page_sound_ring(page_sound_ring_samples);
    AudioCaptureTicket ticket{std::move(ring.reader), key, process_id};
    AudioCaptureSubscriber subscriber{std::move(playing), std::move(ring.writer), key};
    for (AudioCaptureEntry& entry : entries_) {
        if (entry.process_id == process_id) {
            std::lock_guard shared_guard(entry.shared->lock);
            entry.shared->subscribers.push_back(std::move(subscriber));
            return ticket;
        }
    }
    AudioCaptureEntry entry;
    entry.shared = std::make_shared<SharedAudioCapture>();
    entry.shared->subscribers.push_back(std::move(subscriber));
    entry.process_id = process_id;
    entry.worker.stop = std::make_shared<std::atomic<bool>>(false);
    std::promise<std::optional<std::string>> started;
    std::future<std::optional<std::string>> reported = started.get_future();
    try {
        entry.worker.thread.emplace(
            [shared = entry.shared, stop = entry.worker.stop, capturer = capturer_, process_id,
             started = std::move(started)]() mutable {
                set_current_thread_name("tandra-web-audio");
                run_browser_audio_capture(std::move(shared), std::move(stop), std::move(capturer),
                                          process_id, std::move(started));
            });
    } catch (const std::system_error&) {
        return std::unexpected(std::string(capture_thread_silent_text));
    }
    std::optional<std::string> failure;
    try {
        failure = reported.get();
    } catch (const std::future_error&) {
        failure = std::string(capture_thread_silent_text);
    }
    if (failure) {
        return std::unexpected(std::move(*failure));  // the entry's worker is joined on the way
    }
    entries_.push_back(std::move(entry));
    return ticket;
}

void BrowserAudioCaptures::leave(const AudioCaptureTicket& ticket) {
    AudioCaptureEntry removed;
    {
        std::lock_guard guard(lock_);
        auto found = std::find_if(entries_.begin(), entries_.end(), [&](const AudioCaptureEntry& e) {
            return e.process_id == ticket.process_id;
        });
        if (found == entries_.end()) {
            return;
        }
        size_t remaining = 0;
        {
            std::lock_guard shared_guard(found->shared->lock);
            std::erase_if(found->shared->subscribers, [&](const AudioCaptureSubscriber& s) {
                return s.key == ticket.key;
            });
            if (found->shared->owner == ticket.key) {
                found->shared->owner.reset();
            }
            remaining = found->shared->subscribers.size();
        }
        if (remaining > 0) {
            return;
        }
        removed = std::move(*found);
        if (&*found != &entries_.back()) {
            *found = std::move(entries_.back());
        }
        entries_.pop_back();
    }
    // No lock held: the state goes first, then the worker is stopped and waited for.
    removed.shared.reset();
    stop_capture_worker(removed.worker);
}

std::vector<int32_t> BrowserAudioCaptures::process_ids() const {
    std::lock_guard guard(lock_);
    std::vector<int32_t> ids;
    for (const AudioCaptureEntry& entry : entries_) {
        ids.push_back(entry.process_id);
    }
    return ids;
}

std::optional<BrowserAudioCaptures::Look> BrowserAudioCaptures::look(int32_t process_id) const {
    std::lock_guard guard(lock_);
    for (const AudioCaptureEntry& entry : entries_) {
        if (entry.process_id == process_id) {
            std::lock_guard shared_guard(entry.shared->lock);
            Look seen{entry.shared->owner, {}};
            for (const AudioCaptureSubscriber& subscriber : entry.shared->subscribers) {
                seen.keys.push_back(subscriber.key);
            }
            return seen;
        }
    }
    return std::nullopt;
}

BrowserAudioCaptures& browser_audio_captures() {
    static BrowserAudioCaptures registry{BrowserSoundCapturer{}};
    return registry;
}

void install_browser_sound_capturer(BrowserSoundCapturer capturer) {
    browser_audio_captures().set_capturer(std::move(capturer));
}

std::expected<AudioCaptureTicket, std::string> join_browser_audio_capture(
    int32_t process_id, std::shared_ptr<std::atomic<bool>> playing) {
    return browser_audio_captures().join(process_id, std::move(playing));
}

void leave_browser_audio_capture(const AudioCaptureTicket& ticket) {
    browser_audio_captures().leave(ticket);
}

}  // namespace tandra::web

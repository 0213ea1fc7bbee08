#pragma once
// The sound of pages that run in a browser process shared with other pages. Their sound can only
// be captured for the whole process, so the registry keeps one capture per browser process and
// every page of that process subscribes to it: the worker thread "tandra-web-audio" of the
// process gives the captured sound to one subscriber, the owner, and silence of the same length
// to every other one. The first page of a process to join starts the worker; the last to leave
// stops it.
//
// Lock order: the registry's lock ("browser audio captures"), then one capture's lock; a
// capture's lock is always let go before the registry's. The worker takes only its capture's
// lock, once per packet, so a leave that joins the worker with no lock held cannot deadlock.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "web/page_sound/page_sound_ring.h"

namespace tandra::web {

inline constexpr uint32_t page_sound_rate = 48000;
inline constexpr uint16_t page_sound_channels = 2;
// Samples (not frames) each page's ring holds.
inline constexpr size_t page_sound_ring_samples = 48000;
// The longest the worker waits for a packet before it looks at its stop flag again.
inline constexpr std::chrono::milliseconds capture_packet_wait{100};

inline constexpr std::string_view capture_thread_silent_text =
    "browser audio capture thread didn't start";
inline constexpr std::string_view page_sound_unavailable_text =
    "this build can't capture the sound of a browser process";

// One packet of the browser process's sound as the system delivered it.
struct BrowserSoundPacket {
    std::vector<float> samples;  // interleaved stereo
    // The system marked the packet silent: every subscriber gets zeros of its length.
    bool silent = false;
};

// A running capture of one browser process's sound and its child processes'; letting it go
// stops it.
class BrowserSoundCapture {
  public:
    virtual ~BrowserSoundCapture() = default;
    // Waits at most `limit` for sound: the packets that arrived, none when the wait ran out.
    virtual std::vector<BrowserSoundPacket> wait_packets(std::chrono::milliseconds limit) = 0;
};

// Starts the capture of a browser process, on the worker's own thread, or says why it can't.
using BrowserSoundCapturer =
    std::function<std::expected<std::unique_ptr<BrowserSoundCapture>, std::string>(
        int32_t process_id)>;

// One page's place in a capture.
struct AudioCaptureSubscriber {
    // True while the page's document plays sound; the worker reads it to choose the owner.
    std::shared_ptr<std::atomic<bool>> playing;
    PageSoundWriter ring;
    uint64_t key = 0;
};

// What the worker and the registry share of one browser process's capture.
struct SharedAudioCapture {
    std::mutex lock;
    // The subscriber that receives the captured sound; none until the worker chooses one.
    std::optional<uint64_t> owner;
    std::vector<AudioCaptureSubscriber> subscribers;  // in join order
};

// What a page keeps after joining: the reading end of its ring and where it joined.
struct AudioCaptureTicket {
    PageSoundReader ring;
    uint64_t key = 0;  // never 0 for a ticket a join made
    int32_t process_id = 0;
    uint32_t sample_rate = page_sound_rate;
    uint16_t channels = page_sound_channels;
};

// A process's worker thread and its stop flag. Letting it go stops the thread
// (`stop_capture_worker`).
struct CaptureWorker {
    CaptureWorker() = default;
    CaptureWorker(CaptureWorker&&) noexcept = default;
    CaptureWorker& operator=(CaptureWorker&& other) noexcept;
    ~CaptureWorker();

    std::shared_ptr<std::atomic<bool>> stop;  // only the worker thread reads it
    std::optional<std::thread> thread;
};

// Raises the stop flag (no other signal), waits for the thread to end without a limit, and
// lets the flag go. The worker looks at the flag at least every `capture_packet_wait`.
void stop_capture_worker(CaptureWorker& worker);

struct AudioCaptureEntry {
    AudioCaptureEntry() = default;
    AudioCaptureEntry(AudioCaptureEntry&&) noexcept = default;
    AudioCaptureEntry& operator=(AudioCaptureEntry&&) noexcept = default;
    // Lets `shared` go first, then stops the worker: the state lives on in the worker until it
    // ends.
    ~AudioCaptureEntry();

    std::shared_ptr<SharedAudioCapture> shared;
    int32_t process_id = 0;
    CaptureWorker worker;
};

// Hands one packet out under the capture's lock: the owner is kept while it is listed and
// playing, else the first playing subscriber becomes the owner (with none playing, a listed
// owner stays, else the first subscriber becomes it); the owner's ring gets the samples, every
// other ring as many zeros (a silent packet: zeros for all), each as far as its room goes. With
// no subscriber left the owner is emptied.
void deliver_browser_sound(SharedAudioCapture& capture, const BrowserSoundPacket& packet);

class BrowserAudioCaptures {
  public:
    explicit BrowserAudioCaptures(BrowserSoundCapturer capturer);
    // Every capture left is released: its worker stopped.
    ~BrowserAudioCaptures();
    BrowserAudioCaptures(const BrowserAudioCaptures&) = delete;
    BrowserAudioCaptures& operator=(const BrowserAudioCaptures&) = delete;

    // Adds the page to the capture of its browser process; the first page of a process starts
    // the capture's worker and waits, holding the registry, for the capture to start. A capture
    // that can't start gives its text and adds nothing.
    std::expected<AudioCaptureTicket, std::string> join(int32_t process_id,
                                                        std::shared_ptr<std::atomic<bool>> playing);
    // Takes the ticket's subscription out of its process's capture (the owner emptied when it
    // was the ticket's); the last one out removes the capture and returns once its worker has
    // ended. A ticket whose process or subscription is gone changes nothing.
    void leave(const AudioCaptureTicket& ticket);

    // What the captures of processes joined from now on are started with.
    void set_capturer(BrowserSoundCapturer capturer);

    // The browser processes with a capture, in the registry's order.
    std::vector<int32_t> process_ids() const;
    struct Look {
        std::optional<uint64_t> owner;
        std::vector<uint64_t> keys;
    };
    // The owner and the subscribers' keys of a process's capture, or none.
    std::optional<Look> look(int32_t process_id) const;

  private:
    mutable std::mutex lock_;  // "browser audio captures"
    std::vector<AudioCaptureEntry> entries_;
    BrowserSoundCapturer capturer_;
};

// The process's registry, made on first use. Until a capturer is installed, every capture fails
// with `page_sound_unavailable_text`.
BrowserAudioCaptures& browser_audio_captures();
void install_browser_sound_capturer(BrowserSoundCapturer capturer);

std::expected<AudioCaptureTicket, std::string> join_browser_audio_capture(
    int32_t process_id, std::shared_ptr<std::atomic<bool>> playing);
void leave_browser_audio_capture(const AudioCaptureTicket& ticket);

}  // namespace tandra::web

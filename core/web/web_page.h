#pragma once
// One running web page as the rest of the core sees it: its newest picture, its last error, a
// picture held for it, its sound, the handles prepared for the helper that opens it, the marks of
// its picture buffers in use, the still picture it shows in its paused states, its label, its
// mouse cursor, its queue of input events, and the profile it keeps its logins in. The browser
// code writes them from its own threads and drains the input queue on the page's worker; each
// part has its own lock, so no reader ever waits on the browser. The page's last holder lets it
// go on its own thread, part by part in that order.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "web/page_health/load_failures.h"
#include "web/page_input.h"
#include "web/page_sound/page_sound_ring.h"

namespace tandra::web {

// Width x height pixels of 4 bytes (blue, green, red, alpha, premultiplied), rows without
// padding. A picture can hold fewer bytes than its size asks for; readers check.
struct PagePicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// A picture and its stamp, which changes with every new picture; a still picture's stamp has its
// top bit set.
struct StampedPicture {
    std::shared_ptr<const PagePicture> picture;
    uint64_t stamp = 0;
};

inline constexpr uint64_t still_stamp_bit = uint64_t{1} << 63;

// A page that keeps a browser profile of its own: its name, and whether it is a local file's.
struct OwnProfile {
    std::string name;
    bool local_file = false;
};

// Descriptors prepared for the helper process that opens the page; the helper pool takes them
// when it opens the page there. Whatever is still here when the page goes is closed.
struct PageShareHandles {
    std::vector<int> handles;
    int further = -1;
};

// A rectangle of a picture that changed.
struct ChangedRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const ChangedRect&, const ChangedRect&) = default;
};

// What one published picture changed: its rectangles (none: nothing), or, with no list, the
// whole picture.
struct ChangeEntry {
    uint64_t seq = 0;
    std::optional<std::vector<ChangedRect>> rects;
};

inline constexpr size_t remembered_changes = 8;

// Counts since the last read.
struct PageStats {
    uint64_t drawn = 0;          // frames the engine took from its renderer
    uint64_t delivered = 0;      // pictures handed to the page
    uint64_t delivered_gpu = 0;  // of those, pictures in shared textures
    uint64_t skipped = 0;        // renderer frames the engine never took
    uint64_t cpu_bytes = 0;      // pixel bytes copied through memory
    double copy_ms = 0;          // milliseconds spent copying pictures, summed
    double copy_max_ms = 0;      // the longest single copy
    uint64_t unchanged = 0;      // captured frames that showed no change
    uint64_t partial = 0;        // pictures copied only where they changed
    friend bool operator==(const PageStats&, const PageStats&) = default;
};

// Held by a reader of one of the page's picture buffers for as long as it reads it.
using PageBufferMark = std::shared_ptr<std::atomic<uint32_t>>;

class WebPage {
  public:
    explicit WebPage(std::optional<OwnProfile> profile = std::nullopt)
        : profile_(std::move(profile)) {}
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;
    // The last holder's release, in order: the latest picture, the error, the held picture, the
    // sound ring's reading end, the share handles still here (each of the list in order, then
    // the further one), the buffer marks in buffer order, the still picture, the label, the
    // queued input, the profile; then its plain records (load state, changes, stats). A picture
    // or a mark someone else still holds outlives the page.
    ~WebPage();

    const std::optional<OwnProfile>& own_profile() const { return profile_; }

    // The browser code: a new live picture, stamped with the next stamp (returned).
    uint64_t publish_picture(std::shared_ptr<const PagePicture> picture);
    // The browser code: the still picture and whether the page shows it instead of live ones.
    void set_still_picture(std::shared_ptr<const PagePicture> picture);
    void show_still(bool shown);
    void set_cursor(std::string name);
    void set_error(std::optional<std::string> text);
    std::optional<std::string> error() const;
    // A picture kept for the page apart from its live and still ones.
    void hold_picture(std::shared_ptr<const PagePicture> picture);
    std::shared_ptr<const PagePicture> held_picture() const;
    // The reading end of the ring the page's sound arrives in; the samples since the last take.
    void set_sound(PageSoundReader reader);
    std::vector<float> take_sound();
    // Closes a set still here that nobody took.
    void set_share_handles(PageShareHandles handles);
    // The helper pool: the prepared handles, now its own.
    std::optional<PageShareHandles> take_share_handles();
    // The mark of buffer `index` (made when it has none): a reader holds it while it reads.
    PageBufferMark mark_buffer(size_t index);
    // Whether a reader holds buffer `index`'s mark.
    bool buffer_in_use(size_t index) const;
    void set_label(std::string label);
    std::string label() const;

    // The newest picture (the still one while it is shown), unless its stamp is `since` or there
    // is none.
    std::optional<StampedPicture> latest_picture(uint64_t since) const;
    // The browser code: whether someone asked for the latest picture since it last looked; a
    // browser that draws elsewhere publishes its pictures only while they are asked for.
    bool take_picture_wanted();
    std::string cursor() const;

    // Queues the event and wakes the page's worker; never fails.
    void queue_input(PageInput input);
    // The worker: the queued events in order, waiting until there is one or `stop` is asked for
    // (then possibly none).
    std::vector<PageInput> wait_inputs(std::stop_token stop);

    // The page's load state ("nav"): a copy, or a change made under its lock.
    NavState nav_snapshot() const;
    void update_nav(const std::function<void(NavState&)>& change);

    // The engine: what the picture `seq` changed (no list: everything); the last 8 are kept.
    void record_change(uint64_t seq, std::optional<std::vector<ChangedRect>> rects);
    // The rectangles the pictures after `from` up to `to` changed, in order; none (the whole
    // picture) when one of them changed everything or isn't remembered.
    std::optional<std::vector<ChangedRect>> changes_between(uint64_t from, uint64_t to) const;

    // The engine counts into the stats; a reader takes them, leaving zeros.
    void count_stats(const std::function<void(PageStats&)>& count);
    PageStats take_page_stats();

    // Anyone: asks the page's owner to load the page again, on the owner's own thread.
    void ask_reload() { reload_asked_.store(true, std::memory_order_release); }
    // The page's owner: whether a reload was asked since it last looked.
    bool take_reload_ask() { return reload_asked_.exchange(false, std::memory_order_acq_rel); }

    // The engine: the page asked for a camera or microphone (refused unless allowed), or for a
    // video or sound codec the engine withholds. Once set, each stays set for the page's life.
    void note_media_asked() { media_asked_.store(true, std::memory_order_release); }
    bool media_asked() const { return media_asked_.load(std::memory_order_acquire); }
    void note_codecs_needed() { codecs_needed_.store(true, std::memory_order_release); }
    bool codecs_needed() const { return codecs_needed_.load(std::memory_order_acquire); }

  private:
    std::optional<OwnProfile> profile_;

    mutable std::mutex latest_lock_;  // "latest"
    StampedPicture latest_;

    mutable std::mutex error_lock_;  // "error"
    std::optional<std::string> error_;

    mutable std::mutex held_lock_;  // "held"
    std::shared_ptr<const PagePicture> held_;

    std::mutex audio_lock_;  // "audio"
    std::optional<PageSoundReader> sound_;

    std::mutex share_lock_;  // "share"
    std::optional<PageShareHandles> share_;

    mutable std::mutex busy_lock_;  // "busy"
    std::vector<PageBufferMark> busy_;  // by buffer index; null: no mark

    mutable std::mutex still_lock_;  // "still"
    StampedPicture still_;
    bool still_shown_ = false;

    mutable std::mutex label_lock_;  // "label"
    std::string label_;

    mutable std::mutex cursor_lock_;  // "cursor"
    std::string cursor_ = "arrow";

    std::mutex input_lock_;  // "input"
    std::condition_variable_any input_wake_;
    std::deque<PageInput> inputs_;

    std::atomic<bool> reload_asked_{false};
    std::atomic<bool> media_asked_{false};
    std::atomic<bool> codecs_needed_{false};
    mutable std::atomic<bool> picture_wanted_{false};

    mutable std::mutex nav_lock_;  // "nav"
    NavState nav_;

    mutable std::mutex changes_lock_;  // "changes"
    std::deque<ChangeEntry> changes_;

    std::mutex stats_lock_;  // "stats"
    PageStats stats_;
};

}  // namespace tandra::web

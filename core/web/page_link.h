#pragma once
// What the compositor does with a browser source's page, once a frame: opens it in the browser
// engine, paces it and tells it whether it is wanted, takes its newest frame, the rectangles that
// changed, its sound, its error and its memory copy of a shared-texture frame, and reloads or
// wakes it. The browser engine implements these operations; the compositor never waits on it.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "web/web_page.h"

namespace tandra::web {

// The page as a browser source asks for it.
struct PageRequest {
    std::string url;
    std::string css;
    uint32_t width = 0;
    uint32_t height = 0;
    bool takes_sound = false;
    bool allow_media = false;
    bool allow_local_apps = false;
    friend bool operator==(const PageRequest&, const PageRequest&) = default;
};

// The handles of the shared textures and fence a page may paint into instead of memory.
struct PageSlotHandles {
    std::array<uint64_t, 3> textures{};
    uint64_t fence = 0;
    uint64_t adapter = 0;
};

struct PageDirtyRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PageDirtyRect&, const PageDirtyRect&) = default;
};

enum class PageFrameKind : uint8_t { whole_memory, memory_with_rects, slot };

// A frame the page made. A memory frame's pixels are 4 bytes each (blue, green, red, alpha), rows
// of width x 4 bytes; they come from another process, so readers check their length. A slot
// frame names the shared texture it was painted into and the fence value that marks it written.
struct PageFrame {
    PageFrameKind kind = PageFrameKind::whole_memory;
    uint64_t number = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::chrono::steady_clock::time_point made{};
    std::shared_ptr<const std::vector<uint8_t>> pixels;
    std::array<PageDirtyRect, 4> rects{};
    uint32_t rect_count = 0;  // of `rects`; a larger count is read as 4
    uint32_t slot = 0;
    uint64_t fence_value = 0;
};

// The page's memory copy of its latest shared-texture frame.
struct PageStillCopy {
    uint64_t number = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::shared_ptr<const std::vector<uint8_t>> pixels;
};

// The page's flags both sides read and write: the compositor stores the interval and the
// wanted flags, the engine sets the end flags. Atomics, as the engine's threads read them.
struct PageState {
    std::atomic<bool> ended{false};
    std::atomic<bool> ended_on_gpu{false};
    std::atomic<uint64_t> frame_interval_ns{0};  // 0: unpaced
    std::atomic<bool> off_air{false};
    std::atomic<bool> watched{false};
    std::atomic<bool> hidden{false};
    // A hidden page is to be closed or refreshed later rather than only throttled.
    std::atomic<bool> hidden_for_restart{false};
    bool profile_present = false;
};

// Set by the holder of a slot when it no longer reads from it.
using PageSlotLease = std::shared_ptr<std::atomic<bool>>;

// An open page; closing it is letting it go.
class PageHandle {
  public:
    explicit PageHandle(std::shared_ptr<WebPage> view = std::make_shared<WebPage>())
        : view_(std::move(view)) {}
    virtual ~PageHandle() = default;
    PageHandle(const PageHandle&) = delete;
    PageHandle& operator=(const PageHandle&) = delete;

    // The page as the rest of the core reaches it while it runs: the engine publishes its
    // pictures and cursor there and drains its input; reloads are asked there.
    const std::shared_ptr<WebPage>& view() const { return view_; }

    PageState& state() { return state_; }
    const PageState& state() const { return state_; }

    virtual std::optional<PageFrame> page_latest_frame() const = 0;
    // The number of the latest frame the page made (0: none yet), told without copying the
    // frame: asked every tick to learn whether the page painted since it was last drawn.
    virtual uint64_t page_frame_number() const {
        const std::optional<PageFrame> frame = page_latest_frame();
        return frame ? frame->number : 0;
    }
    // The rectangles changed by the frames after `last` up to `now`, clipped to width x height;
    // none when `now` is not greater, 9 or more frames ahead, or a frame in between is not
    // remembered or changed everything.
    virtual std::optional<std::vector<PageDirtyRect>> page_changes_since(uint64_t last,
                                                                         uint64_t now,
                                                                         uint32_t width,
                                                                         uint32_t height) const = 0;
    virtual std::optional<std::string> page_error() const = 0;
    virtual std::optional<PageStillCopy> page_still() const = 0;
    // When the latest frame is the slot frame `number`, its slot is kept from the engine until
    // the lease is set.
    virtual std::optional<PageSlotLease> lease_page_slot(uint64_t number) = 0;
    virtual void reload_page() = 0;
    // Interleaved stereo samples made since the last call.
    virtual std::vector<float> take_page_sound() = 0;
    // The engine applies the page's changed flags.
    virtual void wake_page() = 0;

  private:
    PageState state_;
    std::shared_ptr<WebPage> view_;
};

class PageEngine {
  public:
    virtual ~PageEngine() = default;
    // `profile`: the page keeps its logins under this name; none for a private page.
    virtual Result<std::unique_ptr<PageHandle>> open_page(
        const PageRequest& request, const std::optional<PageSlotHandles>& slots,
        std::string_view source_name, const std::optional<std::string>& profile) = 0;
};

inline constexpr std::string_view helper_missing_text =
    "The web overlay helper isn't installed with this Studio";

// The engine of a build without the browser helper: every page fails to open with
// `helper_missing_text`.
std::shared_ptr<PageEngine> engine_without_helper();

// The engine the pages opened from now on run in, unless their renderer was given one: the one
// installed last (the browser helper's, or a stand-in), else the engine without a helper. Null
// uninstalls; pages open already keep running in theirs.
void install_page_engine(std::shared_ptr<PageEngine> engine);
std::shared_ptr<PageEngine> installed_page_engine();

}  // namespace tandra::web

#include "render/sources/screen_capture/x11_screen_grabber.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <utility>

#include "capture/targets/shared_window_list.h"
#include "capture/targets/window_match.h"
#include "capture/targets/x11_targets.h"
#include "render/sources/screen_capture/frame_buffer_pool.h"
#include "render/sources/screen_capture/game_follow.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xfixes.h>

namespace tandra::render {
namespace {

// A request that fails raises a protocol error, which Xlib's own handler answers by ending the
// process. Errors on the captures' connections are taken here and dropped: every step that can
// fail also says so by its result. Errors on other connections go on to the handler there was.
struct ErrorTrap {
    std::mutex lock;
    std::unordered_set<::Display*> captures;
    XErrorHandler before = nullptr;
};

ErrorTrap& error_trap() {
    static ErrorTrap trap;
    return trap;
}

int trap_error(::Display* display, XErrorEvent* event) {
    ErrorTrap& trap = error_trap();
    XErrorHandler before = nullptr;
    {
        std::lock_guard hold(trap.lock);
        if (trap.captures.contains(display)) {
            return 0;
        }
        before = trap.before;
    }
    return before ? before(display, event) : 0;
}

void trap_errors_of(::Display* display) {
    static std::once_flag installed;
    ErrorTrap& trap = error_trap();
    std::call_once(installed, [&] {
        XErrorHandler before = XSetErrorHandler(trap_error);
        std::lock_guard hold(trap.lock);
        trap.before = before;
    });
    std::lock_guard hold(trap.lock);
    trap.captures.insert(display);
}

void stop_trapping(::Display* display) {
    ErrorTrap& trap = error_trap();
    std::lock_guard hold(trap.lock);
    trap.captures.erase(display);
}

ScreenError error(ScreenFailure kind, std::string text) {
    return {kind, std::move(text)};
}

struct Area {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// An image of one size and depth whose pixels the server writes into memory shared with it; a
// plain image read over the connection where the server shares no memory.
class ServerImage {
  public:
    ServerImage(::Display* display, bool shared) : display_(display), shared_(shared) {}
    ~ServerImage() { release(); }
    ServerImage(const ServerImage&) = delete;
    ServerImage& operator=(const ServerImage&) = delete;

    // The drawable's area, or null when the server could not give it.
    XImage* read(Drawable drawable, Visual* visual, int depth, const Area& area) {
        if (!shared_) {
            if (plain_) {
                XDestroyImage(plain_);
            }
            plain_ = XGetImage(display_, drawable, area.x, area.y, area.width, area.height,
                               AllPlanes, ZPixmap);
            return plain_;
        }
        if (!image_ || width_ != area.width || height_ != area.height || depth_ != depth) {
            release();
            if (!make(visual, depth, area.width, area.height)) {
                shared_ = false;  // no memory to share: read over the connection from now on
                return read(drawable, visual, depth, area);
            }
        }
        if (!XShmGetImage(display_, drawable, image_, area.x, area.y, AllPlanes)) {
            return nullptr;
        }
        return image_;
    }

  private:
    bool make(Visual* visual, int depth, uint32_t width, uint32_t height) {
        image_ =
            XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, &segment_, width, height);
        if (!image_) {
            return false;
        }
        const size_t bytes = size_t(image_->bytes_per_line) * height;
        segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment_.shmid < 0) {
            XDestroyImage(image_);
            image_ = nullptr;
            return false;
        }
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        const bool attached =
            segment_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, &segment_);
        XSync(display_, False);
        // Gone once both sides let go, also when this process ends without letting go.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (!attached) {
            if (segment_.shmaddr != reinterpret_cast<char*>(-1)) {
                shmdt(segment_.shmaddr);
            }
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
            return false;
        }
        attached_ = true;
        width_ = width;
        height_ = height;
        depth_ = depth;
        return true;
    }

    void release() {
        if (plain_) {
            XDestroyImage(plain_);
            plain_ = nullptr;
        }
        if (!image_) {
            return;
        }
        if (attached_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);
            shmdt(segment_.shmaddr);
            attached_ = false;
        }
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
    }

    ::Display* display_;
    bool shared_;
    XImage* image_ = nullptr;
    XImage* plain_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int depth_ = 0;
};

// 32-bit pixels with red, green and blue in the low three bytes, least significant byte first,
// on a machine of that order: what every true-colour desktop of 24 or 32 bits gives there. An image
// of a pixmap knows no visual, so its colours are those of the visual it was read for.
bool readable(const XImage& image, const Visual* visual) {
    const uint32_t one = 1;
    const bool little = *reinterpret_cast<const uint8_t*>(&one) == 1;
    const bool own = image.red_mask != 0;
    const unsigned long red = own ? image.red_mask : visual ? visual->red_mask : 0;
    const unsigned long green = own ? image.green_mask : visual ? visual->green_mask : 0;
    const unsigned long blue = own ? image.blue_mask : visual ? visual->blue_mask : 0;
    return image.bits_per_pixel == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF &&
           little && image.byte_order == LSBFirst;
}

struct TwoOrders {
    std::shared_ptr<std::vector<uint8_t>> rgba;
    std::shared_ptr<std::vector<uint8_t>> bgra;
};

// The image's pixels with opaque alpha, in both orders, in buffers of the capture's pools. Whole
// pixels at a time, so the loop compiles to vector instructions.
TwoOrders pixels_of(const XImage& image, uint32_t width, uint32_t height, FrameBufferPool& reds,
                    FrameBufferPool& blues) {
    const size_t length = size_t(width) * height * 4;
    TwoOrders out{reds.take(length), blues.take(length)};
    for (uint32_t y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint8_t*>(image.data) + size_t(y) * image.bytes_per_line;
        uint8_t* rgba = out.rgba->data() + size_t(y) * width * 4;
        uint8_t* bgra = out.bgra->data() + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;  // 0xXXRRGGBB: in memory B, G, R, X on this machine
            std::memcpy(&pixel, row + size_t(x) * 4, 4);
            const uint32_t blue_first = pixel | 0xFF000000u;
            const uint32_t red_first =
                ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16) | 0xFF000000u;
            std::memcpy(bgra + size_t(x) * 4, &blue_first, 4);
            std::memcpy(rgba + size_t(x) * 4, &red_first, 4);
        }
    }
    return out;
}

// The pointer drawn over the picture whose top-left corner is at `origin` on the root window.
// XFixes gives its pixels premultiplied, as alpha, red, green and blue in each long.
void draw_pointer(::Display* display, TwoOrders& pixels, const Area& origin) {
    XFixesCursorImage* pointer = XFixesGetCursorImage(display);
    if (!pointer) {
        return;
    }
    const int64_t left = int64_t{pointer->x} - pointer->xhot - origin.x;
    const int64_t top = int64_t{pointer->y} - pointer->yhot - origin.y;
    for (int64_t py = 0; py < pointer->height; ++py) {
        const int64_t y = top + py;
        if (y < 0 || y >= origin.height) {
            continue;
        }
        for (int64_t px = 0; px < pointer->width; ++px) {
            const int64_t x = left + px;
            if (x < 0 || x >= origin.width) {
                continue;
            }
            const auto argb = static_cast<uint32_t>(pointer->pixels[py * pointer->width + px]);
            const uint32_t alpha = argb >> 24;
            if (alpha == 0) {
                continue;
            }
            const size_t at = (size_t(y) * origin.width + size_t(x)) * 4;
            uint8_t* rgba = pixels.rgba->data() + at;
            uint8_t* bgra = pixels.bgra->data() + at;
            const uint32_t channels[3] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
            for (int c = 0; c < 3; ++c) {
                const uint32_t mixed = channels[c] + (rgba[c] * (255 - alpha) + 127) / 255;
                rgba[c] = bgra[2 - c] = static_cast<uint8_t>(std::min<uint32_t>(mixed, 255));
            }
        }
    }
    XFree(pointer);
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The window manager's frame around a client window: its ancestor that is a child of the root
// window (the window itself where no manager framed it).
uint64_t frame_of(::Display* display, uint64_t window) {
    ::Window current = window;
    for (int depth = 0; depth < 64; ++depth) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count)) {
            return window;
        }
        if (children) {
            XFree(children);
        }
        if (parent == 0 || parent == root) {
            return current;
        }
        current = parent;
    }
    return window;
}

class X11Grabber final : public ScreenGrabber {
  public:
    X11Grabber(capture::X11Connection connection, bool pointer)
        : connection_(std::move(connection)),
          display_(static_cast<::Display*>(connection_.display())),
          image_(display_, XShmQueryExtension(display_)) {
        trap_errors_of(display_);
        int event_base = 0;
        int error_base = 0;
        composite_ = XCompositeQueryExtension(display_, &event_base, &error_base);
        pointer_ = pointer && XFixesQueryExtension(display_, &event_base, &error_base);
    }
    ~X11Grabber() override {
        free_pixmap();
        XSync(display_, False);
        stop_trapping(display_);
    }

    void show_display(const Area& area) { area_ = area; }
    void show_window(uint64_t window) { window_ = window; }

    std::expected<std::optional<ScreenPicture>, ScreenError> grab() override {
        ::Window root = DefaultRootWindow(display_);
        Drawable from = root;
        Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
        int depth = DefaultDepth(display_, DefaultScreen(display_));
        Area read = area_;    // of `from`
        Area placed = area_;  // where the picture lies on the root window
        Area seen;            // where the window lay on the root window, all of it
        if (window_) {
            XWindowAttributes window{};
            if (!XGetWindowAttributes(display_, *window_, &window)) {
                return std::unexpected(error(ScreenFailure::lost, "the window was closed"));
            }
            if (window.map_state != IsViewable || window.width <= 0 || window.height <= 0) {
                return std::optional<ScreenPicture>();  // hidden: the last picture stays
            }
            int root_x = 0;
            int root_y = 0;
            ::Window child = 0;
            XTranslateCoordinates(display_, *window_, root, 0, 0, &root_x, &root_y, &child);
            placed = {root_x, root_y, uint32_t(window.width), uint32_t(window.height)};
            seen = placed;
            if (XImage* image = window_pixmap(window, placed)) {
                return picture_of(*image, window.visual, placed);
            }
            // Not redirected: what the screen shows of it, within the screen.
            XWindowAttributes screen{};
            XGetWindowAttributes(display_, root, &screen);
            const int64_t left = std::max<int64_t>(root_x, 0);
            const int64_t top = std::max<int64_t>(root_y, 0);
            const int64_t right = std::min<int64_t>(int64_t{root_x} + window.width, screen.width);
            const int64_t bottom =
                std::min<int64_t>(int64_t{root_y} + window.height, screen.height);
            if (right <= left || bottom <= top) {
                return std::optional<ScreenPicture>();  // off the screen
            }
            read = placed = {int32_t(left), int32_t(top), uint32_t(right - left),
                             uint32_t(bottom - top)};
        }
        XImage* image = image_.read(from, visual, depth, read);
        if (!image) {
            return std::unexpected(
                error(ScreenFailure::failed, "the desktop's picture could not be read"));
        }
        if (window_) {
            // The screen's area was read after the window was looked at: a window closed, hidden
            // or moved in between left there whatever lay under it, which is not its picture.
            if (auto still = window_still_at(root, seen); !still) {
                return std::unexpected(still.error());
            } else if (!*still) {
                return std::optional<ScreenPicture>();  // the last picture stays
            }
        }
        return picture_of(*image, visual, placed);
    }

  private:
    // Whether the window is shown now where it was `seen` on the root window, at its size; a
    // failure when it is closed. Asked of the server right after a read of the screen, it answers
    // for the moment of that read: the server takes this connection's requests in order, and a
    // window closed before the read is still closed afterwards.
    std::expected<bool, ScreenError> window_still_at(::Window root, const Area& seen) {
        XWindowAttributes window{};
        if (!XGetWindowAttributes(display_, *window_, &window)) {
            return std::unexpected(error(ScreenFailure::lost, "the window was closed"));
        }
        if (window.map_state != IsViewable || window.width <= 0 || window.height <= 0) {
            return false;
        }
        int root_x = 0;
        int root_y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display_, *window_, root, 0, 0, &root_x, &root_y, &child);
        return root_x == seen.x && root_y == seen.y && uint32_t(window.width) == seen.width &&
               uint32_t(window.height) == seen.height;
    }

    // The window's own pixmap, kept by the compositing manager of a redirected window; null
    // when the window is not redirected.
    XImage* window_pixmap(const XWindowAttributes& window, const Area& placed) {
        if (!composite_) {
            return nullptr;
        }
        if (pixmap_ == 0 || pixmap_width_ != placed.width || pixmap_height_ != placed.height) {
            free_pixmap();
            pixmap_ = XCompositeNameWindowPixmap(display_, *window_);
            pixmap_width_ = placed.width;
            pixmap_height_ = placed.height;
            pixmap_works_ = true;
        }
        if (!pixmap_works_) {
            return nullptr;
        }
        XImage* image =
            image_.read(pixmap_, window.visual, window.depth, {0, 0, placed.width, placed.height});
        pixmap_works_ = image != nullptr;
        return image;
    }

    void free_pixmap() {
        if (pixmap_ != 0) {
            XFreePixmap(display_, pixmap_);
            pixmap_ = 0;
        }
    }

    std::expected<std::optional<ScreenPicture>, ScreenError> picture_of(const XImage& image,
                                                                        const Visual* visual,
                                                                        const Area& placed) {
        if (!readable(image, visual)) {
            return std::unexpected(
                error(ScreenFailure::unsupported, "the desktop's pixels are not 24-bit colour"));
        }
        TwoOrders pixels = pixels_of(image, placed.width, placed.height, reds_, blues_);
        if (pointer_) {
            draw_pointer(display_, pixels, placed);
        }
        return std::optional(ScreenPicture{std::move(pixels.rgba), std::move(pixels.bgra),
                                           placed.width, placed.height, 0});
    }

    capture::X11Connection connection_;
    ::Display* display_;
    ServerImage image_;
    bool composite_ = false;
    bool pointer_ = false;
    Area area_;
    std::optional<uint64_t> window_;
    Pixmap pixmap_ = 0;
    uint32_t pixmap_width_ = 0;
    uint32_t pixmap_height_ = 0;
    bool pixmap_works_ = false;
    // Each order's buffers, used again once the readers let go of them.
    FrameBufferPool reds_;
    FrameBufferPool blues_;
};

}  // namespace

std::expected<std::unique_ptr<ScreenGrabber>, ScreenError> open_x11_grabber(
    const CaptureSpec& spec, const std::string& display_name) {
    if (const auto* game = std::get_if<CaptureWindow>(&spec.target);
        game != nullptr && spec.follow_front_game) {
        return follow_front_game(spec, foreground_game_desktop(*game),
                                 [display_name](const CaptureSpec& window) {
                                     return open_x11_grabber(window, display_name);
                                 });
    }
    Result<capture::X11Connection> connection =
        capture::X11Connection::open(display_name.empty() ? nullptr : display_name.c_str());
    if (!connection) {
        return std::unexpected(error(ScreenFailure::failed, connection.error().message));
    }
    if (const auto* display = std::get_if<std::string>(&spec.target)) {
        Result<std::vector<capture::DisplayRecord>> displays = capture::x11_displays(*connection);
        if (!displays) {
            return std::unexpected(error(ScreenFailure::unsupported, displays.error().message));
        }
        const auto found = std::ranges::find(*displays, *display, &capture::DisplayRecord::id);
        if (found == displays->end() || found->width == 0 || found->height == 0) {
            return std::unexpected(error(ScreenFailure::not_found,
                                         "the display " + quoted(*display) + " is not connected"));
        }
        auto grabber = std::make_unique<X11Grabber>(std::move(*connection), spec.cursor);
        grabber->show_display({found->x, found->y, found->width, found->height});
        return grabber;
    }
    const CaptureWindow& window = std::get<CaptureWindow>(spec.target);
    // The list every capture and picker of this desktop shares, made at most twice a second.
    const capture::WindowList windows = capture::x11_window_list(display_name);
    const capture::WindowRecord* match = capture::best_window_match(window.spec, *windows);
    if (!match || match->window == 0) {
        return std::unexpected(error(ScreenFailure::not_found,
                                     "the window " + quoted(window.spec.title) + " is not open"));
    }
    // The whole window with its manager's frame, unless only what the program draws is asked.
    const uint64_t shown =
        spec.client_area ? match->window
                         : frame_of(static_cast<::Display*>(connection->display()), match->window);
    auto grabber = std::make_unique<X11Grabber>(std::move(*connection), spec.cursor);
    grabber->show_window(shown);
    return grabber;
}

}  // namespace tandra::render

#pragma once
// The real browser helper under the offscreen platform for the tests, with the events it wrote
// kept in order, and a scratch web server on a loopback port serving a temporary folder.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "web/helper_link/helper_engine.h"
#include "web/helper_link/picture_block.h"
#include "web/helper_link/web_helper_link.h"

namespace tandra::web::testing {

// Long enough that only a hang reaches it.
inline constexpr std::chrono::seconds hang_bound{90};

// Ticks the engine until `done` holds, at the hang bound at most; a failure names the line that
// waited.
void tick_engine_until(HelperPageEngine& engine, const std::function<bool()>& done,
                       std::source_location where = std::source_location::current());

class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path path_;
};

// python3's HTTP server on 127.0.0.1, on a port of its own choosing, serving `folder`.
class ScratchWebServer {
  public:
    explicit ScratchWebServer(const std::filesystem::path& folder);
    ~ScratchWebServer();
    uint16_t port() const { return port_; }
    std::string address(const std::string& path) const;

  private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// A loopback port nobody listens on (taken and let go again).
uint16_t closed_loopback_port();
// The local addresses listening on TCP port `port` on this machine, from /proc/net/tcp and
// tcp6: dotted IPv4, or "v6" for an IPv6 one.
std::vector<std::string> listening_addresses(uint16_t port);
// Sends `request` to 127.0.0.1:`port` and gives the answer read until it holds `until` (empty:
// until the server closes the connection), a hang bound's wait at most.
std::string loopback_request(uint16_t port, const std::string& request, const std::string& until = {});

struct OpenedPage {
    uint64_t number = 0;
    std::unique_ptr<PictureBlock> block;
    int wake = -1;
};

class HelperUnderTest {
  public:
    // `environment`: set in the helper's environment besides the offscreen platform.
    explicit HelperUnderTest(std::vector<std::pair<std::string, std::string>> environment = {});
    ~HelperUnderTest();

    WebHelperLink& link() { return *link_; }
    // Sends the open line for a page of width x height at `url`, with the switches given after
    // the address, size and rate.
    OpenedPage open(uint64_t number, const std::string& url, uint32_t width, uint32_t height,
                    const std::vector<std::string>& more_switches = {});
    void send(const std::string& line);

    // The first event about `page` (none: the helper itself) from `from` on that `wanted` accepts,
    // waiting for it; fails the test at the hang bound. Returns its index.
    size_t wait_event(std::optional<uint64_t> page, const std::function<bool(const json::Value&)>& wanted,
                      size_t from = 0);
    // Waits for a console event of the page carrying exactly `text`.
    size_t wait_console(uint64_t page, const std::string& text, size_t from = 0);
    // Waits until the page's newest picture satisfies `wanted`; returns it.
    BlockPicture wait_picture(const OpenedPage& page, const std::function<bool(const BlockPicture&)>& wanted);
    std::vector<HelperEvent> events() const;
    // The object of event `index`; an empty object past the last one.
    json::Value event(size_t index) const;

  private:
    std::unique_ptr<WebHelperLink> link_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<HelperEvent> events_;
};

// The pixel at x, y of a BGRA picture: blue, green, red, alpha.
std::array<uint8_t, 4> pixel(const BlockPicture& picture, uint32_t x, uint32_t y);
// The string member `key` of an event, or empty.
std::string text_member(const json::Value& object, std::string_view key);

}  // namespace tandra::web::testing

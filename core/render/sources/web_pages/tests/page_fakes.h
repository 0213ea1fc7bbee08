#pragma once
// A page engine that hands out pages the test drives (frames, errors, ends, sound), pictures
// that only note what was put on them, and a clock the test moves.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/sources/web_pages/update_web_page.h"

namespace tandra::render::page_testing {

using namespace std::chrono_literals;

struct PageScript {
    std::optional<web::PageFrame> frame;
    std::optional<std::vector<web::PageDirtyRect>> changes;  // what page_changes_since answers
    std::vector<std::pair<uint64_t, uint64_t>> changes_asked;
    std::optional<std::string> error;
    std::vector<float> sound;
    int wakes = 0;
    int reloads = 0;
    bool closed = false;
};

class FakePage final : public web::PageHandle {
  public:
    explicit FakePage(std::shared_ptr<PageScript> script) : script_(std::move(script)) {}
    ~FakePage() override { script_->closed = true; }
    std::optional<web::PageFrame> page_latest_frame() const override { return script_->frame; }
    std::optional<std::vector<web::PageDirtyRect>> page_changes_since(uint64_t last, uint64_t now,
                                                                      uint32_t,
                                                                      uint32_t) const override {
        script_->changes_asked.emplace_back(last, now);
        return script_->changes;
    }
    std::optional<std::string> page_error() const override { return script_->error; }
    std::optional<web::PageStillCopy> page_still() const override { return std::nullopt; }
    std::optional<web::PageSlotLease> lease_page_slot(uint64_t) override { return std::nullopt; }
    void reload_page() override { ++script_->reloads; }
    std::vector<float> take_page_sound() override { return std::exchange(script_->sound, {}); }
    void wake_page() override { ++script_->wakes; }

  private:
    std::shared_ptr<PageScript> script_;
};

struct OpenAsk {
    web::PageRequest request;
    bool with_slots = false;
    std::string name;
    std::optional<std::string> profile;
};

class FakeEngine final : public web::PageEngine {
  public:
    std::optional<std::string> refuse;  // the error every open fails with
    std::vector<OpenAsk> asked;
    std::vector<std::shared_ptr<PageScript>> pages;  // one per page opened
    web::PageHandle* last = nullptr;

    Result<std::unique_ptr<web::PageHandle>> open_page(
        const web::PageRequest& request, const std::optional<web::PageSlotHandles>& slots,
        std::string_view name, const std::optional<std::string>& profile) override {
        asked.push_back({request, slots.has_value(), std::string(name), profile});
        if (refuse) {
            return fail(*refuse);
        }
        pages.push_back(std::make_shared<PageScript>());
        auto page = std::make_unique<FakePage>(pages.back());
        last = page.get();
        return page;
    }
    PageScript& script() { return *pages.back(); }
};

// Notes each upload; a whole one makes the picture at the frame's size.
class NotedUploads final : public PagePictureUploads {
  public:
    struct Upload {
        uint64_t number = 0;
        std::optional<std::vector<DamageRect>> rects;  // none: the whole frame
    };
    std::vector<Upload> uploads;

    bool upload_whole(LiveRecord& live, const web::PageFrame& frame) override {
        LivePictureOnCard picture;
        picture.width = frame.width;
        picture.height = frame.height;
        picture.format = page_picture_format;
        live.picture = std::move(picture);
        uploads.push_back({frame.number, std::nullopt});
        return true;
    }
    bool upload_rects(LiveRecord&, const web::PageFrame& frame,
                      std::span<const DamageRect> rects) override {
        uploads.push_back({frame.number, std::vector<DamageRect>(rects.begin(), rects.end())});
        return true;
    }
};

inline web::PageFrame memory_frame(uint64_t number, uint32_t width, uint32_t height,
                                   std::vector<web::PageDirtyRect> rects = {},
                                   size_t bytes_short = 0) {
    web::PageFrame frame;
    frame.kind =
        rects.empty() ? web::PageFrameKind::whole_memory : web::PageFrameKind::memory_with_rects;
    frame.number = number;
    frame.width = width;
    frame.height = height;
    frame.pixels = std::make_shared<const std::vector<uint8_t>>(
        size_t{width} * height * 4 - bytes_short, uint8_t{0x40});
    for (size_t i = 0; i < rects.size() && i < 4; ++i) {
        frame.rects[i] = rects[i];
    }
    frame.rect_count = static_cast<uint32_t>(rects.size());
    return frame;
}

inline Name page_name(std::string_view text) {
    return *parse_name(text);
}

// One browser source with an address, its runtime and live record, and the services the step
// runs with.
struct PageRig {
    Source source;
    SourceRuntime runtime;
    LiveRecord live;
    SourceIds watched;
    RenderStats stats;
    FakeEngine engine;
    NotedUploads uploads;
    PageMemoryLatch latch;
    std::vector<std::string> lines;
    PageClock::time_point now = PageClock::time_point{} + 1000h;
    WebPageSwitches switches;
    std::shared_ptr<web::PageRegistry> running = std::make_shared<web::PageRegistry>();

    PageRig() {
        source.id.bytes[0] = 0x12;
        source.id.bytes[15] = 0x34;
        source.name = page_name("Alerts");
        source.type_id = "tandra.browser";
        prop("url", PropertyUrl{"https://example.test/alerts"});
    }
    PageRig& prop(std::string key, Value value) {
        source.props.values.insert_or_assign(std::move(key), std::move(value));
        return *this;
    }
    WebPageServices services() {
        WebPageServices s{engine, uploads, latch, switches};
        s.log = [this](std::string_view line) { lines.emplace_back(line); };
        s.clock = [this] { return now; };
        s.running_pages = running;
        return s;
    }
    void step(bool shown = true, double rate = 60) {
        update_web_page({source, runtime, live, shown, rate, watched, stats}, services());
    }
    WebPagePart& part() { return web_page_part(runtime); }
    uint64_t last_frame() { return part().opened ? part().opened->last_frame : 0; }
};

}  // namespace tandra::render::page_testing

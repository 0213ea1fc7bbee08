// The interactive browser view through the C interface, against a page the test registers as the
// running page of a source: the events each kind accepts with their clamps and refusals, the
// picture copies with their stamps, and the cursor codes.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "ffi/web/renderer_web_pages.h"
#include "web/web_page.h"

namespace tandra {
namespace {

using web::PageInput;
using web::PageInputKind;
using web::PointerButton;

constexpr const char* source_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr const char* other_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c";

class WebPageEntries : public testing::Test {
  protected:
    WebPageEntries() {
        renderer_.state = std::make_shared<clock::ClockShared>();
        renderer_web_pages(renderer_)->page_started(*parse_uuid_opt(source_id), page_);
    }
    // What the page's worker would take now.
    std::vector<PageInput> queued() {
        std::stop_source stopped;
        stopped.request_stop();
        return page_->wait_inputs(stopped.get_token());
    }

    TandraRenderer renderer_;
    std::shared_ptr<web::WebPage> page_ = std::make_shared<web::WebPage>();
};

PageInput event(PageInputKind kind, int32_t x = 0, int32_t y = 0, uint32_t mods = 0) {
    PageInput input;
    input.kind = kind;
    input.x = x;
    input.y = y;
    input.mods = mods;
    return input;
}

PageInput button(PageInputKind kind, PointerButton which, uint8_t clicks, int32_t x = 0,
                 int32_t y = 0) {
    PageInput input = event(kind, x, y);
    input.button = which;
    input.clicks = clicks;
    return input;
}

PageInput wheel(int32_t dx, int32_t dy) {
    PageInput input = event(PageInputKind::wheel);
    input.dx = dx;
    input.dy = dy;
    return input;
}

PageInput key(PageInputKind kind, uint16_t code, uint32_t native, uint16_t ch, uint16_t unmodified,
              uint32_t mods = 0) {
    PageInput input = event(kind, 0, 0, mods);
    input.code = code;
    input.native = native;
    input.ch = ch;
    input.unmodified = unmodified;
    return input;
}

PageInput text(std::string typed) {
    PageInput input = event(PageInputKind::text);
    input.text = std::move(typed);
    return input;
}

PageInput focus(bool on) {
    PageInput input = event(PageInputKind::focus);
    input.on = on;
    return input;
}

TEST_F(WebPageEntries, EachKindIsQueuedWithItsMembersClampedOrRefused) {
    constexpr int32_t i32_max = std::numeric_limits<int32_t>::max();
    constexpr int32_t i32_min = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* event;
        std::optional<PageInput> queued;  // none: refused
    };
    const std::vector<Case> cases = {
        {R"({"t":"move","x":1.5,"y":-3})", event(PageInputKind::move, 0, -3)},
        {R"({"t":"move","x":12,"y":34,"mods":6})", event(PageInputKind::move, 12, 34, 6)},
        {R"({"t":"leave","x":99999999999,"y":-99999999999,"mods":-5})",
         event(PageInputKind::leave, i32_max, i32_min, 0)},
        {R"({"t":"move","mods":99999999999,"x":"7","y":1e2})",
         event(PageInputKind::move, 0, 0, 4294967295u)},
        {R"({"t":"down","x":10,"y":20,"button":"left","clicks":7})",
         button(PageInputKind::down, PointerButton::left, 3, 10, 20)},
        {R"({"t":"down","x":10,"y":20,"button":"back","clicks":1})", std::nullopt},
        {R"({"t":"down","x":10,"y":20})", std::nullopt},
        {R"({"t":"up","button":1})", std::nullopt},
        {R"({"t":"up","button":"right"})", button(PageInputKind::up, PointerButton::right, 1)},
        {R"({"t":"up","button":"middle","clicks":2})",
         button(PageInputKind::up, PointerButton::middle, 2)},
        {R"({"t":"up","button":"middle","clicks":0})",
         button(PageInputKind::up, PointerButton::middle, 1)},
        {R"({"t":"up","button":"middle","clicks":-2})",
         button(PageInputKind::up, PointerButton::middle, 1)},
        {R"({"t":"up","button":"middle","clicks":2.0})",
         button(PageInputKind::up, PointerButton::middle, 1)},
        {R"({"t":"up","button":"middle","clicks":18446744073709551615})",
         button(PageInputKind::up, PointerButton::middle, 3)},
        {R"({"t":"up","button":"middle","clicks":100000000000000000000000})",
         button(PageInputKind::up, PointerButton::middle, 1)},
        {R"({"t":"wheel","x":0,"y":0,"dx":5000000,"dy":-120})", wheel(1000000, -120)},
        {R"({"t":"wheel","dx":-5000000,"dy":"5"})", wheel(-1000000, 0)},
        {R"({"t":"keydown","code":70000,"native":-1,"ch":65,"unmodified":97,"mods":2})",
         key(PageInputKind::key_down, 65535, 0, 65, 97, 2)},
        {R"({"t":"keyup","code":13,"native":99999999999})",
         key(PageInputKind::key_up, 13, 4294967295u, 0, 0)},
        {R"({"t":"char","ch":233,"button":"left","dx":5,"text":"x"})",
         key(PageInputKind::character, 0, 0, 233, 0)},
        {R"({"t":"text","text":"h\u00e9llo"})", text("h\u00e9llo")},
        {R"({"t":"text","text":""})", text("")},
        {R"({"t":"text"})", std::nullopt},
        {R"({"t":"text","text":5})", std::nullopt},
        {R"({"t":"focus"})", focus(false)},
        {R"({"t":"focus","on":true})", focus(true)},
        {R"({"t":"focus","on":1})", focus(false)},
        {R"({"t":"scroll"})", std::nullopt},
        {R"({"t":"Move"})", std::nullopt},
        {R"({"t":5})", std::nullopt},
        {R"({"x":1})", std::nullopt},
        {R"(["move",1,2])", std::nullopt},
        {R"("move")", std::nullopt},
        {R"({"t":"move")", std::nullopt},
        {R"({"t":"move"} {})", std::nullopt},
        {"{\"t\":\"text\",\"text\":\"\xff\"}", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core_web_input(&renderer_, source_id, c.event), c.queued ? 1 : 0) << c.event;
        const std::vector<PageInput> taken = queued();
        if (c.queued) {
            ASSERT_EQ(taken.size(), 1u) << c.event;
            EXPECT_EQ(taken[0], *c.queued) << c.event;
        } else {
            EXPECT_TRUE(taken.empty()) << c.event;
        }
    }
}

TEST_F(WebPageEntries, OnlyASourceWithARunningPageTakesInput) {
    const char* move = R"({"t":"move","x":1,"y":2})";
    EXPECT_EQ(core_web_input(&renderer_, "{0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B}", move), 1)
        << "any spelling of the id";
    EXPECT_EQ(core_web_input(&renderer_, "0190a1b2c3d47e5f8a9b0c1d2e3f4a5b", move), 1);
    EXPECT_EQ(core_web_input(&renderer_, other_id, move), 0) << "no page";
    EXPECT_EQ(core_web_input(nullptr, source_id, move), 0);
    EXPECT_EQ(core_web_input(&renderer_, nullptr, move), 0);
    EXPECT_EQ(core_web_input(&renderer_, "web", move), 0);
    EXPECT_EQ(core_web_input(&renderer_, "\xff\xfe", move), 0);
    EXPECT_EQ(core_web_input(&renderer_, source_id, nullptr), 0);
    EXPECT_EQ(queued().size(), 2u);

    // Another renderer has pages of its own.
    TandraRenderer other;
    other.state = std::make_shared<clock::ClockShared>();
    EXPECT_EQ(core_web_input(&other, source_id, move), 0);
    EXPECT_EQ(core_web_cursor(&other, source_id), -1);

    renderer_web_pages(renderer_)->page_stopped(*parse_uuid_opt(source_id), page_.get());
    EXPECT_EQ(core_web_input(&renderer_, source_id, move), 0) << "the page stopped";
}

TEST_F(WebPageEntries, FramesAreAnnouncedThenCopiedWithTheirStamps) {
    constexpr uint32_t untouched = 0xdeadbeef;
    uint32_t width = untouched;
    uint32_t height = untouched;
    uint64_t stamp = untouched;
    auto frame = [&](uint64_t since, uint8_t* buffer, uint64_t capacity) {
        return core_web_frame(&renderer_, source_id, since, buffer, capacity, &width, &height,
                              &stamp);
    };
    EXPECT_EQ(frame(0, nullptr, 0), 0) << "no picture yet";
    EXPECT_EQ(width, untouched);

    auto live = std::make_shared<web::PagePicture>();
    live->width = 1280;
    live->height = 720;
    live->pixels.resize(size_t{1280} * 720 * 4);
    for (size_t i = 0; i < live->pixels.size(); ++i) {
        live->pixels[i] = static_cast<uint8_t>(i * 7);
    }
    const uint64_t published = page_->publish_picture(live);

    EXPECT_EQ(frame(0, nullptr, 0), -1) << "announced";
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 720u);
    EXPECT_EQ(stamp, untouched);
    std::vector<uint8_t> buffer(live->pixels.size() + 8, 0);
    EXPECT_EQ(frame(0, buffer.data(), live->pixels.size() - 1), -1) << "one byte short";
    EXPECT_EQ(stamp, untouched);
    EXPECT_EQ(frame(0, buffer.data(), buffer.size()), 1);
    EXPECT_EQ(stamp, published);
    EXPECT_TRUE(std::equal(live->pixels.begin(), live->pixels.end(), buffer.begin()));
    EXPECT_EQ(buffer[live->pixels.size()], 0) << "not a byte past the picture";

    width = height = untouched;
    EXPECT_EQ(frame(published, buffer.data(), buffer.size()), 0) << "nothing new";
    EXPECT_EQ(width, untouched);
    EXPECT_EQ(core_web_frame(&renderer_, source_id, 0, buffer.data(), buffer.size(), nullptr,
                             nullptr, nullptr),
              1)
        << "every out pointer may be null";

    // The page shows its still picture: its own stamp, with the top bit set.
    auto still = std::make_shared<web::PagePicture>();
    still->width = 2;
    still->height = 1;
    still->pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    page_->set_still_picture(still);
    page_->show_still(true);
    EXPECT_EQ(frame(published, buffer.data(), buffer.size()), 1);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 1u);
    EXPECT_EQ(stamp & web::still_stamp_bit, web::still_stamp_bit);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8), still->pixels);
    EXPECT_EQ(frame(stamp, buffer.data(), buffer.size()), 0);

    // A picture holding fewer bytes than its size, or a size whose byte count wraps 64 bits,
    // is never copied.
    page_->show_still(false);
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{4, 4}, {0xffffffffu, 0xffffffffu}}) {
        auto short_picture = std::make_shared<web::PagePicture>();
        short_picture->width = w;
        short_picture->height = h;
        short_picture->pixels.resize(60);
        const uint64_t short_stamp = page_->publish_picture(short_picture);
        stamp = untouched;
        EXPECT_EQ(frame(0, buffer.data(), std::numeric_limits<uint64_t>::max()), -1) << w;
        EXPECT_EQ(width, w);
        EXPECT_EQ(stamp, untouched);
        EXPECT_NE(short_stamp, published);
    }

    for (const char* id : {static_cast<const char*>(nullptr), "nope", other_id}) {
        EXPECT_EQ(core_web_frame(&renderer_, id, 0, buffer.data(), buffer.size(), &width, &height,
                                 &stamp),
                  0);
    }
    EXPECT_EQ(core_web_frame(nullptr, source_id, 0, buffer.data(), buffer.size(), &width, &height,
                             &stamp),
              0);
}

TEST_F(WebPageEntries, TheCursorIsMirroredByItsCode) {
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"arrow", 0},     {"hand", 1},  {"text", 2},    {"ns-resize", 9},
        {"grabbing", 14}, {"none", 15}, {"zoom-in", 0}, {"", 0},
    };
    EXPECT_EQ(core_web_cursor(&renderer_, source_id), 0) << "a new page shows the arrow";
    for (const auto& [name, code] : cases) {
        page_->set_cursor(name);
        EXPECT_EQ(core_web_cursor(&renderer_, source_id), code) << name;
    }
    for (const char* id : {static_cast<const char*>(nullptr), "nope", "\xff", other_id}) {
        EXPECT_EQ(core_web_cursor(&renderer_, id), -1);
    }
    EXPECT_EQ(core_web_cursor(nullptr, source_id), -1);
}

// The set the clock draws for: a page joins it in any spelling of its id, whether or not it
// runs; leaving it marks the end of the interaction, and a text that is no id changes nothing.
TEST_F(WebPageEntries, InteractingWithAPageJoinsTheSetTheClockDrawsFor) {
    clock::ClockShared& shared = *renderer_.state;
    const Uuid page = *parse_uuid_opt(source_id);
    const Uuid other = *parse_uuid_opt(other_id);
    EXPECT_EQ(core_web_page_interacting(&renderer_, source_id, 1), 1);
    EXPECT_EQ(core_web_page_interacting(&renderer_, "0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5C", 7), 1);
    EXPECT_EQ(*shared.interacting.strict(), (std::set<Uuid>{page, other}));
    EXPECT_FALSE(shared.interact.strict()->has_value()) << "nothing has ended yet";

    struct Refused {
        TandraRenderer* renderer;
        const char* id;
    };
    TandraRenderer no_state;
    const std::vector<Refused> refused = {
        {nullptr, source_id},      {&renderer_, nullptr},    {&renderer_, ""},
        {&renderer_, "not an id"}, {&renderer_, "\xff\xfe"}, {&no_state, source_id},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(core_web_page_interacting(r.renderer, r.id, 0), 0) << (r.id ? r.id : "(null)");
    }
    EXPECT_EQ(*shared.interacting.strict(), (std::set<Uuid>{page, other}));

    EXPECT_EQ(core_web_page_interacting(&renderer_, source_id, 0), 1);
    EXPECT_EQ(*shared.interacting.strict(), std::set<Uuid>{other});
    EXPECT_TRUE(shared.interact.strict()->has_value()) << "the interaction's end is kept";
}

}  // namespace
}  // namespace tandra

// The real helper drawing pages from a loopback web server: what reaches the picture memory,
// the style sheet, input, the cursor and the drawing rate.

#include <gtest/gtest.h>

#include "helper_fixture.h"
#include "json/number_value.h"
#include "web/page_addresses/page_addresses.h"

namespace tandra::web::testing {
namespace {

constexpr uint32_t width = 96;
constexpr uint32_t height = 80;

const std::string board_page = R"(<!doctype html><html><head><style>
body{margin:0;background:transparent}
#box{position:absolute;left:0;top:0;width:32px;height:32px;background:#ff0000}
#flag{position:absolute;left:0;top:64px;width:16px;height:16px;background:#ffffff;display:none}
#link{position:absolute;left:40px;top:0;width:24px;height:24px;display:block;background:#0000ff}
#field{position:absolute;left:0;top:36px;width:90px;height:20px;border:0;padding:0}
</style></head><body>
<div id="box"></div><div id="flag"></div><a id="link" href="#x"></a><input id="field">
<script>
document.addEventListener('mousedown', e => {
  document.getElementById('flag').style.display = 'block';
  console.warn('down ' + e.button + ' ' + e.clientX + ' ' + e.clientY);
});
document.getElementById('field').addEventListener('input', e => console.warn('typed ' + e.target.value));
window.addEventListener('load', () => console.warn('ready'));
</script></body></html>)";

// The board whose script keeps ticking without changing what the page shows.
std::string ticking_page() {
    std::string page = board_page;
    page.insert(page.rfind("</script>"),
                "let ticks = 0; setInterval(() => console.warn('tick ' + (++ticks)), 40);\n");
    return page;
}

bool is_bgra(const std::array<uint8_t, 4>& p, std::array<uint8_t, 4> wanted) { return p == wanted; }

class HelperPages : public ::testing::Test {
  protected:
    ScratchFolder site;
    std::optional<ScratchWebServer> server;
    HelperUnderTest helper;

    void SetUp() override {
        site.write("board.html", board_page);
        site.write("moving.html",
                   "<html><body style='margin:0'><div id=d style='width:40px;height:40px'></div><script>"
                   "let n=0;function step(){n++;document.getElementById('d').style.background="
                   "'rgb('+(n%256)+',0,0)';requestAnimationFrame(step);}step();</script></body></html>");
        server.emplace(site.path());
    }
};

TEST_F(HelperPages, ATransparentPageKeepsItsAlphaAndTheStyleSheetApplies) {
    const OpenedPage page = helper.open(1, server->address("board.html"), width, height,
                                        {"--css-b64=" + base64_encode("#box{background:#00ff00 !important}")});
    helper.wait_console(1, "ready");
    // Blue, green, red, alpha: the sheet's green over the page's own red (which a page without
    // the sheet keeps for ever), the link's blue, and the transparent body around them.
    const BlockPicture picture = helper.wait_picture(page, [](const BlockPicture& p) {
        return is_bgra(pixel(p, 10, 10), {0, 255, 0, 255}) && is_bgra(pixel(p, 50, 10), {255, 0, 0, 255});
    });
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    EXPECT_EQ(pixel(picture, 80, 70)[3], 0);
    EXPECT_EQ(pixel(picture, 35, 30)[3], 0);
}

TEST_F(HelperPages, AClickAndTypedTextReachThePageAndItsChangeShowsAtOnce) {
    const OpenedPage page = helper.open(2, server->address("board.html"), width, height);
    helper.wait_console(2, "ready");
    helper.wait_picture(page, [](const BlockPicture& p) { return pixel(p, 10, 10)[3] == 255; });
    helper.send("2 input move 8 70 0");
    helper.send("2 input down 8 70 0 1 16");
    helper.send("2 input up 8 70 0 1 0");
    helper.wait_console(2, "down 0 8 70");
    const uint64_t at_click = page.block->frame_counter();
    // The flag the click put up is in one of the next two pictures.
    const BlockPicture shown = helper.wait_picture(page, [](const BlockPicture& p) {
        return pixel(p, 8, 70) == std::array<uint8_t, 4>{255, 255, 255, 255};
    });
    EXPECT_LE(shown.number, at_click + 2);

    // Into the field, then text and a typed character.
    helper.send("2 input down 20 46 0 1 16");
    helper.send("2 input up 20 46 0 1 0");
    helper.send("2 input focus 1");
    helper.send("2 input text " + base64_encode("h\xC3\xA9llo"));
    helper.wait_console(2, "typed h\xC3\xA9llo");
    helper.send("2 input keydown 49 0 33 33 2");
    helper.send("2 input char 33 0 33 33 2");
    helper.send("2 input keyup 49 0 33 33 2");
    helper.wait_console(2, "typed h\xC3\xA9llo!");
    // A button the link doesn't know is dropped.
    const size_t before = helper.events().size();
    helper.send("2 input down 8 70 7 1 0");
    helper.send("2 input down 9 70 2 1 0");
    helper.wait_console(2, "down 2 9 70", before);
    for (const auto& event : helper.events()) {
        EXPECT_NE(text_member(event.object, "console"), "down 7 8 70");
    }
}

// A picture is published only when the page changed, and the compositor draws again only for
// one: a page whose script ticks on without changing what it shows publishes nothing once it has
// settled, a click's change is published with the rectangle it changed and then nothing again,
// and a page that animates publishes picture after picture.
TEST_F(HelperPages, OnlyAChangeOfThePagePublishesAPicture) {
    site.write("ticking.html", ticking_page());
    const OpenedPage page = helper.open(6, server->address("ticking.html"), width, height);
    helper.wait_console(6, "ready");
    helper.wait_picture(page, [](const BlockPicture& p) { return pixel(p, 10, 10)[3] == 255; });
    // Each tick is 40 ms, a few of the helper's grabs at 60 a second; 25 of them pass.
    const auto ticks_later = [&](size_t from, int count) {
        for (int tick = 0; tick < count; ++tick) {
            from = helper.wait_event(6, [](const json::Value& o) {
                return text_member(o, "console").starts_with("tick ");
            }, from) + 1;
        }
        return from;
    };
    size_t at = ticks_later(0, 10);
    const uint64_t settled = page.block->frame_counter();
    at = ticks_later(at, 25);
    EXPECT_EQ(page.block->frame_counter(), settled) << "a still page published pictures";

    helper.send("6 input move 8 70 0");
    helper.send("6 input down 8 70 0 1 16");
    helper.send("6 input up 8 70 0 1 0");
    at = helper.wait_console(6, "down 0 8 70", at);
    const BlockPicture flag = helper.wait_picture(page, [](const BlockPicture& p) {
        return pixel(p, 8, 70) == std::array<uint8_t, 4>{255, 255, 255, 255};
    });
    EXPECT_GT(flag.number, settled);
    // The flag's square, 16 x 16 at 0, 64, holds the change.
    EXPECT_GT(flag.changed.width, 0);
    EXPECT_GT(flag.changed.height, 0);
    EXPECT_GE(flag.changed.y, 64);
    EXPECT_LE(flag.changed.x + flag.changed.width, 16);
    EXPECT_LE(flag.changed.y + flag.changed.height, 80);
    at = ticks_later(at, 10);
    const uint64_t changed = page.block->frame_counter();
    ticks_later(at, 25);
    EXPECT_EQ(page.block->frame_counter(), changed) << "the page published pictures after its change";

    const OpenedPage moving = helper.open(7, server->address("moving.html"), 64, 48);
    uint64_t last = helper.wait_picture(moving, [](const BlockPicture& p) { return pixel(p, 5, 5)[3] == 255; }).number;
    for (int picture = 0; picture < 10; ++picture) {
        last = helper.wait_picture(moving, [last](const BlockPicture& p) { return p.number > last; }).number;
    }
}

// The helper takes a picture when the engine has painted one: a page that changes by itself,
// with no input and no command, has its change published, and so has the page it goes to on
// another site (the engine draws that one in a view of its own) when that one changes.
TEST_F(HelperPages, WhatThePagePaintsByItselfAndOnTheSiteItGoesToIsPublished) {
    const std::string other_site = "http://localhost:" + std::to_string(server->port()) + "/turns.html";
    site.write("first.html",
               "<html><body style='margin:0;background:#0000ff'><script>"
               "window.addEventListener('load', () => setTimeout(() => {"
               "document.body.style.background = '#ffff00'; console.warn('yellow');}, 100));"
               "document.addEventListener('mousemove', () => { location.href = '" + other_site + "'; });"
               "</script></body></html>");
    site.write("turns.html",
               "<html><body style='margin:0;background:#ff0000'><script>"
               "window.addEventListener('load', () => console.warn('ready'));"
               "document.addEventListener('mousemove', () => { document.body.style.background = '#00ff00'; });"
               "</script></body></html>");
    const OpenedPage page = helper.open(8, server->address("first.html"), 64, 48);
    const size_t yellow = helper.wait_console(8, "yellow");
    helper.wait_picture(page, [](const BlockPicture& p) { return is_bgra(pixel(p, 30, 30), {0, 255, 255, 255}); });

    helper.send("8 input move 5 5 0");
    helper.wait_console(8, "ready", yellow);
    const uint64_t red = helper.wait_picture(page, [](const BlockPicture& p) {
        return is_bgra(pixel(p, 30, 30), {0, 0, 255, 255});
    }).number;
    helper.send("8 input move 6 6 0");
    const BlockPicture green = helper.wait_picture(page, [](const BlockPicture& p) {
        return is_bgra(pixel(p, 30, 30), {0, 255, 0, 255});
    });
    EXPECT_GT(green.number, red);
    EXPECT_TRUE(is_bgra(pixel(green, 63, 47), {0, 255, 0, 255}));
}

TEST_F(HelperPages, AHoveredLinkGivesTheHandCursorAndLeavingItTheArrow) {
    helper.open(3, server->address("board.html"), width, height);
    helper.wait_console(3, "ready");
    helper.send("3 input move 50 10 0");
    const size_t hand = helper.wait_event(3, [](const json::Value& o) { return text_member(o, "cursor") == "hand"; });
    helper.send("3 input move 80 70 0");
    helper.wait_event(3, [](const json::Value& o) { return text_member(o, "cursor") == "arrow"; }, hand);
}

TEST_F(HelperPages, TheDrawingRateBoundsThePicturesOfAMovingPage) {
    const OpenedPage page = helper.open(4, server->address("moving.html"), 64, 48);
    helper.wait_picture(page, [](const BlockPicture& p) { return pixel(p, 5, 5)[3] == 255; });
    helper.send("4 fps 5");
    // A rate of 0 is ignored: the page stays at 5.
    helper.send("4 fps 0");
    helper.send("4 poke 1");
    helper.wait_event(4, [](const json::Value& o) { return o.find("poked") != nullptr; });
    // Counted between two reads of the counter, at most one picture per 200 ms and one more
    // fall in any window, however slowly this test runs.
    const auto start = std::chrono::steady_clock::now();
    const uint64_t first = page.block->frame_counter();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const uint64_t last = page.block->frame_counter();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(last, first + 1) << "a moving page drew nothing";
    EXPECT_LE(last - first, static_cast<uint64_t>(elapsed / std::chrono::milliseconds(200)) + 1);
}

TEST_F(HelperPages, AHiddenPageDrawsNothingUntilItIsShownAgain) {
    const OpenedPage page = helper.open(5, server->address("moving.html"), 64, 48);
    helper.wait_picture(page, [](const BlockPicture& p) { return pixel(p, 5, 5)[3] == 255; });
    helper.send("5 hide");
    // Lines run in order: once the poke is answered, the page is hidden.
    helper.send("5 poke 1");
    const size_t poked = helper.wait_event(5, [](const json::Value& o) { return o.find("poked") != nullptr; });
    const uint64_t hidden_at = page.block->frame_counter();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(page.block->frame_counter(), hidden_at) << "a hidden page went on drawing";
    helper.send("5 show");
    helper.wait_picture(page, [&](const BlockPicture& p) { return p.number > hidden_at; });
    helper.send("5 poke 2");
    helper.wait_event(5, [](const json::Value& o) { return o.find("poked") != nullptr; }, poked + 1);
}

TEST_F(HelperPages, ACameraAskedForIsRefusedAndReportedUnlessThePageMayUseIt) {
    site.write("camera.html",
               "<html><body><script>navigator.mediaDevices.getUserMedia({video:true})"
               ".then(()=>console.warn('camera given'),e=>console.warn('camera refused'));"
               "</script></body></html>");
    // Chromium asks for a camera only when it has one: its stand-in cameras here.
    HelperUnderTest with_cameras(std::vector<std::pair<std::string, std::string>>{
        {"QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream"}});
    with_cameras.open(6, server->address("camera.html"), 32, 32);
    const size_t asked = with_cameras.wait_event(6, [](const json::Value& o) { return o.find("media_asked") != nullptr; });
    EXPECT_EQ(text_member(with_cameras.event(asked), "media_asked"),
              "http://127.0.0.1:" + std::to_string(server->port()) + "/");
    with_cameras.wait_console(6, "camera refused");
    // Opened with the camera allowed, the same page gets it.
    with_cameras.open(7, server->address("camera.html"), 32, 32, {"--allow-media"});
    with_cameras.wait_console(7, "camera given");
}

}  // namespace
}  // namespace tandra::web::testing

// A small overlay of two chat rows, drawn by the text engine over the pinned fonts, compared with
// a reviewed picture kept beside this file. Set TANDRA_WRITE_GOLDENS=1 to write the picture again
// after a change that is meant to alter it, and look at the new file before committing it.

#include <png.h>

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

#include "chat/platform_marks.h"
#include "model/records/values/property_bag.h"
#include "render/generated/chat_overlay/layer/tests/overlay_fakes.h"
#include "render/generated/chat_overlay/layer/update_overlay.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"
#include "render/generated/chat_overlay/text/engine_row_painter.h"
#include "render/lettering/text_engine/tests/test_fonts.h"

namespace tandra::chat_overlay {
namespace {

const std::filesystem::path golden_dir = TANDRA_CHAT_GOLDENS;

bool write_png(const std::filesystem::path& path, const OverlayPicture& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = p.width;
    image.height = p.height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, p.pixels.data(), 0, nullptr) != 0;
}

std::optional<OverlayPicture> read_png(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    OverlayPicture p;
    p.width = image.width;
    p.height = image.height;
    p.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return p;
}

// Pixels whose channels differ by more than a rounding step of the rasteriser.
size_t pixels_apart(const OverlayPicture& a, const OverlayPicture& b) {
    size_t apart = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 24) {
                ++apart;
                break;
            }
        }
    }
    return apart;
}

ChatEvent message(uint64_t eid, std::string name, std::string colour, std::string text) {
    ChatEvent e = chat_event(eid, int64_t(eid));
    ChatAuthor author;
    author.id = std::to_string(eid);
    author.login = name;
    author.display = std::move(name);
    author.color = std::move(colour);
    e.author = std::move(author);
    e.parts = {chat_parts::Text{text}};
    e.text = std::move(text);
    return e;
}

TEST(OverlayGolden, TwoRowsMatchTheReviewedPicture) {
    render::TextEngine engine = render::testing::pinned_engine();
    FakeBus bus;
    FakeImages images;
    FakeEmotes emotes;
    EngineRowPainter painter{engine, images};
    OverlaySources sources{bus, images, emotes, painter};
    ChatOverlayState state = new_overlay_state();
    ChatOverlaySettings settings = read_chat_overlay_settings(PropertyBag{}, 1080);
    settings.font_family = "DejaVu Sans";
    settings.box_width = 320;
    settings.box_height = 150;
    settings.text_size = 20;
    // The platform mark as the real picture cache makes it.
    images.loaded["tandra-logo:twitch"] =
        std::make_shared<const chat::ChatImage>(*chat::platform_mark("tandra-logo:twitch"));
    bus.history = {message(1, "Ada", "#ff8800", "Hello there, chat!"),
                   message(2, "Bob", "#33ccff", "A second row that is long enough to wrap")};

    const std::optional<OverlayPicture> picture =
        update_chat_overlay(state, settings, sources, 100000);
    ASSERT_TRUE(picture);
    const std::filesystem::path golden = golden_dir / "two_rows.png";
    if (std::getenv("TANDRA_WRITE_GOLDENS")) {
        ASSERT_TRUE(write_png(golden, *picture)) << golden;
        GTEST_SUCCEED() << "wrote " << golden;
        return;
    }
    const std::optional<OverlayPicture> expected = read_png(golden);
    ASSERT_TRUE(expected) << "cannot read " << golden
                          << " (TANDRA_WRITE_GOLDENS=1 writes it from this build)";
    const std::filesystem::path actual = std::filesystem::current_path() / "two_rows.actual.png";
    ASSERT_EQ(picture->width, expected->width);
    ASSERT_EQ(picture->height, expected->height);
    const size_t apart = pixels_apart(*picture, *expected);
    if (apart > 16) {
        write_png(actual, *picture);
    }
    EXPECT_LE(apart, 16u) << "the picture drawn now is " << actual;
}

}  // namespace
}  // namespace tandra::chat_overlay

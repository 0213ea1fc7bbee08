#include <gtest/gtest.h>

#include "render/generated/chat_overlay/rows/chat_row.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"
#include "render/generated/chat_overlay/text/engine_row_layout.h"
#include "render/lettering/text_engine/tests/test_fonts.h"

namespace tandra::chat_overlay {
namespace {

class NoImages : public chat::ChatImages {
  public:
    std::shared_ptr<const chat::ChatImage> get(std::string_view) override { return nullptr; }
    bool failed(std::string_view) override { return false; }
    void allow_local(std::string_view) override {}
};

struct RowCase {
    const char* name;
    size_t words;     // "HH " repeated
    uint32_t height;  // ceil(2 x 11 + lines x 35.84) at T = 28
};

class EngineChatRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(EngineChatRow, TheRowGrowsByItsWrappedLines) {
    render::TextEngine engine = render::testing::pinned_engine();
    EngineRowTextLayout layout(engine);
    NoImages images;
    ChatOverlaySettings s = read_chat_overlay_settings(PropertyBag{}, 1080);  // T = 28, 540 wide
    s.font_family = "DejaVu Sans";
    s.show_platform = false;
    ChatEvent e;
    e.kind = ChatEventKind::message;
    for (size_t i = 0; i < GetParam().words; ++i) {
        e.text += "HH ";
    }
    e.author = ChatAuthor{};
    e.author->login = "ann";
    const RowPicture row = render_chat_row(layout, images, e, s, false, 2);
    EXPECT_EQ(row.width, 540u);
    EXPECT_EQ(row.height, GetParam().height);
    // Some of the text is painted in the (near white) text colour.
    bool lettered = false;
    for (size_t i = 0; i + 3 < row.content.size(); i += 4) {
        lettered |= row.content[i] > 240 && row.content[i + 1] > 240 && row.content[i + 3] > 240;
    }
    EXPECT_TRUE(lettered);
}

INSTANTIATE_TEST_SUITE_P(Table, EngineChatRow,
                         ::testing::Values(RowCase{"OneLine", 2, 58}, RowCase{"TwoLines", 12, 94}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tandra::chat_overlay

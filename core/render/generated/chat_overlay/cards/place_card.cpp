#include "render/generated/chat_overlay/cards/place_card.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "render/generated/chat_overlay/pixels/look_masks.h"

namespace tandra::chat_overlay {

namespace {

struct PlaceColours {
    Rgba8 stop1, stop2, glow_top_left, glow_bottom_right, border, title, count;
};

constexpr PlaceColours gold{{40, 28, 10, 235},   {20, 14, 5, 230},   {251, 191, 36, 64},
                            {245, 158, 11, 46},  {251, 191, 36, 77}, {253, 230, 138, 255},
                            {253, 230, 138, 153}};
constexpr PlaceColours slate{{28, 32, 38, 235},   {15, 18, 22, 230},   {148, 163, 184, 56},
                             {226, 232, 240, 38}, {203, 213, 225, 77}, {226, 232, 240, 255},
                             {226, 232, 240, 153}};

// An integer at "/counts/lifetime": an unsigned one up to the largest signed value, or a
// negative one; anything else counts 0.
int64_t lifetime_count(const json::Value& meta) {
    const json::Value* counts = meta.find("counts");
    const json::Value* lifetime = counts != nullptr ? counts->find("lifetime") : nullptr;
    if (lifetime == nullptr) {
        return 0;
    }
    if (const uint64_t* u = std::get_if<uint64_t>(&lifetime->data)) {
        return *u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? static_cast<int64_t>(*u)
                   : 0;
    }
    if (const int64_t* i = std::get_if<int64_t>(&lifetime->data)) {
        return *i;
    }
    return 0;
}

}  // namespace

std::optional<PlaceCard> place_card_of(const ChatEvent& event) {
    if (event.kind != ChatEventKind::redemption) {
        return std::nullopt;
    }
    const json::Value* type = event.meta.find("builtInType");
    const std::string* word = type != nullptr ? type->if_string() : nullptr;
    if (word != nullptr && *word == "first") {
        return PlaceCard::first;
    }
    if (word != nullptr && *word == "second") {
        return PlaceCard::second;
    }
    return std::nullopt;
}

PlaceCardTexts place_card_texts(const ChatEvent& event, PlaceCard place) {
    std::string name;
    if (event.author) {
        name = !event.author->display.empty() ? event.author->display : event.author->login;
    }
    std::string word = place == PlaceCard::first ? "1st" : "2nd";
    PlaceCardTexts out;
    out.title = name + " was " + word + " to the stream!";
    int64_t count = lifetime_count(event.meta);
    if (count >= 1) {
        out.count_line = name + " has been " + word + " " + std::to_string(count) + " time" +
                         (count != 1 ? "s" : "") + "!";
    }
    return out;
}

CardRaster draw_place_card(CardTextEngine& text, const ChatEvent& event,
                           const ChatOverlaySettings& settings, PlaceCard place) {
    const PlaceColours& c = place == PlaceCard::first ? gold : slate;
    const float s = static_cast<float>(settings.text_size) / 14.0f;
    const float W = static_cast<float>(settings.box_width);
    const float m = std::max(W - 26 * s, 10.0f);
    PlaceCardTexts texts = place_card_texts(event, place);
    CardTextStyle title_style{settings.font_family, 14 * s, 20 * s, 700, false, true, m,
                              CardTextAlign::centre};
    CardTextStyle count_style{settings.font_family, 12 * s, 16 * s, 400, true, true, m,
                              CardTextAlign::centre};
    MeasuredText title = text.measure(texts.title, title_style);
    MeasuredText count;
    float height = title.height + 18 * s;
    if (texts.count_line) {
        count = text.measure(*texts.count_line, count_style);
        height += count.height + 2 * s;
    }
    double ceiled = std::ceil(static_cast<double>(height));
    uint32_t H = !(ceiled > 0)            ? 0
                 : ceiled >= 4294967295.0 ? std::numeric_limits<uint32_t>::max()
                                          : static_cast<uint32_t>(ceiled);
    CardRaster raster;
    raster.canvas = CardCanvas::transparent(settings.box_width, H);
    const float Hf = static_cast<float>(H);
    CardRect outer{0, 0, W, Hf};
    std::vector<float> outer_mask = rounded_rect_coverage(settings.box_width, H, outer, 12 * s);
    const Rgba8 stops[] = {c.stop1, c.stop2};
    fill_linear_gradient(raster.canvas, outer, stops, 140, outer_mask);
    CardRect inner{s, s, W - s, Hf - s};
    std::vector<float> inner_mask =
        rounded_rect_coverage(settings.box_width, H, inner, std::max(11 * s, 0.0f));
    fill_radial_glow(raster.canvas, inner, 0, 0, c.glow_top_left, 0.55f, inner_mask);
    fill_radial_glow(raster.canvas, inner, 1, 1, c.glow_bottom_right, 0.6f, inner_mask);
    stroke_card_border(raster.canvas, outer, 12 * s, s, c.border);
    text.draw(raster.canvas, texts.title, title_style, 13 * s - title.margin, 9 * s,
              CardTextPaint{c.title, {}, 0, 0}, outer);
    if (texts.count_line) {
        text.draw(raster.canvas, *texts.count_line, count_style, 13 * s - count.margin,
                  title.height + 2 * s + 9 * s, CardTextPaint{c.count, {}, 0, 0}, outer);
    }
    return raster;
}

}  // namespace tandra::chat_overlay

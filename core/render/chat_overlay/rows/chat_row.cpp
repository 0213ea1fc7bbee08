#include "render/chat_overlay/rows/chat_row.h"

#include "base/unicode.h"
#include "json/record.h"
#include "render/chat_overlay/cards/card_design.h"
#include "render/chat_overlay/cards/place_card.h"
#include "render/chat_overlay/pixels/card_canvas.h"
#include "render/chat_overlay/values/lenient_codec.h"

namespace tandra::chat_overlay {

namespace {

struct LookFields {
    std::optional<std::string> kind;
    std::optional<std::string> text_glow;
    std::optional<std::string> motion;
};
template <std::same_as<LookFields> Self>
constexpr auto describe(json::As<Self>) {
    using T = Lenient<std::string>;
    return json::record("LookFields", json::optional("kind", &Self::kind).template with_codec<T>(),
                        json::optional("text_glow", &Self::text_glow).template with_codec<T>(),
                        json::optional("motion", &Self::motion).template with_codec<T>());
}

}  // namespace

RowLookMarks row_look_marks(const ChatEvent& event) {
    RowLookMarks marks;
    if (event.kind > ChatEventKind::announcement) {
        return marks;
    }
    const json::Value* effect = event.meta.find("effect");
    const json::Value* look = effect != nullptr ? effect->find("overlay") : nullptr;
    if (look == nullptr) {
        return marks;
    }
    std::optional<LookFields> fields = read_leniently<LookFields>(*look);
    if (!fields) {
        return marks;
    }
    marks.framed = fields->kind == "galaxy" || fields->kind == "frame";
    if (fields->text_glow) {
        marks.text_glow = parse_colour(*fields->text_glow);
    }
    marks.motion = fields->motion;
    return marks;
}

RowPicture render_chat_row(RowTextLayout& layout, chat::ChatImages& images, const ChatEvent& event,
                           const ChatOverlaySettings& given, bool featured, float scale) {
    std::optional<CardStyle> style = read_card_style(event);
    ChatOverlaySettings settings = given;
    if (style) {
        settings.color = style->text_color;
    }
    RowMeasures measures = row_measures(event, settings, featured, style.has_value());
    std::vector<RowSpan> spans = build_row_spans(event, settings, measures.bubble, images);
    RowTextRequest request;
    request.family = settings.font_family;
    request.weight = settings.weight;
    request.colour = settings.color;
    request.size = static_cast<float>(settings.text_size);
    request.line_height = measures.line_height;
    request.wrap_width = measures.wrap_width;
    request.align = settings.align_right    ? CardTextAlign::right
                    : settings.align_center ? CardTextAlign::centre
                                            : CardTextAlign::left;
    if (event.kind >= ChatEventKind::follow) {
        std::string_view trimmed = trim_white_space(event.text);
        if (!trimmed.empty()) {
            request.trailing_line = std::string(trimmed);
        }
    }
    LaidOutText text = layout.lay_out(spans, request);
    LaidOutRow row;
    row.measures = measures;
    row.box = row_box(measures, settings, text.width, text.height);
    row.glyphs = std::move(text.glyphs);
    row.pictures = std::move(text.pictures);
    return paint_chat_row(event, settings, featured, scale, spans, row, style,
                          row_look_marks(event), images);
}

RowPicture OverlayRowPainter::chat_row(const ChatEvent& event, const ChatOverlaySettings& settings,
                                       bool featured, float scale) {
    return render_chat_row(layout_, images_, event, settings, featured, scale);
}

std::optional<CardRaster> OverlayRowPainter::card_design(const ChatEvent& event,
                                                         const json::Value& design, uint32_t width,
                                                         float scale,
                                                         std::string_view font_family) {
    return render_card_design(text_, images_, event, design, width, scale, font_family);
}

CardRaster OverlayRowPainter::place_card(const ChatEvent& event,
                                         const ChatOverlaySettings& settings, PlaceCard place) {
    return draw_place_card(text_, event, settings, place);
}

}  // namespace tandra::chat_overlay

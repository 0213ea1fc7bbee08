#include "render/generated/chat_overlay/rows/chat_row.h"

#include "base/unicode.h"
#include "render/generated/chat_overlay/cards/card_design.h"
#include "render/generated/chat_overlay/cards/place_card.h"
#include "render/generated/chat_overlay/pixels/card_canvas.h"

namespace tandra::chat_overlay {

RowLookMarks row_look_marks(const ChatEvent& event) {
    RowLookMarks marks;
    if (event.kind > ChatEventKind::announcement) {
        return marks;
    }
    std::optional<chat::Look> look = chat::read_message_look(event.meta, true);
    if (!look) {
        return marks;
    }
    marks.framed = look->framed();
    marks.text_glow = look->text_glow;
    marks.motion = look->motion;
    if (marks.framed) {
        marks.framed_look = std::move(look);
    }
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

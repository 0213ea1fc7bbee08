#include "render/generated/chat_overlay/rows/row_spans.h"

#include <algorithm>
#include <variant>

#include "json/record.h"
#include "render/generated/chat_overlay/rows/row_head.h"
#include "render/generated/chat_overlay/values/colour_texts.h"
#include "render/generated/chat_overlay/values/lenient_codec.h"

namespace tandra::chat_overlay {

namespace {

// The two fields of a message's look that its spans need.
struct LookMarks {
    std::optional<bool> bold;
    std::optional<std::string> giant;
};
template <std::same_as<LookMarks> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "LookMarks", json::optional("bold", &Self::bold).template with_codec<Lenient<bool>>(),
        json::optional("giant", &Self::giant).template with_codec<Lenient<std::string>>());
}

// The look under "effect"."overlay" of the event's meta, when it is an object.
std::optional<LookMarks> overlay_look(const ChatEvent& event) {
    const json::Value* effect = event.meta.find("effect");
    const json::Value* look = effect != nullptr ? effect->find("overlay") : nullptr;
    if (look == nullptr || !look->is_object()) {
        return std::nullopt;
    }
    return read_leniently<LookMarks>(*look);
}

const std::string& emote_address(const chat_parts::Emote& emote, double needed) {
    if (emote.scales.empty()) {
        return emote.url;
    }
    double limit = 32;
    for (const std::string& scale : emote.scales) {
        if (limit >= needed) {
            return scale;
        }
        limit *= 2;
    }
    return emote.scales.back();
}

void append_body(std::vector<RowSpan>& spans, const ChatEvent& event,
                 const ChatOverlaySettings& settings, const RowInk& ink, chat::ChatImages& images) {
    const bool italic = event.kind == ChatEventKind::action;
    std::optional<LookMarks> look = overlay_look(event);
    const uint16_t body = look && look->bold.value_or(false) ? ink.bold : ink.normal;
    if (event.parts.empty()) {
        spans.push_back(text_span(event.text, ink.text, body, italic));
        return;
    }
    size_t emotes = std::count_if(event.parts.begin(), event.parts.end(), [](const ChatPart& p) {
        return std::holds_alternative<chat_parts::Emote>(p);
    });
    size_t seen = 0;
    for (const ChatPart& part : event.parts) {
        if (const auto* t = std::get_if<chat_parts::Text>(&part)) {
            spans.push_back(text_span(t->text, ink.text, body, italic));
        } else if (const auto* m = std::get_if<chat_parts::Mention>(&part)) {
            spans.push_back(text_span("@" + m->login, ink.accent, ink.bold, italic));
        } else if (const auto* l = std::get_if<chat_parts::Link>(&part)) {
            spans.push_back(text_span(l->url, ink.accent, ink.normal, italic));
        } else if (const auto* s = std::get_if<chat_parts::Styled>(&part)) {
            uint16_t weight = s->bold ? std::max<uint16_t>(body, 600) : body;
            spans.push_back(text_span(s->text, ink.text, weight, italic || s->italic));
        } else if (const auto* e = std::get_if<chat_parts::Emote>(&part)) {
            float factor = settings.emote_size / 100.0f;
            bool giant = false;
            if (look && look->giant) {
                giant = (*look->giant == "last" && seen + 1 == emotes) ||
                        (*look->giant == "first2" && seen < 2);
            }
            if (giant) {
                factor *= 3;
            }
            ++seen;
            const std::string& address =
                emote_address(*e, static_cast<double>(factor) * settings.text_size);
            if (e->zero_width && !spans.empty() && spans.back().picture &&
                !spans.back().picture->round) {
                spans.back().picture->overlays.push_back(address);
                continue;
            }
            if (std::optional<RowSpan> picture =
                    inline_picture_span(address, factor, false, settings, images)) {
                picture->picture->giant = giant;
                spans.push_back(std::move(*picture));
            } else {
                spans.push_back(text_span(e->code, ink.text, body, italic));
            }
        }
    }
}

}  // namespace

RowSpan text_span(std::string text, Rgba8 color, uint16_t weight, bool italic) {
    return RowSpan{std::move(text), color, weight, italic, std::nullopt};
}

RowInk row_ink(const ChatOverlaySettings& settings, Rgba8 background) {
    RowInk ink;
    ink.text = settings.color;
    ink.muted = settings.color;
    ink.muted[3] = static_cast<uint8_t>(std::clamp(settings.color[3] * 0.62, 0.0, 255.0));
    ink.accent = ensure_contrast({212, 175, 55, 255}, background);
    ink.background = background;
    ink.normal = settings.weight;
    ink.bold = std::max<uint16_t>(settings.weight, 700);
    return ink;
}

std::string shown_name(const ChatEvent& event) {
    if (!event.author) {
        return "";
    }
    return !event.author->display.empty() ? event.author->display : event.author->login;
}

std::optional<RowSpan> inline_picture_span(std::string_view address, float height_em, bool round,
                                           const ChatOverlaySettings& settings,
                                           chat::ChatImages& images) {
    std::shared_ptr<const chat::ChatImage> image = images.get(address);
    if (!image && images.failed(address)) {
        return std::nullopt;
    }
    float aspect = 1;
    if (!round && image) {
        float h = image->height == 0 ? 1.0f : static_cast<float>(image->height);
        aspect = std::clamp(static_cast<float>(image->width) / h, 0.25f, 4.0f);
    }
    SpanPicture picture;
    picture.address = std::string(address);
    picture.height_em = height_em;
    picture.width_em = aspect * height_em;
    picture.round = round;
    return RowSpan{"M", Rgba8{0, 0, 0, 0}, settings.weight, false, std::move(picture)};
}

std::vector<RowSpan> build_row_spans(const ChatEvent& event, const ChatOverlaySettings& settings,
                                     Rgba8 background, chat::ChatImages& images) {
    const RowInk ink = row_ink(settings, background);
    std::vector<RowSpan> spans;
    const bool event_kind = event.kind >= ChatEventKind::follow;
    if (!event_kind) {
        append_shared_chat_line(spans, event, ink);
    }
    std::optional<RowSpan> mark;
    if (settings.show_platform) {
        mark = platform_mark(event, settings, images);
    }
    if (event_kind || (event.kind != ChatEventKind::announcement && !event.author)) {
        if (mark) {
            spans.push_back(*mark);
            spans.push_back(text_span(" ", ink.text, ink.normal));
        }
    }
    if (event_kind) {
        append_event_card_text(spans, event, settings, ink, images);
        return spans;
    }
    if (event.kind == ChatEventKind::announcement) {
        append_announcement_head(spans, event, ink, mark);
    } else if (event.author) {
        append_author_head(spans, event, settings, ink, mark, images);
    }
    append_body(spans, event, settings, ink, images);
    return spans;
}

}  // namespace tandra::chat_overlay

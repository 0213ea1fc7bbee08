#include "render/generated/chat_overlay/layer/update_overlay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <variant>

#include "base/saturate.h"
#include "render/generated/chat_overlay/layer/alert_picture.h"
#include "render/generated/chat_overlay/layer/compose_overlay.h"
#include "render/generated/chat_overlay/layer/history_sync.h"
#include "render/generated/chat_overlay/pixels/draw_picture.h"
#include "render/generated/chat_overlay/pixels/numbers.h"
#include "render/generated/chat_overlay/settings/row_filter.h"
#include "render/generated/chat_overlay/values/shown_text.h"

namespace tandra::chat_overlay {

namespace {

struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) {
            h = (h ^ p[i]) * 0x100000001b3ull;
        }
    }
    template <typename T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(const std::string& s) {
        value(s.size());
        bytes(s.data(), s.size());
    }
    void colour(const std::optional<Rgba8>& c) {
        value(c.has_value());
        value(c.value_or(Rgba8{}));
    }
    void text(const std::optional<std::string>& s) {
        value(s.has_value());
        text(s.value_or(std::string()));
    }
};

bool one_at_a_time(const ChatOverlaySettings& s) {
    return s.fade_after > 0 && s.max_rows == 1;
}

uint16_t key_value(float v) {
    double scaled = static_cast<double>(v) * 1000;
    return static_cast<uint16_t>(std::clamp(std::isnan(scaled) ? 0.0 : scaled, 0.0, 65535.0));
}

std::optional<PlaceCard> place_of(const ChatEvent& event) {
    const json::Value* type = event.meta.find("builtInType");
    const std::string* word = type != nullptr ? type->if_string() : nullptr;
    if (word == nullptr) {
        return std::nullopt;
    }
    if (*word == "first") {
        return PlaceCard::first;
    }
    if (*word == "second") {
        return PlaceCard::second;
    }
    return std::nullopt;
}

const json::Value* version_two_design(const ChatEvent& event) {
    const json::Value* design = event.meta.find("cardDesign");
    if (design == nullptr || !design->is_object()) {
        return nullptr;
    }
    const json::Value* version = design->find("version");
    const uint64_t* v = version != nullptr ? std::get_if<uint64_t>(&version->data) : nullptr;
    return v != nullptr && *v == 2 ? design : nullptr;
}

RowPicture card_picture(CardRaster raster, float scale, const ChatOverlaySettings& settings,
                        chat::ChatImages& images) {
    RowPicture picture;
    picture.content = canvas_to_rgba8(raster.canvas.pixels);
    picture.width = raster.canvas.width;
    picture.height = raster.canvas.height;
    picture.images = std::move(raster.images);
    picture.animated_layers = std::move(raster.animated_layers);
    picture.motion_scale = scale;
    picture.incomplete = raster.incomplete;
    return add_alert_picture(std::move(picture), ChatEventKind::redemption, settings, false,
                             0.5f * static_cast<float>(settings.box_width), images);
}

RowPicture make_row_picture(const ChatEvent& raw, const ChatOverlaySettings& settings,
                            OverlaySources& sources) {
    ChatEvent event = shown_event(raw);
    float scale = static_cast<float>(settings.text_size) / 14.0f;
    if (event.kind == ChatEventKind::redemption && event.meta.is_object()) {
        if (std::optional<PlaceCard> place = place_of(event)) {
            return card_picture(sources.painter.place_card(event, settings, *place), scale,
                                settings, sources.images);
        }
        if (const json::Value* design = version_two_design(event)) {
            if (std::optional<CardRaster> card = sources.painter.card_design(
                    event, *design, settings.box_width, scale, settings.font_family)) {
                return card_picture(std::move(*card), scale, settings, sources.images);
            }
        }
    }
    return sources.painter.chat_row(event, settings, false, scale);
}

std::string shown(const std::string& text, size_t limit) {
    return shown_text(text, limit);
}

void shown_part(ChatPart& part) {
    if (auto* t = std::get_if<chat_parts::Text>(&part)) {
        t->text = shown(t->text, shown_message_limit);
    } else if (auto* s = std::get_if<chat_parts::Styled>(&part)) {
        s->text = shown(s->text, shown_message_limit);
    } else if (auto* m = std::get_if<chat_parts::Mention>(&part)) {
        m->login = shown(m->login, shown_name_limit);
    }
}

}  // namespace

ChatEvent shown_event(const ChatEvent& event) {
    ChatEvent out = event;
    out.text = shown(out.text, shown_message_limit);
    for (ChatPart& part : out.parts) {
        shown_part(part);
    }
    if (out.author) {
        out.author->login = shown(out.author->login, shown_name_limit);
        out.author->display = shown(out.author->display, shown_name_limit);
        if (out.author->pronouns) {
            out.author->pronouns = shown(*out.author->pronouns, shown_pronouns_limit);
        }
        for (ChatBadge& badge : out.author->badges) {
            badge.label = shown(badge.label, shown_name_limit);
        }
    }
    if (out.title) {
        out.title = shown(*out.title, shown_title_limit);
    }
    if (out.amount) {
        out.amount->display = shown(out.amount->display, shown_title_limit);
    }
    if (json::Object* meta = out.meta.if_object()) {
        auto card_text = meta->find("cardText");
        if (card_text != meta->end()) {
            if (json::Object* texts = card_text->second.if_object()) {
                for (auto& [key, value] : *texts) {
                    if (const std::string* s = value.if_string()) {
                        value = json::Value(shown(*s, shown_card_text_limit));
                    }
                }
            }
        }
    }
    return out;
}

RowPicture bounded_row_picture(RowPicture picture) {
    if (picture.height <= row_picture_max_height) {
        return picture;
    }
    picture.height = row_picture_max_height;
    picture.content.resize(size_t{picture.width} * picture.height * 4);
    const float h = static_cast<float>(picture.height);
    std::erase_if(picture.images, [&](const ImagePlacement& p) { return p.y >= h; });
    std::erase_if(picture.cycling_slots, [&](const CyclingSlot& s) { return s.y >= h; });
    return picture;
}

uint64_t settings_fingerprint(const ChatOverlaySettings& s) {
    Fnv f;
    f.value(s.box_width);
    f.value(s.box_height);
    f.value(s.look);
    f.text(s.font_family);
    f.value(s.text_size);
    f.value(s.weight);
    f.value(s.color);
    f.value(s.background);
    f.value(s.radius);
    f.value(s.gap);
    for (bool b :
         {s.newest_top, s.align_right, s.align_center, s.show_chat, s.show_events, s.show_platform,
          s.show_pronouns, s.hide_commands, s.hide_bots, s.show_featured}) {
        f.value(b);
    }
    f.value(s.badges);
    f.colour(s.host_color);
    f.colour(s.mod_color);
    f.colour(s.vip_color);
    f.colour(s.sub_color);
    f.value(s.min_support);
    f.value(s.hide_platforms.size());
    for (const std::string& p : s.hide_platforms) {
        f.text(p);
    }
    f.value(s.fade_after);
    f.value(s.entrance);
    f.value(s.max_rows);
    f.value(s.emote_size);
    for (const auto& p : s.alert_pictures) {
        f.text(p);
    }
    for (const auto& t : s.alert_texts) {
        f.text(t);
    }
    f.value(s.alert_picture_size);
    return f.h;
}

std::optional<OverlayPicture> update_chat_overlay(ChatOverlayState& state,
                                                  const ChatOverlaySettings& settings,
                                                  OverlaySources& sources, int64_t now) {
    // 1. History.
    sync_overlay_history(state, sources.bus, sources.emotes, now);

    // 2. Settings.
    uint64_t fingerprint = settings_fingerprint(settings);
    if (fingerprint != state.settings_fingerprint) {
        state.pictures.clear();
        state.featured_picture.reset();
        state.settings_fingerprint = fingerprint;
    }

    // 3. The featured message.
    bool featured = settings.show_featured && state.pinned.has_value();
    if (featured && !state.featured_picture) {
        ChatOverlaySettings bigger = settings;
        bigger.text_size =
            to_u32(std::round(settings.text_size * static_cast<double>(featured_text_factor)));
        bigger.look = OverlayLook::bubbles;
        bigger.show_platform = false;
        state.featured_picture =
            std::make_shared<const RowPicture>(bounded_row_picture(sources.painter.chat_row(
                shown_event(*state.pinned), bigger, true, bigger.text_size / 14.0f)));
    }
    float band = featured ? 2.0f * settings.gap + state.featured_picture->height : 0.0f;

    // 4. Emote generation: incomplete pictures are drawn again with what has arrived.
    uint64_t generation = sources.emotes.generation();
    if (generation != state.emote_generation) {
        state.emote_generation = generation;
        std::erase_if(state.pictures, [](const auto& e) { return e.second->incomplete; });
    }

    // 5. One-at-a-time slots.
    const bool single = one_at_a_time(settings);
    if (single) {
        state.slot_length = saturating_add(int64_t{settings.fade_after} * 1000, fade_out_ms);
        for (const ChatEvent& row : state.rows) {
            if (state.schedule.contains(row.eid) || !chat_row_visible(settings, row)) {
                continue;
            }
            auto arrival = state.arrivals.find(row.eid);
            int64_t start = arrival != state.arrivals.end() ? arrival->second : row.ts;
            int64_t entry = start;
            if (now < saturating_add(start, state.slot_length)) {
                int64_t b = std::max(state.queue_free_at, start);
                if (saturating_sub(b, start) > longest_slot_wait_ms) {
                    entry = never_shown;
                } else {
                    state.queue_free_at = saturating_add(b, state.slot_length);
                    entry = b;
                }
            }
            state.schedule[row.eid] = entry;
        }
    }

    // 6. Visible rows, newest first.
    std::vector<OverlayRowSlot> slots;
    const size_t limit = settings.max_rows == 0 ? visible_rows_when_unlimited : settings.max_rows;
    const int64_t fade_ms = int64_t{settings.fade_after} * 1000;
    for (auto it = state.rows.rbegin(); it != state.rows.rend() && slots.size() < limit; ++it) {
        const ChatEvent& row = *it;
        if (!chat_row_visible(settings, row)) {
            continue;
        }
        int64_t start = 0;
        if (single) {
            auto s = state.schedule.find(row.eid);
            start = s != state.schedule.end() ? s->second : never_shown;
        } else {
            auto a = state.arrivals.find(row.eid);
            start = a != state.arrivals.end() ? a->second : row.ts;
        }
        if (now < start) {
            continue;
        }
        int64_t age = saturating_sub(now, start);
        float opacity = 1;
        if (settings.fade_after > 0 && age > fade_ms) {
            opacity = static_cast<float>(1.0 - double(age - fade_ms) / fade_out_ms);
            if (opacity <= 0) {
                continue;
            }
        }
        float progress = settings.entrance == EntranceStyle::none
                             ? 1.0f
                             : static_cast<float>(std::clamp(double(age) / entrance_ms, 0.0, 1.0));
        slots.push_back({row.eid, progress, opacity});
    }

    // 7. Row pictures, only for the rows that fit.
    double sum = 0;
    size_t counted = 0;
    for (const OverlayRowSlot& slot : slots) {
        auto found = state.pictures.find(slot.id);
        if (found == state.pictures.end()) {
            auto row = std::find_if(state.rows.begin(), state.rows.end(),
                                    [&](const ChatEvent& r) { return r.eid == slot.id; });
            found = state.pictures
                        .insert_or_assign(slot.id,
                                          std::make_shared<const RowPicture>(bounded_row_picture(
                                              make_row_picture(*row, settings, sources))))
                        .first;
        }
        sum += static_cast<double>(settings.gap) + found->second->height;
        ++counted;
        if (!(sum + band < settings.box_height)) {
            break;
        }
    }
    slots.resize(counted);

    // 8. The key.
    OverlayFrameKey key;
    key.settings_fingerprint = fingerprint;
    key.bus_word = (state.synced ? state.bus_seq : 0) ^ std::rotl(state.emote_generation, 32);
    for (const OverlayRowSlot& slot : slots) {
        key.entries.push_back({slot.id, key_value(slot.progress), key_value(slot.opacity)});
    }
    state.animating = false;
    for (const OverlayRowSlot& slot : slots) {
        for (const ImagePlacement& placement : state.pictures.at(slot.id)->images) {
            std::shared_ptr<const chat::ChatImage> image = sources.images.get(placement.address);
            if (image && image->frames.size() > 1 && image->total_ms > 0) {
                key.entries.push_back(
                    {~uint64_t{0}, static_cast<uint16_t>(image_frame_at(*image, now)), 0});
                state.animating = true;
            }
        }
    }
    for (const OverlayRowSlot& slot : slots) {
        if (!state.pictures.at(slot.id)->cycling_slots.empty()) {
            CyclePhase phase = cycle_phase(now);
            key.entries.push_back({static_cast<uint64_t>(int64_t{-3}),
                                   static_cast<uint16_t>(phase.index % 60000),
                                   static_cast<uint16_t>(std::round(phase.alpha * 24))});
            state.animating = true;
            break;
        }
    }
    if (featured) {
        int64_t shown_ms = std::clamp<int64_t>(saturating_sub(now, state.pinned_since), 0, 320);
        key.entries.push_back({state.pinned->eid, static_cast<uint16_t>(shown_ms), 65535});
    }
    bool moving = std::any_of(slots.begin(), slots.end(), [&](const OverlayRowSlot& slot) {
        return state.pictures.at(slot.id)->moving();
    });
    if (!moving && featured) {
        moving = state.featured_picture->moving();
    }
    state.moving = moving;
    if (moving) {
        key.entries.push_back(
            {static_cast<uint64_t>(int64_t{-2}), static_cast<uint16_t>(floor_mod(now, 60000)), 0});
    }

    // 9. Compare, then compose.
    if (state.last_key && *state.last_key == key) {
        return std::nullopt;
    }
    state.last_key = std::move(key);
    OverlayPicture picture;
    picture.width = settings.box_width;
    picture.height = settings.box_height;
    picture.pixels = compose_overlay_picture(settings, state, slots, now, band, sources.images);
    return picture;
}

std::optional<ChatEventKind> pending_alert_kind(ChatOverlayState& state,
                                                const ChatOverlaySettings& settings, int64_t now) {
    std::vector<uint64_t> ids = std::exchange(state.new_event_ids, {});
    int64_t previous = state.last_alert_check;
    state.last_alert_check = now;
    if (one_at_a_time(settings)) {
        for (const ChatEvent& row : state.rows) {
            if (!is_event_kind(row.kind) || !chat_row_visible(settings, row)) {
                continue;
            }
            auto slot = state.schedule.find(row.eid);
            if (slot != state.schedule.end() && previous < slot->second && slot->second <= now) {
                return row.kind;
            }
        }
        return std::nullopt;
    }
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        for (const ChatEvent& row : state.rows) {
            if (row.eid == *id && chat_row_visible(settings, row)) {
                return row.kind;
            }
        }
    }
    return std::nullopt;
}

ChatOverlayState new_overlay_state() {
    return ChatOverlayState{};
}

}  // namespace tandra::chat_overlay

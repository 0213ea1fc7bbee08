#include "render/generated/chat_overlay/rows/row_head.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"
#include "render/generated/chat_overlay/cards/card_style.h"
#include "render/generated/chat_overlay/settings/row_filter.h"
#include "render/generated/chat_overlay/values/colour_texts.h"

namespace tandra::chat_overlay {

namespace {

constexpr float badge_height = 8.0f / 7.0f;

enum class Role : uint8_t { staff, host, mod, vip, bot, sub };

struct RoleInfo {
    std::string_view tag;
    Rgba8 colour;
    std::vector<std::string_view> badges;
};

const RoleInfo& role_info(Role role) {
    static const std::array<RoleInfo, 6> table{{
        {"STAFF",
         {212, 175, 55, 255},
         {"staff", "admin", "staff-quorel", "global_mod", "staff-tolve", "staff-mirel"}},
        {"HOST", {255, 107, 107, 255}, {"broadcaster"}},
        {"MOD", {52, 199, 89, 255}, {"moderator"}},
        {"VIP", {255, 79, 163, 255}, {"vip"}},
        {"BOT", {212, 175, 55, 255}, {"bot", "community-bot"}},
        {"SUB", {212, 175, 55, 255}, {"subscriber", "founder"}},
    }};
    return table[static_cast<size_t>(role)];
}

bool role_platform(ChatPlatform p) {
    return p == ChatPlatform::twitch || p == ChatPlatform::youtube || p == ChatPlatform::owncast ||
           p == ChatPlatform::rumble;
}

bool usable_for(const ChatBadge& badge, Role role, chat::ChatImages& images) {
    const auto& ids = role_info(role).badges;
    return std::find(ids.begin(), ids.end(), badge.id) != ids.end() && badge.image &&
           !images.failed(*badge.image);
}

const ChatBadge* usable_badge(const ChatAuthor& author, Role role, chat::ChatImages& images) {
    for (const ChatBadge& badge : author.badges) {
        if (usable_for(badge, role, images)) {
            return &badge;
        }
    }
    return nullptr;
}

Rgba8 name_colour(const ChatAuthor& author, const ChatOverlaySettings& s) {
    if (author.roles.broadcaster && s.host_color) {
        return *s.host_color;
    }
    if (author.roles.moderator && s.mod_color) {
        return *s.mod_color;
    }
    if (author.roles.vip && s.vip_color) {
        return *s.vip_color;
    }
    if (author.roles.subscriber && s.sub_color) {
        return *s.sub_color;
    }
    if (author.color) {
        if (std::optional<Rgba8> own = parse_hex_color(*author.color)) {
            return *own;
        }
    }
    return {212, 175, 55, 255};
}

}  // namespace

Rgba8 platform_colour(ChatPlatform p) {
    switch (p) {
        case ChatPlatform::orbisk:
            return {212, 175, 55, 255};
        case ChatPlatform::twitch:
            return {145, 70, 255, 255};
        case ChatPlatform::kick:
            return {83, 252, 24, 255};
        case ChatPlatform::youtube:
            return {255, 59, 48, 255};
        case ChatPlatform::owncast:
            return {120, 113, 255, 255};
        case ChatPlatform::rumble:
            return {133, 199, 66, 255};
    }
    return {212, 175, 55, 255};
}

void append_shared_chat_line(std::vector<RowSpan>& spans, const ChatEvent& event,
                             const RowInk& ink) {
    const json::Value* shared = event.meta.find("shared_from");
    const json::Value* channel = shared != nullptr ? shared->find("channel") : nullptr;
    const std::string* text = channel != nullptr ? channel->if_string() : nullptr;
    if (text == nullptr) {
        return;
    }
    std::string_view trimmed = trim_white_space(*text);
    if (trimmed.empty()) {
        return;
    }
    std::string possessive(trimmed);
    possessive += trimmed.back() == 's' ? "'" : "'s";
    Rgba8 colour = ink.muted;
    if (const json::Value* accent = shared->find("accent")) {
        if (const std::string* a = accent->if_string()) {
            if (std::optional<Rgba8> c = parse_hex_color(*a)) {
                colour = ensure_contrast(*c, ink.background);
            }
        }
    }
    spans.push_back(text_span("in " + possessive + " chat\n", colour, ink.normal));
}

std::optional<RowSpan> platform_mark(const ChatEvent& event, const ChatOverlaySettings& settings,
                                     chat::ChatImages& images) {
    return inline_picture_span("tandra-logo:" + std::string(platform_key(event.platform)), 1.0f,
                               false, settings, images);
}

void append_author_head(std::vector<RowSpan>& spans, const ChatEvent& event,
                        const ChatOverlaySettings& settings, const RowInk& ink,
                        std::optional<RowSpan> mark, chat::ChatImages& images) {
    const ChatAuthor& author = *event.author;
    const bool roles = role_platform(event.platform);
    std::vector<RowSpan> pictures;
    std::vector<Role> tags;
    if (mark) {
        pictures.push_back(std::move(*mark));
    }
    auto badge_picture = [&](const ChatBadge& badge) {
        return inline_picture_span(*badge.image, badge_height, false, settings, images);
    };
    if (settings.badges == BadgeMode::all) {
        std::vector<std::string> rotating;
        for (const ChatBadge& badge : author.badges) {
            if (!badge.image) {
                continue;
            }
            if (badge.rotates) {
                if (!images.failed(*badge.image)) {
                    rotating.push_back(*badge.image);
                }
            } else if (std::optional<RowSpan> p = badge_picture(badge)) {
                pictures.push_back(std::move(*p));
            }
        }
        if (!rotating.empty()) {
            if (std::optional<RowSpan> p =
                    inline_picture_span(rotating.front(), badge_height, false, settings, images)) {
                p->picture->width_em = badge_height;
                p->picture->cycle = rotating;
                pictures.push_back(std::move(*p));
            }
        }
        if (roles) {
            const std::pair<bool, Role> wanted[] = {
                {author.roles.broadcaster, Role::host},
                {author.roles.moderator, Role::mod},
                {author.roles.vip, Role::vip},
                {author.roles.subscriber && !author.roles.broadcaster, Role::sub}};
            for (auto [has, role] : wanted) {
                if (has && !usable_badge(author, role, images)) {
                    tags.push_back(role);
                }
            }
        }
    } else if (settings.badges == BadgeMode::compact) {
        const ChatBadge* chosen = nullptr;
        std::optional<Role> chosen_role;
        std::optional<Role> tag;
        auto try_badge = [&](Role role) {
            if (!chosen && !tag) {
                if (const ChatBadge* b = usable_badge(author, role, images)) {
                    chosen = b;
                    chosen_role = role;
                }
            }
        };
        auto try_tag = [&](bool has, Role role) {
            if (!chosen && !tag && roles && has) {
                tag = role;
            }
        };
        try_badge(Role::staff);
        try_badge(Role::host);
        try_tag(author.roles.broadcaster, Role::host);
        try_badge(Role::mod);
        try_tag(author.roles.moderator, Role::mod);
        try_badge(Role::vip);
        try_tag(author.roles.vip, Role::vip);
        try_badge(Role::bot);
        try_badge(Role::sub);
        try_tag(author.roles.subscriber, Role::sub);
        if (chosen) {
            if (std::optional<RowSpan> p = badge_picture(*chosen)) {
                pictures.push_back(std::move(*p));
            } else if (roles) {
                tags.push_back(*chosen_role);
            }
        } else if (tag) {
            tags.push_back(*tag);
        }
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        float gap = i + 1 < pictures.size() ? 2.0f / 7.0f : (tags.empty() ? 1.0f / 7.0f : 0.0f);
        pictures[i].picture->gap_em = gap;
        spans.push_back(std::move(pictures[i]));
    }
    if (!tags.empty()) {
        if (!pictures.empty()) {
            spans.push_back(text_span(" ", ink.text, ink.normal));
        }
        for (Role role : tags) {
            const RoleInfo& info = role_info(role);
            spans.push_back(text_span(std::string(info.tag) + " ",
                                      ensure_contrast(info.colour, ink.background), ink.bold));
        }
    }
    spans.push_back(text_span(shown_name(event),
                              ensure_contrast(name_colour(author, settings), ink.background),
                              ink.bold));
    if (settings.show_pronouns && author.pronouns && !author.pronouns->empty()) {
        spans.push_back(text_span(" (" + *author.pronouns + ")", ink.muted, ink.normal));
    }
    spans.push_back(
        text_span(event.kind == ChatEventKind::action ? " " : ": ", ink.text, ink.normal));
}

void append_announcement_head(std::vector<RowSpan>& spans, const ChatEvent& event,
                              const RowInk& ink, std::optional<RowSpan> mark) {
    if (mark) {
        spans.push_back(std::move(*mark));
        spans.push_back(text_span(" ", ink.text, ink.normal));
    }
    Rgba8 label = platform_colour(event.platform);
    if (event.accent) {
        if (std::optional<Rgba8> c = parse_hex_color(*event.accent)) {
            label = *c;
        }
    }
    spans.push_back(text_span("ANNOUNCEMENT", ensure_contrast(label, ink.background), ink.bold));
    std::string who;
    const json::Value* announcement = event.meta.find("announcement");
    const json::Value* sender = announcement != nullptr ? announcement->find("sender") : nullptr;
    if (sender != nullptr && sender->if_string() && !sender->if_string()->empty()) {
        who = *sender->if_string();
    } else {
        who = shown_name(event);
    }
    if (!who.empty()) {
        spans.push_back(text_span(" \xC2\xB7 " + who, ink.muted, ink.normal));
    }
    spans.push_back(text_span("\n", ink.text, ink.normal));
}

std::string expand_card_template(std::string_view text, const CardPlaceholders& v) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('{', pos);
        if (open == std::string_view::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, open - pos);
        size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
            out += text.substr(open);
            break;
        }
        std::string_view key = text.substr(open + 1, close - open - 1);
        if (key == "name") {
            out += v.name;
        } else if (key == "amount") {
            out += v.amount;
        } else if (key == "months") {
            out += v.months;
        } else if (key == "reward") {
            out += v.reward;
        } else {
            out += text.substr(open, close - open + 1);
        }
        pos = close + 1;
    }
    return out;
}

namespace {

constexpr std::string_view default_templates[alert_text_slots] = {
    "{name} followed",
    "{name} subscribed",
    "{name} resubscribed \xC2\xB7 {months} months",
    "{name} gifted {amount}",
    "{name} sent {amount}",
    "{name} redeemed {reward}",
    "{name} is raiding with {amount}",
};

std::optional<size_t> template_slot(const ChatEvent& event) {
    switch (event.kind) {
        case ChatEventKind::follow:
            return 0;
        case ChatEventKind::sub:
            return 1;
        case ChatEventKind::resub:
            return 2;
        case ChatEventKind::gift_sub:
            return 3;
        case ChatEventKind::support:
            return event.title && !event.title->empty() ? 5 : 4;
        case ChatEventKind::redemption:
            return 5;
        case ChatEventKind::raid:
            return 6;
        default:
            return std::nullopt;
    }
}

}  // namespace

void append_event_card_text(std::vector<RowSpan>& spans, const ChatEvent& event,
                            const ChatOverlaySettings& settings, const RowInk& ink,
                            chat::ChatImages& images) {
    std::optional<RowSpan> icon;
    bool decided = false;
    if (std::optional<CardStyle> style = read_card_style(event)) {
        if (style->icon_url) {
            icon = inline_picture_span(*style->icon_url, 1.2f, false, settings, images);
            decided = true;
        } else if (style->emoji) {
            icon = text_span(*style->emoji, ink.text, ink.normal);
            decided = true;
        }
    }
    if (!decided && event.art && !event.art->empty()) {
        icon = inline_picture_span(*event.art, 1.2f, false, settings, images);
        decided = true;
    }
    if (!decided && event.author && event.author->avatar && !event.author->avatar->empty()) {
        icon = inline_picture_span(*event.author->avatar, 1.15f, true, settings, images);
    }
    if (icon) {
        spans.push_back(std::move(*icon));
        spans.push_back(text_span(" ", ink.text, ink.normal));
    }
    std::string text;
    if (std::optional<size_t> slot = template_slot(event)) {
        const std::optional<std::string>& own = settings.alert_texts[*slot];
        std::string_view chosen =
            own && !own->empty() ? std::string_view(*own) : default_templates[*slot];
        std::string name = shown_name(event);
        std::string amount = event.amount ? event.amount->display : "";
        std::string months =
            event.amount && event.amount->months ? std::to_string(*event.amount->months) : "0";
        std::string reward = event.title.value_or("");
        text = expand_card_template(chosen, {name, amount, months, reward});
        if (event.kind == ChatEventKind::support && *slot == 5 && !amount.empty()) {
            text += " \xC2\xB7 " + amount;
        }
    } else {
        text = event.title && !event.title->empty() ? *event.title : "Card";
        if (event.amount) {
            text += " \xC2\xB7 " + event.amount->display;
        }
    }
    spans.push_back(text_span(std::move(text), ink.text, ink.bold));
}

}  // namespace tandra::chat_overlay

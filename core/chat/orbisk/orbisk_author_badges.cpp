#include "chat/orbisk/orbisk_author_badges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/unicode.h"
#include "chat/workers/json_members.h"

namespace tandra::chat {

namespace {

struct RoleRow {
    std::string_view key;
    std::string_view title;
    int64_t rank;
};

constexpr RoleRow role_table[] = {
    {"broadcaster", "Broadcaster", 0},
    {"staff-quorel", "Quorel", 1},
    {"staff-mirel", "Mirel", 2},
    {"staff-tolve", "Tolve", 3},
    {"staff", "Orbisk Staff", 4},
    {"moderator", "Moderator", 10},
    {"vip", "VIP", 30},
    {"gifter", "Dravel", 40},
    {"plenk", "Orbisk Plenk", 45},
    {"bot", "Bot", 90},
    {"community-bot", "Orbisk Community Bot", 90},
};

std::string lowered_key(std::string_view key) { return to_lower(trim_white_space(key)); }

std::optional<double> number_member(const json::Value& value, std::string_view name) {
    const json::Value* found = value.find(name);
    if (found == nullptr) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&found->data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&found->data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&found->data)) {
        return *d;
    }
    return std::nullopt;
}

std::optional<double> number_at(const json::Value& value, std::string_view pointer) {
    const json::Value* found = at_json_pointer(value, pointer);
    if (found == nullptr) {
        return std::nullopt;
    }
    json::Object holder{{"n", *found}};
    return number_member(json::Value(std::move(holder)), "n");
}

// Toward zero, held to the signed 64-bit range.
int64_t to_integer(double number) {
    if (std::isnan(number)) {
        return 0;
    }
    if (number >= 9.2233720368547758e18) {
        return std::numeric_limits<int64_t>::max();
    }
    if (number <= -9.2233720368547758e18) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(number);
}

bool is_true(const json::Value& object, std::string_view name) {
    const json::Value* found = object.find(name);
    return found != nullptr && found->if_bool() != nullptr && *found->if_bool();
}

bool holds(const std::vector<std::string>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

bool has_key(const std::vector<RankedBadge>& badges, std::string_view key) {
    return std::any_of(badges.begin(), badges.end(),
                       [&](const RankedBadge& badge) { return badge.key == key; });
}

std::optional<std::string> lowered_text(const json::Value& author, std::string_view name) {
    std::optional<std::string> text = json_text_member(author, name);
    return text ? std::optional(to_lower(*text)) : std::nullopt;
}

// The member of V with the wanted kind, else I's.
std::optional<std::string> v_then_i(const json::Value& v, const json::Value& i,
                                    std::string_view name) {
    if (auto text = json_text_member(v, name)) {
        return text;
    }
    return json_text_member(i, name);
}

std::optional<int64_t> nonzero_priority(const json::Value& object) {
    const std::optional<double> number = number_member(object, "priority");
    if (number && std::isfinite(*number) && *number != 0) {
        return to_integer(*number);
    }
    return std::nullopt;
}

int64_t service_badge_order(const RankedBadge& badge) {
    if (badge.rank >= 0 && badge.rank < 5) {
        return badge.rank;
    }
    if (badge.key == "broadcaster") {
        return 10;
    }
    if (badge.key == "moderator" || badge.key == "mod") {
        return 11;
    }
    if (badge.key == "subscriber") {
        return 12;
    }
    if (badge.key == "team" || badge.key.starts_with("team-")) {
        return 90;
    }
    return 50;
}

void read_catalogue_at(std::vector<BadgeDefinition>& catalogue, const json::Value* found) {
    if (found == nullptr) {
        return;
    }
    if (const json::Array* array = found->if_array()) {
        for (const json::Value& entry : *array) {
            read_badge_definition(catalogue, entry);
        }
    } else if (const json::Object* object = found->if_object()) {
        for (const auto& [name, member] : *object) {
            if (const json::Array* inner = member.if_array()) {
                for (const json::Value& entry : *inner) {
                    read_badge_definition(catalogue, entry);
                }
            } else {
                read_badge_definition(catalogue, member);
            }
        }
    }
}

bool shown_by_itself(const BadgeDefinition& definition) {
    if (definition.source == "event" || definition.category == "event" ||
        definition.source == "promotion" || definition.category == "promo") {
        return true;
    }
    const json::Value metadata(definition.metadata);
    for (const char* flag : {"autoDisplay", "alwaysVisible", "highlight", "equipped", "visible"}) {
        if (is_true(metadata, flag)) {
            return true;
        }
    }
    const json::Value* slot = metadata.find("slot");
    return slot != nullptr && slot->is_number();
}

}  // namespace

std::optional<std::string> json_text_member(const json::Value& value, std::string_view name) {
    const std::string* text = value.is_object() ? filled_text_at(value, name) : nullptr;
    return text != nullptr ? std::optional(*text) : std::nullopt;
}

std::optional<std::pair<std::string, int64_t>> orbisk_role_title(std::string_view key) {
    for (const RoleRow& row : role_table) {
        if (row.key == key) {
            return std::pair(std::string(row.title), row.rank);
        }
    }
    return std::nullopt;
}

std::string title_from_slug(std::string_view id) {
    std::string spaced(id);
    std::replace_if(spaced.begin(), spaced.end(), [](char c) { return c == '_' || c == '-'; },
                    ' ');
    std::string joined;
    size_t start = 0;
    while (start <= spaced.size()) {
        const size_t end = std::min(spaced.find(' ', start), spaced.size());
        if (end > start) {
            if (!joined.empty()) {
                joined += ' ';
            }
            joined += spaced.substr(start, end - start);
        }
        start = end + 1;
    }
    std::string title;
    bool after_other = true;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(joined, pos)) {
        const bool word = is_alphabetic(*c) || is_number(*c);
        std::string one;
        append_utf8(one, *c);
        title += word && after_other ? to_upper(one) : one;
        after_other = !word && *c != U'_';
    }
    return title;
}

void add_role_badge(std::vector<RankedBadge>& badges, std::string_view key,
                    std::optional<std::string> label) {
    const std::string lowered = to_lower(key);
    const auto row = orbisk_role_title(lowered);
    if (!row || has_key(badges, lowered)) {
        return;
    }
    const std::string picture = lowered == "community-bot" ? "bot" : lowered;
    badges.push_back({lowered, std::string(orbisk_badge_picture_prefix) + picture,
                      label.value_or(row->first), row->second});
}

void add_badge(std::vector<RankedBadge>& badges, RankedBadge badge) {
    badge.key = lowered_key(badge.key);
    if (!has_key(badges, badge.key)) {
        badges.push_back(std::move(badge));
    }
}

void read_badge_definition(std::vector<BadgeDefinition>& catalogue, const json::Value& v) {
    if (!v.is_object()) {
        return;
    }
    const json::Value* inner = v.find("badge");
    const json::Value& i = inner != nullptr && inner->is_object() ? *inner : v;
    BadgeDefinition definition;
    std::optional<std::string> id = v_then_i(v, i, "slug");
    if (!id) {
        id = v_then_i(v, i, "id");
    }
    if (!id) {
        return;
    }
    definition.id = *id;
    json::Value assets;
    if (const json::Value* own = v.find("assets")) {
        assets = own->is_object() ? *own : json::Value();
    } else if (const json::Value* theirs = i.find("assets"); theirs && theirs->is_object()) {
        assets = *theirs;
    }
    definition.static_picture = v_then_i(v, i, "staticAssetUrl");
    if (!definition.static_picture) {
        definition.static_picture = json_text_member(assets, "static");
    }
    if (!definition.static_picture) {
        definition.static_picture = v_then_i(v, i, "icon");
    }
    if (!definition.static_picture) {
        definition.static_picture = v_then_i(v, i, "image");
    }
    definition.animated_picture = v_then_i(v, i, "animatedAssetUrl");
    if (!definition.animated_picture) {
        definition.animated_picture = json_text_member(assets, "animated");
    }
    for (const json::Value* from : {&v, &i}) {
        const json::Value* label = from->find("label");
        if (label != nullptr && label->if_string() != nullptr &&
            !trim_white_space(*label->if_string()).empty()) {
            definition.label = std::string(trim_white_space(*label->if_string()));
            break;
        }
    }
    if (!definition.label) {
        definition.label = json_text_member(i, "name");
    }
    std::optional<std::string> category = v_then_i(v, i, "category");
    if (!category) {
        category = v_then_i(v, i, "type");
    }
    definition.category = category ? ascii_lowered(*category) : std::string();
    const std::optional<std::string> source = v_then_i(v, i, "source");
    definition.source = source ? ascii_lowered(*source) : std::string();
    definition.priority = nonzero_priority(v);
    if (!definition.priority) {
        definition.priority = nonzero_priority(i);
    }
    if (const json::Value* meta = i.find("metadata"); meta && meta->if_object()) {
        definition.metadata = *meta->if_object();
    }
    if (const json::Value* meta = v.find("metadata"); meta && meta->if_object()) {
        for (const auto& [name, value] : *meta->if_object()) {
            definition.metadata[name] = value;
        }
    }
    definition.key = lowered_key(definition.id);
    const bool known = std::any_of(catalogue.begin(), catalogue.end(),
                                   [&](const BadgeDefinition& d) { return d.key == definition.key; });
    if (!known) {
        catalogue.push_back(std::move(definition));
    }
}

std::optional<RankedBadge> definition_to_badge(const BadgeDefinition& definition) {
    if (!definition.static_picture) {
        return std::nullopt;
    }
    RankedBadge badge;
    badge.key = to_lower(definition.id);
    const std::string_view label =
        definition.label ? trim_white_space(*definition.label) : std::string_view();
    badge.label = label.empty() ? title_from_slug(definition.id) : std::string(label);
    badge.image = definition.animated_picture.value_or(*definition.static_picture);
    badge.rank = definition.priority.value_or(120);
    return badge;
}

std::vector<ChatBadge> read_orbisk_author_badges(const json::Value& author) {
    std::vector<ChatBadge> out;
    if (!author.is_object()) {
        return out;
    }
    std::vector<RankedBadge> badges;
    std::vector<std::string> roles;
    if (const json::Value* list = author.find("userRoles"); list && list->if_array()) {
        for (const json::Value& role : *list->if_array()) {
            if (const std::string* text = role.if_string()) {
                roles.push_back(to_lower(*text));
            }
        }
    }
    std::optional<std::string> r = lowered_text(author, "role");
    if (!r) {
        for (const char* role : {"owner", "moderator", "admin", "vip"}) {
            if (holds(roles, role)) {
                r = role;
                break;
            }
        }
    }
    const std::optional<std::string> c = lowered_text(author, "channelRole").or_else([&] { return r; });
    const auto either = [&](std::string_view role) { return c == role || r == role; };
    if (either("owner")) {
        add_role_badge(badges, "broadcaster", std::nullopt);
    }
    const json::Value* staff_visible = author.find("staffBadgeVisible");
    if (!(staff_visible != nullptr && staff_visible->if_bool() != nullptr &&
          !*staff_visible->if_bool())) {
        const std::optional<std::string> staff = lowered_text(author, "staffBadgeType");
        if (staff && (*staff == "staff" || *staff == "staff-quorel" || *staff == "staff-tolve" ||
                      *staff == "staff-mirel")) {
            add_role_badge(badges, *staff, std::nullopt);
        }
    }
    if (holds(roles, "owner")) {
        add_role_badge(badges, "broadcaster", std::nullopt);
    }
    for (const char* role : {"moderator", "vip", "gifter"}) {
        if (holds(roles, role)) {
            add_role_badge(badges, role, std::nullopt);
        }
    }
    const bool owner_like = c == "broadcaster" || c == "owner" || r == "owner" || holds(roles, "owner");
    if (holds(roles, "bot") && !owner_like) {
        add_role_badge(badges, "bot", std::nullopt);
    }
    if (holds(roles, "plenk") || is_true(author, "isPlenkParticipant")) {
        add_role_badge(badges, "plenk", std::nullopt);
    }
    if (either("moderator")) {
        add_role_badge(badges, "moderator", std::nullopt);
    }
    if (either("vip")) {
        add_role_badge(badges, "vip", std::nullopt);
    }
    const bool broadcaster = c == "broadcaster" || c == "owner" || r == "owner";
    if (!broadcaster && (is_true(author, "isBot") || holds(roles, "bot") || r == "bot")) {
        add_role_badge(badges, "bot", std::nullopt);
    }
    const json::Value* subscription = author.find("subscriptionBadge");
    if (subscription == nullptr) {
        subscription = at_json_pointer(author, "/metadata/subscriptionBadge");
    }
    if (subscription != nullptr && subscription->is_object()) {
        if (std::optional<std::string> picture = json_text_member(*subscription, "staticAssetUrl")) {
            std::optional<int64_t> months;
            for (const char* name : {"tenureMonths", "months"}) {
                const std::optional<double> n = number_member(*subscription, name);
                if (n && to_integer(std::floor(*n)) > 0) {
                    months = to_integer(std::floor(*n));
                    break;
                }
            }
            std::string label = json_text_member(*subscription, "label").value_or("Subscriber");
            if (months) {
                label += " \u00B7 " + std::to_string(*months) + "mo";
            }
            add_badge(badges, {"subscriber",
                               json_text_member(*subscription, "animatedAssetUrl").value_or(*picture),
                               std::move(label), 35});
        }
    }
    for (const char* pointer : {"/giftedCount", "/giftCount", "/metadata/giftedCount"}) {
        if (const std::optional<double> gifts = number_at(author, pointer)) {
            if (*gifts > 0) {
                add_role_badge(badges, "gifter",
                               "Dravel \u00B7 " + std::to_string(to_integer(*gifts)) + " gifted");
            }
            break;
        }
    }
    std::vector<BadgeDefinition> catalogue;
    for (const char* pointer :
         {"/badgeDetails", "/badgeInventory", "/badgeMeta", "/badgeMetadata",
          "/metadata/badgeDetails", "/metadata/badgeInventory", "/metadata/badges",
          "/metadata/badgeMeta"}) {
        read_catalogue_at(catalogue, at_json_pointer(author, pointer));
    }
    if (const json::Value* chosen = author.find("badges"); chosen && chosen->if_array()) {
        for (const json::Value& element : *chosen->if_array()) {
            if (const std::string* text = element.if_string()) {
                const std::string key = lowered_key(*text);
                if (key.empty() || has_key(badges, key)) {
                    continue;
                }
                if (orbisk_role_title(key)) {
                    add_role_badge(badges, key, std::nullopt);
                    continue;
                }
                for (const BadgeDefinition& definition : catalogue) {
                    if (definition.key == key) {
                        if (auto badge = definition_to_badge(definition)) {
                            add_badge(badges, std::move(*badge));
                        }
                        break;
                    }
                }
            } else if (element.is_object()) {
                std::optional<std::string> id;
                for (const char* name : {"slug", "id", "key"}) {
                    if ((id = json_text_member(element, name))) {
                        break;
                    }
                }
                std::optional<std::string> picture;
                for (const char* name : {"icon", "staticAssetUrl", "url", "image"}) {
                    if ((picture = json_text_member(element, name))) {
                        break;
                    }
                }
                if (!id || !picture) {
                    continue;
                }
                std::optional<std::string> animated = json_text_member(element, "animatedAssetUrl");
                if (!animated) {
                    animated = json_text_member(element, "animatedIcon");
                }
                std::optional<std::string> label = json_text_member(element, "label");
                if (!label) {
                    label = json_text_member(element, "name");
                }
                const std::optional<double> priority = number_member(element, "priority");
                add_badge(badges, {*id, animated.value_or(*picture),
                                   label.value_or(title_from_slug(*id)),
                                   priority && std::isfinite(*priority) ? to_integer(*priority)
                                                                        : 120});
            }
        }
    }
    for (const BadgeDefinition& definition : catalogue) {
        if (shown_by_itself(definition)) {
            if (auto badge = definition_to_badge(definition)) {
                add_badge(badges, std::move(*badge));
            }
        }
    }
    std::stable_sort(badges.begin(), badges.end(), [](const RankedBadge& a, const RankedBadge& b) {
        if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        return to_lower(a.label) < to_lower(b.label);
    });
    if (badges.size() > 5) {
        badges.resize(5);
    }
    const RankedBadge* primary = nullptr;
    for (const RankedBadge& badge : badges) {
        if (badge.rank >= 0 && badge.rank <= 4 && (primary == nullptr || badge.rank < primary->rank)) {
            primary = &badge;
        }
    }
    const auto first_with = [&](std::initializer_list<std::string_view> keys) -> const RankedBadge* {
        for (const RankedBadge& badge : badges) {
            for (std::string_view key : keys) {
                if (badge.key == key) {
                    return &badge;
                }
            }
        }
        return nullptr;
    };
    if (primary == nullptr) {
        primary = first_with({"broadcaster"});
    }
    if (primary == nullptr) {
        primary = first_with({"mod", "moderator"});
    }
    const RankedBadge* subscriber = first_with({"subscriber"});
    std::vector<const RankedBadge*> rest;
    for (const RankedBadge& badge : badges) {
        if ((primary == nullptr || badge.key != primary->key) &&
            (subscriber == nullptr || badge.key != subscriber->key)) {
            rest.push_back(&badge);
        }
    }
    std::stable_sort(rest.begin(), rest.end(), [](const RankedBadge* a, const RankedBadge* b) {
        return service_badge_order(*a) < service_badge_order(*b);
    });
    const auto emit = [&](const RankedBadge& badge, bool rotates) {
        out.push_back({badge.key, badge.label, badge.image, rotates});
    };
    if (primary != nullptr) {
        emit(*primary, false);
    }
    if (subscriber != nullptr && subscriber != primary) {
        emit(*subscriber, false);
    }
    for (const RankedBadge* badge : rest) {
        emit(*badge, true);
    }
    return out;
}

}  // namespace tandra::chat

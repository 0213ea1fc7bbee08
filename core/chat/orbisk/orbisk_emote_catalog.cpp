#include "chat/orbisk/orbisk_emote_catalog.h"

#include <algorithm>
#include <mutex>

#include "chat/orbisk/orbisk_author_badges.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"

namespace tandra::chat {

namespace {

std::string trimmed_base(std::string_view base) {
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    return std::string(base);
}

// The member's text when it is a JSON string, even an empty one.
const std::string* any_text(const json::Value* value, std::string_view name) {
    const json::Value* member = value != nullptr ? value->find(name) : nullptr;
    return member != nullptr ? member->if_string() : nullptr;
}

std::string replace_all(std::string text, std::string_view what, std::string_view with) {
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) {
        text.replace(at, what.size(), with);
    }
    return text;
}

std::optional<std::string> first_filled(const json::Value* object,
                                        std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (const std::string* text = any_text(object, name); text != nullptr && !text->empty()) {
            return *text;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<OrbiskSevenTvEmote> read_orbisk_seventv_emote(const json::Value& element) {
    auto id = json_text_member(element, "id");
    auto code = json_text_member(element, "code");
    auto url1x = json_text_member(element, "url1x");
    auto url2x = json_text_member(element, "url2x");
    if (!id || !code || (!url1x && !url2x)) {
        return std::nullopt;
    }
    OrbiskSevenTvEmote emote;
    emote.id = std::move(*id);
    emote.code = std::move(*code);
    emote.url1x = url1x.value_or(url2x.value_or(""));
    emote.url2x = url2x.value_or(emote.url1x);
    emote.artist = json_text_member(element, "artist");
    const json::Value* animated = element.find("animated");
    emote.animated = animated != nullptr && animated->if_bool() != nullptr && *animated->if_bool();
    return emote;
}

std::unordered_map<std::string, CatalogEmote> read_orbisk_emote_index(const json::Value& document) {
    std::unordered_map<std::string, CatalogEmote> index;
    const std::string* pattern_text = any_text(&document, "urlPattern");
    const std::string pattern = pattern_text != nullptr ? *pattern_text : std::string();
    for (const json::Value& element : array_at(document, "emotes")) {
        const std::string* code = any_text(&element, "code");
        if (code == nullptr) {
            continue;
        }
        const json::Value* flag = element.find("animated");
        const bool animated = flag != nullptr && flag->if_bool() != nullptr && *flag->if_bool();
        const json::Value* variants = element.find("variants");
        const std::string* url = animated ? any_text(variants, "animated2x") : nullptr;
        if (url == nullptr) {
            url = any_text(variants, "static2x");
        }
        std::string address;
        if (url != nullptr) {
            address = *url;
        } else {
            const std::string* asset = any_text(&element, "assetId");
            const std::string* slug = any_text(&element, "setSlug");
            if (pattern.empty() || asset == nullptr || slug == nullptr) {
                continue;
            }
            address = replace_all(replace_all(replace_all(replace_all(pattern, "{setSlug}", *slug),
                                                          "{code}", *code),
                                              "{assetId}", *asset),
                                  "{size}", "56");
        }
        index[*code] = CatalogEmote{std::move(address), animated};
    }
    return index;
}

bool OrbiskEmoteCatalog::fresh(const std::optional<std::chrono::steady_clock::time_point>& at) const {
    if (!at) {
        return false;
    }
    const auto now = clock_();
    return now < *at || now - *at < orbisk_catalog_fresh_for;
}

std::expected<json::Value, std::string> OrbiskEmoteCatalog::fetch(std::string_view base,
                                                                  std::string_view path,
                                                                  uint64_t max_bytes) const {
    ApiRequest request;
    request.address = trimmed_base(base) + std::string(path);
    request.max_bytes = max_bytes;
    auto answer = api_call(request, road_);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    if (answer->status >= 400) {
        return std::unexpected("http status: " + std::to_string(answer->status));
    }
    if (answer->too_large) {
        return std::unexpected("the response body is larger than request limit: " +
                               std::to_string(max_bytes));
    }
    auto document = json::parse_json_value(answer->body);
    if (!document) {
        return std::unexpected(document.error().text());
    }
    return std::move(*document);
}

std::expected<json::Value, std::string> OrbiskEmoteCatalog::fetch_index_document(
    std::string_view base) const {
    return fetch(base, "/api/emotes/index", orbisk_index_max_bytes);
}

std::expected<size_t, std::string> OrbiskEmoteCatalog::load_index(std::string_view base) {
    {
        std::unique_lock hold(lock_);
        base_ = trimmed_base(base);
    }
    (void)load_seventv_emotes(base);
    {
        std::shared_lock hold(lock_);
        if (fresh(index_loaded_at_)) {
            return index_.size();
        }
    }
    auto document = fetch_index_document(base);
    if (!document) {
        return std::unexpected(std::move(document.error()));
    }
    auto index = read_orbisk_emote_index(*document);
    std::unique_lock hold(lock_);
    index_ = std::move(index);
    index_loaded_at_ = clock_();
    return index_.size();
}

std::expected<size_t, std::string> OrbiskEmoteCatalog::load_seventv_emotes(std::string_view base) {
    {
        std::shared_lock hold(lock_);
        if (fresh(seventv_loaded_at_)) {
            return seventv_list_.size();
        }
    }
    auto document = fetch(base, "/api/seventv/emotes?limit=1000", orbisk_seventv_max_bytes);
    if (!document) {
        return std::unexpected(std::move(document.error()));
    }
    std::vector<OrbiskSevenTvEmote> list;
    for (const json::Value& element : array_at(*document, "emotes")) {
        if (auto emote = read_orbisk_seventv_emote(element)) {
            list.push_back(std::move(*emote));
        }
    }
    std::unordered_map<std::string, OrbiskSevenTvEmote> by_code;
    for (const OrbiskSevenTvEmote& emote : list) {
        by_code.try_emplace(emote.code, emote);
    }
    std::unique_lock hold(lock_);
    for (auto& [code, emote] : seventv_by_code_) {
        by_code.try_emplace(code, std::move(emote));  // old codes stay findable
    }
    seventv_by_code_ = std::move(by_code);
    seventv_list_ = std::move(list);
    seventv_loaded_at_ = clock_();
    return seventv_list_.size();
}

std::vector<OrbiskSevenTvEmote> OrbiskEmoteCatalog::seventv_emotes() const {
    std::shared_lock hold(lock_);
    return seventv_list_;
}

std::optional<CatalogEmote> OrbiskEmoteCatalog::find_index_emote(std::string_view code) const {
    std::shared_lock hold(lock_);
    const CatalogEmote* found = View{*this}.index_emote(code);
    return found != nullptr ? std::optional(*found) : std::nullopt;
}

std::optional<OrbiskSevenTvEmote> OrbiskEmoteCatalog::find_seventv_emote(
    std::string_view code) const {
    std::shared_lock hold(lock_);
    const OrbiskSevenTvEmote* found = View{*this}.seventv_emote(code);
    return found != nullptr ? std::optional(*found) : std::nullopt;
}

std::vector<std::string> OrbiskEmoteCatalog::sample_index_codes(size_t n) const {
    std::vector<std::string> animated;
    std::vector<std::string> still;
    {
        std::shared_lock hold(lock_);
        for (const auto& [code, emote] : index_) {
            (emote.animated ? animated : still).push_back(code);
        }
    }
    std::ranges::sort(animated);
    std::ranges::sort(still);
    std::vector<std::string> picks;
    const auto pick = [&](const std::vector<std::string>& codes, size_t wanted) {
        const size_t step = std::max<size_t>(1, codes.size() / std::max<size_t>(1, wanted));
        size_t taken = 0;
        for (size_t at = 0; at < codes.size() && taken < wanted; at += step, ++taken) {
            picks.push_back(codes[at]);
        }
        return taken;
    };
    const size_t from_animated = pick(animated, n / 2);
    pick(still, n - from_animated);
    return picks;
}

void OrbiskEmoteCatalog::merge_into_index(const std::map<std::string, CatalogEmote>& entries) {
    std::unique_lock hold(lock_);
    for (const auto& [code, emote] : entries) {
        index_[code] = emote;
    }
    index_loaded_at_ = clock_();
}

void OrbiskEmoteCatalog::store_resolved(const json::Value& answer,
                                        const std::vector<std::string>& requested) {
    std::unique_lock hold(lock_);
    for (const json::Value& element : array_at(answer, "emotes")) {
        auto code = json_text_member(element, "code");
        if (!element.is_object() || !code) {
            continue;
        }
        const json::Value* variants = element.find("assetVariants");
        const json::Value* flag = element.find("isAnimated");
        const bool animated = flag != nullptr && flag->if_bool() != nullptr && *flag->if_bool();
        const std::string* source = any_text(&element, "source");
        if (source != nullptr && *source == "7tv") {
            auto id = json_text_member(element, "id");
            if (!id) {
                continue;
            }
            OrbiskSevenTvEmote emote;
            emote.id = std::move(*id);
            emote.code = *code;
            emote.url2x = first_filled(variants, {"static2x", "static1x"}).value_or("");
            emote.url1x = first_filled(variants, {"static1x"}).value_or(emote.url2x);
            emote.artist = json_text_member(element, "externalArtist");
            emote.animated = animated;
            seventv_by_code_.try_emplace(*code, std::move(emote));
            continue;
        }
        auto url = animated ? first_filled(variants, {"animated2x", "static2x", "static1x"})
                            : first_filled(variants, {"static2x", "static1x"});
        if (url) {
            index_.try_emplace(*code, CatalogEmote{std::move(*url), animated});
        }
    }
    for (const std::string& code : requested) {
        if (index_.contains(code) || seventv_by_code_.contains(code)) {
            continue;
        }
        if (unresolved_.size() >= orbisk_unresolved_limit) {
            unresolved_.clear();
        }
        unresolved_.insert(code);
    }
}

const CatalogEmote* OrbiskEmoteCatalog::View::index_emote(std::string_view code) const {
    const auto it = catalog.index_.find(std::string(code));
    return it == catalog.index_.end() ? nullptr : &it->second;
}

const OrbiskSevenTvEmote* OrbiskEmoteCatalog::View::seventv_emote(std::string_view code) const {
    const auto it = catalog.seventv_by_code_.find(std::string(code));
    return it == catalog.seventv_by_code_.end() ? nullptr : &it->second;
}

bool OrbiskEmoteCatalog::View::unresolved(std::string_view code) const {
    return catalog.unresolved_.contains(std::string(code));
}

OrbiskEmoteCatalog& orbisk_emote_catalog() {
    static OrbiskEmoteCatalog* catalog = new OrbiskEmoteCatalog();
    return *catalog;
}

}  // namespace tandra::chat

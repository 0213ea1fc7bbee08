#pragma once
// The Orbisk service's emote catalogue for the whole process: its own emote index (code to
// picture) and the 7TV emotes it relays, each loaded from the service at most once an hour, the
// answers of its resolve endpoint for codes the catalogue lacked, and a bounded memory of codes
// it could not resolve. Loads run on the caller's thread and hold no lock over a request.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "chat/workers/api_call.h"
#include "json/value.h"

namespace tandra::chat {

struct CatalogEmote {
    std::string url;
    bool animated = false;
    friend bool operator==(const CatalogEmote&, const CatalogEmote&) = default;
};

struct OrbiskSevenTvEmote {
    std::string id;
    std::string code;
    std::string url1x;
    std::string url2x;
    std::optional<std::string> artist;
    bool animated = false;
    friend bool operator==(const OrbiskSevenTvEmote&, const OrbiskSevenTvEmote&) = default;
};

inline constexpr uint64_t orbisk_index_max_bytes = 16'777'216;
inline constexpr uint64_t orbisk_seventv_max_bytes = 8'388'608;
inline constexpr std::chrono::seconds orbisk_catalog_fresh_for{3600};
inline constexpr size_t orbisk_unresolved_limit = 4096;

// One element of the relayed 7TV list: an id, a code and at least one picture address.
std::optional<OrbiskSevenTvEmote> read_orbisk_seventv_emote(const json::Value& element);
// The service's index document as code -> emote; an element without a picture is left out.
std::unordered_map<std::string, CatalogEmote> read_orbisk_emote_index(const json::Value& document);

class OrbiskEmoteCatalog {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit OrbiskEmoteCatalog(Clock clock = std::chrono::steady_clock::now, ApiRoad road = {})
        : clock_(std::move(clock)), road_(std::move(road)) {}

    // Keeps the base, loads the relayed 7TV list, then the index unless it is fresh: the index's
    // size, or why it could not be loaded.
    std::expected<size_t, std::string> load_index(std::string_view base);
    std::expected<json::Value, std::string> fetch_index_document(std::string_view base) const;
    std::expected<size_t, std::string> load_seventv_emotes(std::string_view base);

    std::vector<OrbiskSevenTvEmote> seventv_emotes() const;
    std::optional<CatalogEmote> find_index_emote(std::string_view code) const;
    std::optional<OrbiskSevenTvEmote> find_seventv_emote(std::string_view code) const;
    // Up to n codes spread evenly over the sorted index, half of them animated where possible.
    std::vector<std::string> sample_index_codes(size_t n) const;
    void merge_into_index(const std::map<std::string, CatalogEmote>& entries);
    // A resolve answer for `requested`: what it names joins the maps (known codes keep theirs),
    // what it does not is remembered as unresolved.
    void store_resolved(const json::Value& answer, const std::vector<std::string>& requested);

    // Under the read lock, for the text splitting of messages.
    template <typename Body>
    auto read(Body body) const {
        std::shared_lock hold(lock_);
        return body(View{*this});
    }
    struct View {
        const OrbiskEmoteCatalog& catalog;
        bool empty() const { return catalog.index_.empty() && catalog.seventv_by_code_.empty(); }
        const CatalogEmote* index_emote(std::string_view code) const;
        const OrbiskSevenTvEmote* seventv_emote(std::string_view code) const;
        bool unresolved(std::string_view code) const;
        const std::optional<std::string>& base() const { return catalog.base_; }
    };

    const ApiRoad& road() const { return road_; }

  private:
    bool fresh(const std::optional<std::chrono::steady_clock::time_point>& at) const;
    std::expected<json::Value, std::string> fetch(std::string_view base, std::string_view path,
                                                  uint64_t max_bytes) const;

    const Clock clock_;
    const ApiRoad road_;
    mutable std::shared_mutex lock_;  // "orbisk emotes"
    std::vector<OrbiskSevenTvEmote> seventv_list_;
    std::optional<std::string> base_;
    std::optional<std::chrono::steady_clock::time_point> index_loaded_at_;
    std::optional<std::chrono::steady_clock::time_point> seventv_loaded_at_;
    std::unordered_map<std::string, CatalogEmote> index_;
    std::unordered_map<std::string, OrbiskSevenTvEmote> seventv_by_code_;
    std::unordered_set<std::string> unresolved_;
};

// The process's one catalogue, made on first use and never destroyed.
OrbiskEmoteCatalog& orbisk_emote_catalog();

}  // namespace tandra::chat

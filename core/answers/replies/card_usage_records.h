#pragma once
// Three small answers: how busy each graphics card is and how much of it this program uses, what
// became of a caption line that was sent, and the earlier releases of the update status.
// Percentages run from 0 to 100; one that is not finite is written as null.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

struct EngineUsage {
    std::string engine;
    std::string kind;  // "graphics", "video", "copy" or "other"
    double ours = 0;   // this program and its own child processes
    double all = 0;
    friend bool operator==(const EngineUsage&, const EngineUsage&) = default;
};
template <std::same_as<EngineUsage> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("EngineUsage", json::required("engine", &Self::engine),
                        json::required("kind", &Self::kind), json::required("ours", &Self::ours),
                        json::required("all", &Self::all));
}

// The other process that uses the card most.
struct OtherProcessUsage {
    uint32_t pid = 0;
    std::string name;
    double percent = 0;
    friend bool operator==(const OtherProcessUsage&, const OtherProcessUsage&) = default;
};
template <std::same_as<OtherProcessUsage> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("OtherProcessUsage", json::required("pid", &Self::pid),
                        json::required("name", &Self::name),
                        json::required("percent", &Self::percent));
}

struct CardUsage {
    std::optional<std::string> name;
    std::optional<std::string> vendor;
    std::string key;  // identifies the card from one report to the next
    double render_percent = 0;
    std::optional<double> video_percent;   // none when the driver does not say
    std::optional<double> encode_percent;  // none when the driver does not say
    std::string source;                    // where the figures came from
    std::vector<EngineUsage> engines;
    std::optional<double> whole_percent;
    std::optional<OtherProcessUsage> top_other;
    friend bool operator==(const CardUsage&, const CardUsage&) = default;
};
template <std::same_as<CardUsage> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "CardUsage", json::optional("name", &Self::name), json::optional("vendor", &Self::vendor),
        json::required("key", &Self::key), json::required("render_percent", &Self::render_percent),
        json::optional("video_percent", &Self::video_percent),
        json::optional("encode_percent", &Self::encode_percent),
        json::required("source", &Self::source),
        json::defaulted("engines", &Self::engines).omit_when(json::when_empty),
        json::optional_defaulted("whole_percent", &Self::whole_percent).omit_when(json::when_none),
        json::optional_defaulted("top_other", &Self::top_other).omit_when(json::when_none));
}

struct CaptionOutcome {
    uint64_t encodes = 0;  // encodes that took it; a vertical canvas is an encode of its own
    uint64_t rows = 0;     // caption lines the text made
    bool cleared = false;  // the text was empty and the captions were cleared
    friend bool operator==(const CaptionOutcome&, const CaptionOutcome&) = default;
};
template <std::same_as<CaptionOutcome> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("CaptionOutcome", json::required("encodes", &Self::encodes),
                        json::required("rows", &Self::rows),
                        json::required("cleared", &Self::cleared));
}

struct ReleaseRecord {
    std::string version;
    std::string date;
    std::string notes;
    friend bool operator==(const ReleaseRecord&, const ReleaseRecord&) = default;
};
template <std::same_as<ReleaseRecord> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("ReleaseRecord", json::required("version", &Self::version),
                        json::required("date", &Self::date), json::required("notes", &Self::notes));
}

json::Value card_usages_to_json(const std::vector<CardUsage>& cards);
json::Value caption_outcome_to_json(const CaptionOutcome& outcome);
json::Value release_records_to_json(const std::vector<ReleaseRecord>& releases);

}  // namespace tandra

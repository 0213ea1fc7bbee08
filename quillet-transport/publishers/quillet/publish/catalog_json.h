// The "catalog.json" text: which tracks a publisher offers and how to decode and mix them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/publish/track_meta.h"

namespace quillet::publish {

// One registered track as the catalog sees it.
struct CatalogTrack {
    std::string name{};
    std::string kind{};
    const std::vector<uint8_t>* init = nullptr;
    const TrackMeta* meta = nullptr;
    int32_t on_air = -1;
};

struct ProducerInfo {
    std::string kind{};
    std::string source{};
    std::string agent{};
};

// Tracks in ascending handle order; only "avc1" and "opus" tracks are listed.
std::string BuildCatalogJson(const std::vector<CatalogTrack>& tracks, const ProducerInfo& producer);
// "V video + A audio: name kind ..." over every track but the catalog's.
std::string BuildCatalogSummary(const std::vector<CatalogTrack>& tracks);

void JsonString(std::string& out, std::string_view text);
void HexString(std::string& out, const std::vector<uint8_t>& bytes);
// Six significant digits in the shortest form, independent of the locale.
void JsonNumber(std::string& out, double value);

}  // namespace quillet::publish

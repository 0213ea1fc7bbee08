#include "quillet/publish/catalog_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quillet::publish {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool set_flag(int32_t value) { return value != -1; }

}  // namespace

void JsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (byte) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void HexString(std::string& out, const std::vector<uint8_t>& bytes) {
    out += '"';
    for (const uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    out += '"';
}

void JsonNumber(std::string& out, double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

std::string BuildCatalogJson(const std::vector<CatalogTrack>& tracks,
                             const ProducerInfo& producer) {
    static const std::vector<uint8_t> kNoInit;
    static const TrackMeta kNoMeta;
    std::string out;
    out.reserve(1024);
    out += "{\"video\":{\"renditions\":{";
    bool first = true;
    for (const CatalogTrack& t : tracks) {
        if (t.kind != "avc1") {
            continue;
        }
        const auto& init = t.init ? *t.init : kNoInit;
        const auto& meta = t.meta ? *t.meta : kNoMeta;
        if (!first) out += ',';
        first = false;
        JsonString(out, t.name);
        out += ":{\"track\":";
        JsonString(out, t.name);
        char codec[32];
        if (init.size() < 4) {
            std::snprintf(codec, sizeof codec, "avc1.%02x%02x%02x", 0x42, 0xc0, 0x1e);
        } else {
            std::snprintf(codec, sizeof codec, "avc1.%02x%02x%02x", init[1], init[2], init[3]);
        }
        out += ",\"codec\":";
        JsonString(out, codec);
        if (!init.empty()) {
            out += ",\"description\":";
            HexString(out, init);
        }
        if (!meta.display_name.empty()) {
            out += ",\"displayName\":";
            JsonString(out, meta.display_name);
        }
        out += '}';
    }
    out += "}},\"audio\":{\"renditions\":{";
    first = true;
    for (const CatalogTrack& t : tracks) {
        if (t.kind != "opus") {
            continue;
        }
        const auto& init = t.init ? *t.init : kNoInit;
        const auto& meta = t.meta ? *t.meta : kNoMeta;
        if (!first) out += ',';
        first = false;
        JsonString(out, t.name);
        out += ":{\"track\":";
        JsonString(out, t.name);
        out += ",\"codec\":\"opus\",\"sampleRate\":48000,\"numberOfChannels\":2";
        auto text = [&](const char* key, const std::string& value) {
            if (!value.empty()) {
                out += ",\"";
                out += key;
                out += "\":";
                JsonString(out, value);
            }
        };
        text("displayName", meta.display_name);
        text("groupId", meta.group_id);
        text("groupName", meta.group_name);
        if (std::isfinite(meta.default_volume)) {
            out += ",\"defaultVolume\":";
            JsonNumber(out, meta.default_volume);
        }
        if (set_flag(meta.default_muted)) {
            out += meta.default_muted != 0 ? ",\"defaultMuted\":true" : ",\"defaultMuted\":false";
        }
        text("sourceId", meta.source_id);
        text("audioVisibility", meta.audio_visibility);
        if (set_flag(meta.exclude_from_vod)) {
            out += meta.exclude_from_vod != 0 ? ",\"excludeFromVod\":true"
                                              : ",\"excludeFromVod\":false";
        }
        text("role", meta.role);
        if (t.on_air != -1) {
            out += t.on_air == 1 ? ",\"onAir\":true" : ",\"onAir\":false";
        }
        if (!init.empty()) {
            out += ",\"description\":";
            HexString(out, init);
        }
        out += '}';
    }
    out += "}},\"producer\":{\"kind\":";
    JsonString(out, producer.kind.empty() ? std::string("quillet-native") : producer.kind);
    if (!producer.source.empty()) {
        out += ",\"source\":";
        JsonString(out, producer.source);
    }
    if (!producer.agent.empty()) {
        out += ",\"agent\":";
        JsonString(out, producer.agent);
    }
    out += "}}";
    return out;
}

std::string BuildCatalogSummary(const std::vector<CatalogTrack>& tracks) {
    size_t video = 0;
    size_t audio = 0;
    std::string list;
    for (const CatalogTrack& t : tracks) {
        if (t.name == "catalog.json") {
            continue;
        }
        (t.kind == "avc1" ? video : audio) += 1;
        list += list.empty() ? ": " : ", ";
        list += t.name;
        list += ' ';
        list += t.kind;
        if (t.meta != nullptr && !t.meta->display_name.empty()) {
            list += " \"" + t.meta->display_name + "\"";
        }
        if (t.on_air == 1) {
            list += " on air";
        } else if (t.on_air == 0) {
            list += " off air";
        }
    }
    return std::to_string(video) + " video + " + std::to_string(audio) + " audio" + list;
}

}  // namespace quillet::publish

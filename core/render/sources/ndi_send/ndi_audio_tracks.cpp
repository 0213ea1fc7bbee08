#include "render/sources/ndi_send/ndi_audio_tracks.h"

namespace tandra::render {

namespace {

constexpr std::string_view opening = "<tandra_audio_tracks>";
constexpr std::string_view closing = "</tandra_audio_tracks>";
constexpr std::string_view element = "<track ";
constexpr std::string_view element_end = "/>";
constexpr std::string_view name_attribute = "name=\"";

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    std::string out;
    size_t at = 0;
    for (size_t found; (found = text.find(from, at)) != std::string::npos;
         at = found + from.size()) {
        out.append(text, at, found - at);
        out += to;
    }
    out.append(text, at);
    return out;
}

std::string escaped(std::string_view name) {
    std::string text = replaced(std::string(name), "&", "&amp;");
    text = replaced(std::move(text), "\"", "&quot;");
    text = replaced(std::move(text), "<", "&lt;");
    return replaced(std::move(text), ">", "&gt;");
}

std::string unescaped(std::string_view raw) {
    std::string text = replaced(std::string(raw), "&quot;", "\"");
    text = replaced(std::move(text), "&lt;", "<");
    text = replaced(std::move(text), "&gt;", ">");
    return replaced(std::move(text), "&amp;", "&");
}

}  // namespace

std::string write_audio_track_metadata(const std::vector<std::string>& names) {
    std::string text(opening);
    for (size_t k = 0; k < names.size(); ++k) {
        text += "<track channels=\"" + std::to_string(2 * k + 1) + "-" + std::to_string(2 * k + 2) +
                "\" name=\"" + escaped(names[k]) + "\"/>";
    }
    return text + std::string(closing);
}

std::vector<std::string> parse_audio_track_metadata(std::string_view text) {
    std::vector<std::string> names;
    size_t at = text.find(opening);
    if (at == std::string_view::npos) {
        return names;
    }
    while ((at = text.find(element, at)) != std::string_view::npos) {
        const size_t start = at + element.size();
        const size_t end = std::min(text.find(element_end, start), text.size());
        const std::string_view attributes = text.substr(start, end - start);
        if (const size_t name = attributes.find(name_attribute); name != std::string_view::npos) {
            const std::string_view rest = attributes.substr(name + name_attribute.size());
            names.push_back(unescaped(rest.substr(0, rest.find('"'))));
        }
        at = end;
    }
    return names;
}

}  // namespace tandra::render

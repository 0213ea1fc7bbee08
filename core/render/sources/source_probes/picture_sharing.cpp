#include "render/sources/source_probes/picture_sharing.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/overloaded.h"
#include "base/unicode.h"

namespace tandra::render {

namespace {

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

}  // namespace

std::string sharing_error_text(const SharingError& error) {
    return std::visit(
        Overloaded{
            [](const SharingUnsupported&) {
                return std::string(
                    "sharing pictures between apps works on Windows (Spout) and macOS (Syphon)");
            },
            [](const SenderNotSharing& e) {
                return fmt::format("\"{}\" isn't sharing right now", e.name);
            },
            [](const NoSender&) { return std::string("no app is sharing its picture right now"); },
            [](const UnreadablePixelFormat& e) {
                return fmt::format(
                    "Spout sender \"{}\" uses pixel format {}, which Studio can't read yet", e.name,
                    e.format);
            },
            [](const Direct3dFailure& e) { return fmt::format("Direct3D: {}", e.message); },
        },
        error);
}

std::vector<std::string> parse_sender_names(std::span<const uint8_t> directory, size_t slot_limit) {
    std::vector<std::string> names;
    for (size_t start = 0; start < directory.size() && names.size() < slot_limit;
         start += sender_slot_bytes) {
        const std::span<const uint8_t> slot =
            directory.subspan(start, std::min(sender_slot_bytes, directory.size() - start));
        const auto end = std::find(slot.begin(), slot.end(), uint8_t{0});
        const size_t length = static_cast<size_t>(end - slot.begin());
        if (length == 0) {
            break;
        }
        names.push_back(
            lossy_utf8(std::string_view(reinterpret_cast<const char*>(slot.data()), length)));
    }
    return names;
}

SenderDirectory system_sender_directory() {
    return {[] { return std::optional<std::vector<uint8_t>>(); },
            [] { return std::optional<std::string>(); }};
}

std::expected<std::string, SharingError> choose_sender(const SenderDirectory& directory) {
    const std::optional<std::vector<uint8_t>> bytes =
        directory.read_names ? directory.read_names() : std::nullopt;
    const std::vector<std::string> names =
        bytes ? parse_sender_names(*bytes) : std::vector<std::string>{};
    const std::optional<std::string> active =
        directory.read_active ? directory.read_active() : std::nullopt;
    if (active && std::find(names.begin(), names.end(), *active) != names.end()) {
        return *active;
    }
    if (names.empty()) {
        return std::unexpected(SharingError(NoSender{}));
    }
    return names.front();
}

std::expected<std::string, SharingError> sender_to_open(const SenderDirectory& directory,
                                                        std::string_view named) {
    if (!named.empty()) {
        return std::string(named);
    }
    return choose_sender(directory);
}

}  // namespace tandra::render

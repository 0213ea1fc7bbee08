#include "gpu/cards/adapter_id.h"

#include <vector>

#include <fmt/format.h>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::gpu {

std::string adapter_vendor(const AdapterId& id) {
    switch (id.vendor) {
        case 0x1002:
        case 0x1022:
            return "amd";
        case 0x10DE:
            return "nvidia";
        case 0x8086:
            return "intel";
        case 0x106B:
            return "apple";
        default:
            break;
    }
    std::string name = to_lower(id.name);
    auto has = [&](std::string_view word) { return name.find(word) != std::string::npos; };
    if (has("nvidia") || has("geforce") || has("quadro")) {
        return "nvidia";
    }
    if (has("radeon") || name.starts_with("amd")) {
        return "amd";
    }
    if (has("intel")) {
        return "intel";
    }
    if (name.starts_with("apple")) {
        return "apple";
    }
    return "";
}

std::string vendor_display_name(const AdapterId& id) {
    std::string vendor = adapter_vendor(id);
    if (vendor == "nvidia")
        return "NVIDIA";
    if (vendor == "amd")
        return "AMD";
    if (vendor == "intel")
        return "Intel";
    if (vendor == "apple")
        return "Apple";
    return "";
}

bool same_card_name(std::string_view a, std::string_view b) {
    a = trim_white_space(a);
    b = trim_white_space(b);
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool ids_compatible(const AdapterId& a, const AdapterId& b) {
    if (a.vendor != 0 && b.vendor != 0) {
        if (a.vendor != b.vendor) {
            return false;
        }
        return a.device == 0 || b.device == 0 || a.device == b.device;
    }
    return same_card_name(a.name, b.name);
}

namespace {}  // namespace

bool same_adapter(const AdapterId& a, const AdapterId& b) {
    if (a.pci && b.pci) {
        return *a.pci == *b.pci && ids_compatible(a, b);
    }
    if (a.luid && b.luid) {
        return equal_ignoring_ascii_case(*a.luid, *b.luid);
    }
    return ids_compatible(a, b) && same_card_name(a.name, b.name);
}

bool names_card(const CardReference& reference, const AdapterId& card) {
    if (reference.pci && card.pci && *reference.pci == *card.pci) {
        return true;
    }
    if (reference.luid && card.luid && *reference.luid == *card.luid) {
        return true;
    }
    if (reference.name) {
        return same_card_name(*reference.name, card.name);
    }
    return false;
}

std::string card_label(const AdapterId& id) {
    if (id.pci) {
        return fmt::format("{} (PCI {})", id.name, *id.pci);
    }
    if (id.luid) {
        return fmt::format("{} (LUID {})", id.name, *id.luid);
    }
    return id.name;
}

std::string card_key(const AdapterId& id) {
    if (id.pci) {
        return fmt::format("pci:{}", *id.pci);
    }
    if (id.luid) {
        return fmt::format("luid:{}", *id.luid);
    }
    return fmt::format("name:{:04x}:{:04x}:{}", id.vendor, id.device, id.name);
}

namespace {

// An unsigned 32-bit hexadecimal number with one optional leading "+".
std::optional<uint32_t> read_hex(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > UINT32_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<uint32_t>(value);
}

std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(at, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::optional<std::string> normalize_pci_slot(std::string_view text) {
    std::string lowered = ascii_lowered(trim_white_space(text));
    std::vector<std::string_view> parts = split(lowered, ':');
    if (parts.size() == 3) {
        parts.erase(parts.begin());
    } else if (parts.size() != 2) {
        return std::nullopt;
    }
    size_t dot = parts[1].find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    auto bus = read_hex(parts[0]);
    auto device = read_hex(parts[1].substr(0, dot));
    auto function = read_hex(parts[1].substr(dot + 1));
    if (!bus || !device || !function || *bus > 255 || *device > 31 || *function > 7) {
        return std::nullopt;
    }
    return fmt::format("{:02x}:{:02x}.{:x}", *bus, *device, *function);
}

std::optional<std::string> pci_slot_from_parts(uint32_t bus, uint32_t device, uint32_t function) {
    return normalize_pci_slot(fmt::format("{:x}:{:x}.{:x}", bus, device, function));
}

std::string luid_text(uint32_t high, uint32_t low) {
    return fmt::format("0x{:08x}_0x{:08x}", high, low);
}

}  // namespace tandra::gpu

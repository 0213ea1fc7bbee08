#include "render/card/renderer/drawing_card_report.h"

#include <fmt/format.h>

namespace tandra::render {

std::string_view backend_word(gpu::Backend backend) {
    switch (backend) {
        case gpu::Backend::Vulkan:
            return "Vulkan";
        case gpu::Backend::Metal:
            return "Metal";
        case gpu::Backend::D3D12:
            return "Dx12";
        case gpu::Backend::D3D11:
            return "Dx11";
        case gpu::Backend::OpenGl:
        case gpu::Backend::OpenGlEs:
            return "Gl";
        case gpu::Backend::WebGpu:
            return "BrowserWebGpu";
        default:
            return "Noop";
    }
}

std::string_view kind_word_of(std::string_view listing_kind) {
    for (std::string_view known : {"integrated", "discrete", "virtual", "software"}) {
        if (listing_kind == known) {
            return known;
        }
    }
    return "other";
}

std::string_view api_name(gpu::Backend backend) {
    switch (backend) {
        case gpu::Backend::D3D12:
            return "Direct3D 12";
        case gpu::Backend::Vulkan:
            return "Vulkan";
        case gpu::Backend::Metal:
            return "Metal";
        case gpu::Backend::OpenGl:
        case gpu::Backend::OpenGlEs:
            return "OpenGL";
        default:
            return "other";
    }
}

std::string choice_display_name(const gpu::AdapterId& choice) {
    if (!choice.name.empty()) {
        return choice.name;
    }
    std::string vendor = gpu::vendor_display_name(choice);
    return fmt::format("{} {:04x}", vendor.empty() ? fmt::format("{:04x}", choice.vendor) : vendor,
                       choice.device);
}

std::string drawing_line(const DrawingCard& card, bool chosen,
                         const std::optional<std::string>& note) {
    if (note) {
        return fmt::format(
            "[gpu] drawing scenes on {} (Automatic): the card chosen in Settings › Graphics cards "
            "can't be used: {}\n",
            card.display_name, *note);
    }
    if (chosen) {
        return fmt::format(
            "[gpu] drawing scenes on {} ({}, {}), chosen in Settings › Graphics cards\n",
            card.display_name, card.kind, card.api);
    }
    return fmt::format("[gpu] drawing scenes on {} ({}, {}), Automatic: {}\n", card.display_name,
                       card.kind, card.api, automatic_reason);
}

std::string missing_card_note(const gpu::AdapterId& choice, std::span<const std::string> listed) {
    return fmt::format(
        "{} isn't here (the cards here: {})", choice_display_name(choice),
        listed.empty() ? std::string("none") : fmt::format("{}", fmt::join(listed, ", ")));
}

std::string closed_card_note(std::string_view adapter_name, std::string_view error) {
    return fmt::format("{} is here but its device wouldn't open ({})", adapter_name, error);
}

std::string choice_notice_key(const gpu::AdapterId& choice) {
    return "draw:" + gpu::card_key(choice);
}

std::string choice_notice(std::string_view note, std::string_view drawing_card) {
    return fmt::format(
        "The graphics card chosen to draw scenes on can't be used ({}), so Studio draws on {} for "
        "now. Your choice is kept and used again once that card is back (the next time Studio "
        "starts).",
        note, drawing_card);
}

}  // namespace tandra::render

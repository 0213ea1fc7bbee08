#include "render/generated/chat_overlay/adapters/adapter_descriptions.h"

namespace tandra::chat_overlay {

AdapterKind adapter_kind(const gpu::AdapterInfo& info) {
    // A renderer that draws on the processor is software whatever type its back end reports
    // (the OpenGL ES back end gives llvmpipe the unknown type).
    if (info.type == gpu::AdapterType::Cpu || gpu::kind_word(info) == "software") {
        return AdapterKind::cpu;
    }
    switch (info.type) {
        case gpu::AdapterType::DiscreteGpu:
            return AdapterKind::discrete_gpu;
        case gpu::AdapterType::IntegratedGpu:
            return AdapterKind::integrated_gpu;
        default:
            return AdapterKind::other;
    }
}

AdapterBackend adapter_backend(gpu::Backend backend) {
    switch (backend) {
        case gpu::Backend::Vulkan:
            return AdapterBackend::vulkan;
        case gpu::Backend::Metal:
            return AdapterBackend::metal;
        case gpu::Backend::D3D12:
            return AdapterBackend::direct3d12;
        case gpu::Backend::OpenGl:
        case gpu::Backend::OpenGlEs:
            return AdapterBackend::opengl;
        default:
            return AdapterBackend::other;
    }
}

AdapterDescription describe_adapter(const gpu::AdapterInfo& info,
                                    const gpu::ListedAdapter& listed) {
    AdapterDescription d;
    d.name = listed.id.name;
    d.vendor_id = info.vendor_id;
    d.device_id = info.device_id;
    d.device_type = std::string(device_type_word(adapter_kind(info)));
    d.backend = std::string(backend_word(adapter_backend(info.backend)));
    d.driver = driver_text(info.description, {});
    d.pci = listed.id.pci;
    d.luid = listed.id.luid;
    d.paravirtualized = listed.paravirtualized;
    d.indirect_display = listed.indirect_display;
    return d;
}

std::vector<AdapterDescription> enumerate_adapters(gpu::Instance& instance,
                                                   const gpu::PciDeviceSource& pci) {
    std::vector<AdapterDescription> out;
    for (const gpu::ListedCard& card : gpu::list_cards(instance, pci).cards) {
        out.push_back(describe_adapter(card.info, card.listed));
    }
    return out;
}

}  // namespace tandra::chat_overlay

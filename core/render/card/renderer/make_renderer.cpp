#include "render/card/renderer/make_renderer.h"

#include <atomic>
#include <cstdio>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "gpu/card_listing.h"
#include "gpu/cards/card_match.h"
#include "gpu/cards/gpu_choice.h"
#include "gpu/cards/notices.h"
#include "gpu/library.h"
#include "gpu/render_check.h"
#include "gpu/surface/window_environment.h"
#include "media/decode_card/decode_card.h"
#include "render/card/effect_shaders/effects_pipeline.h"
#include "render/card/yuv/yuv_in_program.h"

namespace tandra::render {

namespace {

std::atomic<uint64_t> renderer_numbers{0};

std::unexpected<RenderError> render_failure(RenderError::Kind kind, std::string text) {
    return std::unexpected(RenderError{kind, std::move(text)});
}

Result<std::shared_ptr<gpu::Instance>> instance_for(const RendererSetup& setup) {
    if (setup.instance) {
        return setup.instance;
    }
    // With a display the renderer's device can also make window surfaces; without one it stays
    // surfaceless.
    gpu::prepare_window_environment();
    const gpu::Library* library = TRY(gpu::gpu_library());
    return gpu::Instance::create(*library);
}

std::string short_description(const gpu::ListedCard& card) {
    return fmt::format("{} ({})", card.description.display_name, backend_word(card.info.backend));
}

}  // namespace

Result<GpuRenderer, RenderError> make_renderer(const RendererSetup& setup) {
    auto print = setup.print ? setup.print : [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    };
    auto request_device = setup.request_device
                              ? setup.request_device
                              : [](gpu::Adapter& adapter, const gpu::DeviceOptions& options) {
                                    return adapter.request_device(options);
                                };
    auto instance = instance_for(setup);
    if (!instance) {
        return render_failure(RenderError::Kind::NoAdapter, instance.error().message);
    }
    std::shared_ptr<const gpu::PciDeviceSource> pci =
        setup.pci ? setup.pci : std::make_shared<gpu::SysfsPciDevices>();

    // Choosing the card.
    const std::optional<gpu::AdapterId> saved =
        setup.saved_choice ? setup.saved_choice() : gpu::gpu_choice().draw;
    std::optional<std::string> note;
    std::optional<gpu::ListedCard> card;
    bool from_choice = false;
    if (saved) {
        gpu::CardListing listing = gpu::list_cards(**instance, *pci);
        std::vector<gpu::AdapterId> identities;
        std::vector<std::string> names;
        for (const gpu::ListedCard& listed : listing.cards) {
            identities.push_back(listed.listed.id);
            names.push_back(listed.description.display_name);
        }
        gpu::CardMatch match = gpu::find_chosen_card(*saved, identities);
        if (match.kind == gpu::CardMatch::Kind::NotFound) {
            note = missing_card_note(*saved, names);
        } else {
            if (saved->pci && match.kind != gpu::CardMatch::Kind::ByPciSlot) {
                print(fmt::format("[gpu] the chosen card {} was found {} ({})\n", saved->name,
                                  match.kind == gpu::CardMatch::Kind::ByLuid
                                      ? "by its LUID"
                                      : "by its name, in another slot",
                                  names[match.index]));
            }
            card = std::move(listing.cards[match.index]);
            from_choice = true;
        }
    }
    auto automatic = [&]() -> Result<gpu::ListedCard, RenderError> {
        auto found = gpu::automatic_card(**instance, *pci);
        if (!found) {
            return render_failure(RenderError::Kind::NoAdapter, found.error().message);
        }
        return std::move(*found);
    };
    if (!card) {
        card = TRY(automatic());
    }

    // Opening the device. The health record is made first: the device's callbacks feed it.
    auto health = std::make_shared<GpuHealth>(print);
    gpu::DeviceOptions options;
    options.label = "tandra-render";
    options.adapter_limits = false;
    options.adapter_texture_2d = true;
    options.on_error = [health](const gpu::GpuError& error) { health->note_gpu_error(error); };
    DeviceLetGo letting_go;
    options.on_lost = [health, going = letting_go.flag()](const gpu::DeviceLoss& loss) {
        if (!*going) {
            health->note_device_lost(loss);
        }
    };
    auto device = request_device(card->adapter, options);
    if (!device && from_choice) {
        note = closed_card_note(card->description.display_name, device.error().message);
        from_choice = false;
        card = TRY(automatic());
        device = request_device(card->adapter, options);
    }
    if (!device) {
        return render_failure(RenderError::Kind::Device, device.error().message);
    }
    if (auto checked = gpu::self_test(*device); !checked) {
        return render_failure(RenderError::Kind::Device, checked.error().message);
    }

    // Reporting the choice.
    DrawingCard drawing{card->description.display_name,
                        std::string(kind_word_of(card->description.kind)),
                        std::string(api_name(card->info.backend))};
    print(drawing_line(drawing, saved.has_value(), note));
    if (note) {
        gpu::notice_once(choice_notice_key(*saved), choice_notice(*note, drawing.display_name));
    }

    // Building the renderer, in the order its pipelines are made.
    register_decode_card(card->listed.id);
    if (!from_choice) {
        // The encoder set-up names the card Automatic drew on in its log line.
        gpu::record_automatic_card(card->listed.id);
    }
    TransportOffer transport = make_transport_offer();
    std::optional<YuvUpload> yuv;
    BuiltinSteps steps;
    steps.after_input_overlay = [&](gpu::Device& on) -> Result<void> {
        std::string text(yuv_in_wgsl());
        yuv = TRY(make_yuv_upload(
            on, setup.module_text ? setup.module_text("yuv in", std::move(text)) : text));
        return {};
    };
    steps.effects = [](gpu::Device& on, WGPUPipelineLayout layout, std::string_view wgsl,
                       std::string_view label) {
        return make_effects_pipeline(on, layout, wgsl, label);
    };
    steps.module_text = setup.module_text;
    auto pipelines = make_builtin_pipelines(*device, steps);
    if (!pipelines) {
        return render_failure(RenderError::Kind::Program, pipelines.error().message);
    }
    auto pictures = std::make_unique<StillPictures>(device->limits().maxTextureDimension2D,
                                                    setup.picture_budget, print);
    std::string description = short_description(*card);
    return GpuRenderer{std::move(card->adapter), std::move(description), std::move(drawing),
                       std::move(health),        std::move(*device),     std::move(letting_go),
                       std::move(transport),     std::move(*pipelines),  std::move(*yuv),
                       std::move(pictures),      ++renderer_numbers};
}

}  // namespace tandra::render

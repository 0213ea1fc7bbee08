#include "render/card/presentation/window_road.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "gpu/shader.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"

namespace tandra::render {

namespace {

constexpr std::string_view window_program = R"(
struct Place {
    offset: vec2<f32>,
    size: vec2<f32>,
};

@group(0) @binding(0) var picture: texture_2d<f32>;
@group(0) @binding(1) var linear: sampler;
@group(1) @binding(0) var<uniform> place: Place;

@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4<f32> {
    let p = vec2<f32>(f32((i << 1u) & 2u), f32(i & 2u));
    return vec4<f32>(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
}

@fragment fn fs(@builtin(position) at: vec4<f32>) -> @location(0) vec4<f32> {
    let uv = (at.xy - place.offset) / max(place.size, vec2<f32>(1.0));
    let c = textureSampleLevel(picture, linear, uv, 0.0);
    let inside = all(uv >= vec2<f32>(0.0)) && all(uv < vec2<f32>(1.0));
    return select(vec4<f32>(0.0, 0.0, 0.0, 1.0), vec4<f32>(c.b, c.g, c.r, 1.0), inside);
}
)";

// Offset then size, in pixels of the surface.
struct WindowPlace {
    float offset[2];
    float size[2];
};
static_assert(sizeof(WindowPlace) == 16);

struct WindowProgram {
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPUBindGroupLayout> texture_layout;
    gpu::Owned<WGPUBindGroupLayout> place_layout;
    gpu::Owned<WGPUPipelineLayout> layout;
    gpu::Owned<WGPURenderPipeline> pipeline;
    gpu::Owned<WGPUSampler> sampler;
    gpu::Owned<WGPUBuffer> place;
    gpu::Owned<WGPUBindGroup> place_group;
};

Result<WindowProgram> make_window_program(gpu::Device& device) {
    WindowProgram program;
    gpu::ShaderModule module = TRY(gpu::compile_wgsl(device, "window present", window_program));
    program.module = std::move(module.module);
    program.texture_layout = TRY(create_texture_group_layout(device));
    program.place_layout = TRY(create_uniform_group_layout(device));
    const WGPUBindGroupLayout groups[] = {program.texture_layout.get(), program.place_layout.get()};
    program.layout = TRY(create_pipeline_layout(device, "window present", groups));
    program.pipeline = TRY(create_full_screen_pipeline(
        device, FullScreenPipeline{.label = "window present",
                                   .module = program.module.get(),
                                   .fragment_entry = "fs",
                                   .layout = program.layout.get(),
                                   .format = WGPUTextureFormat_RGBA8Unorm,
                                   .blend = std::nullopt}));
    program.sampler = TRY(create_linear_sampler(device, "window present"));
    program.place = TRY(gpu::create_buffer(device, "window place", sizeof(WindowPlace),
                                           WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
    program.place_group =
        TRY(create_buffer_group(device, program.place_layout.get(), program.place.get()));
    return program;
}

class XlibSurfaceWindow final : public SurfaceWindow {
  public:
    XlibSurfaceWindow(gpu::Device& device, gpu::WindowSurface surface, WindowProgram program,
                      uint32_t width, uint32_t height)
        : device_(device),
          surface_(std::move(surface)),
          program_(std::move(program)),
          wanted_width_(std::max(width, 1u)),
          wanted_height_(std::max(height, 1u)) {}

    ~XlibSurfaceWindow() override { surface_.unconfigure(); }

    std::optional<std::string> device_lost() const override {
        if (std::optional<gpu::DeviceLoss> loss = device_.loss()) {
            return loss->message;
        }
        return std::nullopt;
    }

    bool needs_configure() const override {
        return !surface_.configured() || surface_.settings().width != wanted_width_ ||
               surface_.settings().height != wanted_height_;
    }

    std::expected<void, std::string> configure() override {
        gpu::SurfaceSettings settings;
        settings.width = wanted_width_;
        settings.height = wanted_height_;
        if (auto configured = surface_.configure(device_, settings); !configured) {
            return std::unexpected(configured.error().message);
        }
        return {};
    }

    void post_note(const std::string& note) override {
        std::lock_guard lock(notes_lock_);
        last_note_ = note;
    }

    void present_frame(const RingTexture& texture, const SurfaceView& view) override {
        if (!texture || !*texture) {
            return;
        }
        const gpu::Procs& procs = device_.procs();
        const uint32_t picture_width = procs.TextureGetWidth(texture->get());
        const uint32_t picture_height = procs.TextureGetHeight(texture->get());
        WindowPlace place{};
        if (view.placed) {
            wanted_width_ = std::max(view.surface_width, 1u);
            wanted_height_ = std::max(view.surface_height, 1u);
            place = WindowPlace{
                {static_cast<float>(view.left), static_cast<float>(view.top)},
                {static_cast<float>(view.picture_width), static_cast<float>(view.picture_height)}};
        } else {
            // Composed at the window's size: the picture is the surface.
            wanted_width_ = std::max(picture_width, 1u);
            wanted_height_ = std::max(picture_height, 1u);
            place = WindowPlace{
                {0, 0}, {static_cast<float>(wanted_width_), static_cast<float>(wanted_height_)}};
        }
        if (device_lost() || (needs_configure() && !configure())) {
            return;  // the clock's next look at the surface's notes tells why
        }
        gpu::SurfaceFrame frame = surface_.current_texture();
        if (frame.status == gpu::SurfaceFrameStatus::Outdated ||
            frame.status == gpu::SurfaceFrameStatus::Lost) {
            // The window changed under the surface: configure again and try once more.
            if (!configure()) {
                return;
            }
            frame = surface_.current_texture();
        }
        if (!frame.texture) {
            return;  // a timed-out frame is skipped; the next one comes with the next tick
        }
        auto drawn = draw(texture, frame.texture.get(), place);
        if (drawn) {
            surface_.present();
        }
    }

  private:
    Result<void> draw(const RingTexture& texture, WGPUTexture target, const WindowPlace& place) {
        const gpu::Procs& procs = device_.procs();
        procs.QueueWriteBuffer(device_.queue(), program_.place.get(), 0, &place, sizeof(place));
        gpu::Owned<WGPUTextureView> source(procs.TextureCreateView(texture->get(), nullptr),
                                           procs.TextureViewRelease);
        gpu::Owned<WGPUTextureView> view(procs.TextureCreateView(target, nullptr),
                                         procs.TextureViewRelease);
        auto group = TRY(create_texture_group(device_, program_.texture_layout.get(), source.get(),
                                              program_.sampler.get()));
        gpu::Owned<WGPUCommandEncoder> encoder(
            procs.DeviceCreateCommandEncoder(device_.raw(), nullptr), procs.CommandEncoderRelease);
        const WGPUBindGroup groups[] = {group.get(), program_.place_group.get()};
        TRY(encode_full_screen_pass(device_, encoder.get(), program_.pipeline.get(), groups,
                                    view.get(), WGPUColor{0, 0, 0, 1}, "window present"));
        gpu::Owned<WGPUCommandBuffer> commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                                               procs.CommandBufferRelease);
        const WGPUCommandBuffer batch[] = {commands.get()};
        procs.QueueSubmit(device_.queue(), 1, batch);
        return {};
    }

    gpu::Device& device_;
    gpu::WindowSurface surface_;
    WindowProgram program_;
    uint32_t wanted_width_;
    uint32_t wanted_height_;
    // The note the clock raised for this surface (a lost device), for the window's error text.
    std::mutex notes_lock_;
    std::string last_note_;
};

bool offers_rgba8(const gpu::SurfaceOffer& offer) {
    return std::find(offer.formats.begin(), offer.formats.end(), WGPUTextureFormat_RGBA8Unorm) !=
           offer.formats.end();
}

}  // namespace

std::expected<std::unique_ptr<SurfaceWindow>, std::string> open_window_surface(
    const WindowRoadGpu& gpu, const PreviewWindowTarget& target) {
    if (target.platform != PreviewWindowTarget::Platform::X11) {
        return std::unexpected(std::string(window_surface_missing));
    }
    if (auto checked = gpu.device.check_thread("opening a window's surface"); !checked) {
        return std::unexpected(checked.error().message);
    }
    auto surface = gpu::WindowSurface::create(*gpu.adapter.instance(),
                                              gpu::XlibWindow{target.display, target.window});
    if (!surface) {
        return std::unexpected(surface.error().message);
    }
    auto offer = surface->offer(gpu.adapter.raw());
    if (!offer || !offers_rgba8(*offer)) {
        return std::unexpected(std::string(window_surface_missing));
    }
    auto program = make_window_program(gpu.device);
    if (!program) {
        return std::unexpected(program.error().message);
    }
    auto window = std::make_unique<XlibSurfaceWindow>(
        gpu.device, std::move(*surface), std::move(*program), target.width, target.height);
    if (auto configured = window->configure(); !configured) {
        return std::unexpected(configured.error());
    }
    return window;
}

}  // namespace tandra::render

#include "render/card/presenters/present_pass.h"

#include <span>
#include <string>

#include "gpu/binding_procs.h"
#include "gpu/shader.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/shaders/full_screen_pass.h"

namespace tandra::present {

namespace {

// Pixels are packed 0xAARRGGBB as the front end's raster engine holds them, so that copies,
// the bilinear fetch and the edge blend give the very bytes it would.
constexpr std::string_view present_program = R"(
struct U {
    size: vec2<u32>,
    mode: u32,
    overlay: u32,
    rect: vec4<i32>,
    covers: vec4<f32>,
    at: vec2<i32>,
    src: vec2<u32>,
    spans: vec4<i32>,
    fx: vec4<i32>,
    fdx: i32,
    underlay: u32,
    p1: i32,
    p2: i32,
};

@group(0) @binding(0) var frame: texture_2d<f32>;
@group(0) @binding(1) var over: texture_2d<f32>;
@group(0) @binding(2) var<uniform> u: U;
ROW_TABLE
@group(0) @binding(4) var under: texture_2d<f32>;

@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4<f32> {
    let p = vec2<f32>(f32((i * 2u) & 2u), f32(i & 2u));
    return vec4<f32>(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
}

fn byte(v: f32) -> u32 {
    return u32(round(clamp(v, 0.0, 1.0) * 255.0));
}

// The frame holds B, G, R, 255 in an rgba8unorm texture.
fn texel(x: i32, y: i32) -> u32 {
    let cx = clamp(x, 0, i32(u.src.x) - 1);
    let cy = clamp(y, 0, i32(u.src.y) - 1);
    let t = textureLoad(frame, vec2<i32>(cx, cy), 0);
    return 0xFF000000u | (byte(t.b) << 16u) | (byte(t.g) << 8u) | byte(t.r);
}

fn under_at(p: vec2<i32>) -> u32 {
    if (u.underlay == 0u) {
        return 0xFF000000u;
    }
    let t = textureLoad(under, p, 0);
    return (byte(t.a) << 24u) | (byte(t.r) << 16u) | (byte(t.g) << 8u) | byte(t.b);
}

fn column(t: u32, b: u32, disty: u32, idisty: u32) -> vec2<u32> {
    let rb = (((t & 0xFF00FFu) * idisty + (b & 0xFF00FFu) * disty) >> 8u) & 0xFF00FFu;
    let ag = ((((t >> 8u) & 0xFF00FFu) * idisty + ((b >> 8u) & 0xFF00FFu) * disty) >> 8u) & 0xFF00FFu;
    return vec2<u32>(rb, ag);
}

fn bilinear(fxv: i32, fyv: i32) -> u32 {
    let last_y = i32(u.src.y) - 1;
    var y1 = fyv >> 16u;
    var y2 = y1 + 1;
    if (y1 < 0) {
        y1 = 0;
        y2 = 0;
    } else if (y1 >= last_y) {
        y1 = last_y;
        y2 = last_y;
    }
    let disty = u32((fyv & 0xFFFF) >> 8u);
    let idisty = 256u - disty;
    let last_x = i32(u.src.x) - 1;
    let x1 = clamp(fxv >> 16u, 0, last_x);
    let x2 = clamp((fxv >> 16u) + 1, 0, last_x);
    let distx = u32((fxv & 0xFFFF) >> 8u);
    let idistx = 256u - distx;
    let c1 = column(texel(x1, y1), texel(x1, y2), disty, idisty);
    let c2 = column(texel(x2, y1), texel(x2, y2), disty, idisty);
    let rb = (c1.x * idistx + c2.x * distx) & 0xFF00FF00u;
    let ag = (c1.y * idistx + c2.y * distx) & 0xFF00FF00u;
    return (rb >> 8u) | ag;
}

fn interpolate255(x: u32, a: u32, y: u32, b: u32) -> u32 {
    var t = (x & 0xFF00FFu) * a + (y & 0xFF00FFu) * b;
    t = (t + ((t >> 8u) & 0xFF00FFu) + 0x800080u) >> 8u;
    t = t & 0xFF00FFu;
    var v = ((x >> 8u) & 0xFF00FFu) * a + ((y >> 8u) & 0xFF00FFu) * b;
    v = v + ((v >> 8u) & 0xFF00FFu) + 0x800080u;
    v = v & 0xFF00FF00u;
    return v | t;
}

@fragment fn fs(@builtin(position) at: vec4<f32>) -> @location(0) vec4<f32> {
    let p = vec2<i32>(floor(at.xy));
    var c = vec3<f32>(0.0);
    let q = p - u.rect.xy;
    if (u.mode != 0u && q.x >= 0 && q.y >= 0 && q.x < u.rect.z && q.y < u.rect.w) {
        var px = 0u;
        var coverage = 255u;
        if (u.mode == 3u) {
            var start = u.spans.z;
            var f = u.fx.z;
            if (p.x < u.spans.y) {
                start = u.spans.x;
                f = u.fx.x;
            } else if (p.x < u.spans.z) {
                start = u.spans.y;
                f = u.fx.y;
            }
            px = bilinear(f + u.fdx * (p.x - start), row_at(q.y));
        } else {
            let s = p - u.at;
            px = texel(s.x, s.y);
        }
        if (u.mode >= 2u) {
            let qf = vec2<f32>(q);
            let ox = max(0.0, min(qf.x + 1.0, u.covers.z) - max(qf.x, u.covers.x));
            let oy = max(0.0, min(qf.y + 1.0, u.covers.w) - max(qf.y, u.covers.y));
            coverage = u32(clamp(i32(ox * oy * 255.0), 0, 255));
        }
        if (coverage < 255u) {
            px = interpolate255(px, coverage, under_at(p), 255u - coverage);
        }
        c = vec3<f32>(f32((px >> 16u) & 0xFFu), f32((px >> 8u) & 0xFFu), f32(px & 0xFFu)) / 255.0;
    }
    if (u.overlay == 1u) {
        let o = textureLoad(over, p, 0);
        c = o.rgb + c * (1.0 - o.a);
    }
    return vec4<f32>(c, 1.0);
}
)";

constexpr std::string_view storage_rows = R"(
@group(0) @binding(3) var<storage, read> fy: array<i32>;
fn row_at(i: i32) -> i32 {
    return fy[i];
}
)";

// Each entry's four little-endian bytes in one rgba8unorm texel, 1024 entries a texel row.
constexpr std::string_view texture_rows = R"(
@group(0) @binding(3) var fy: texture_2d<f32>;
fn row_at(i: i32) -> i32 {
    let t = textureLoad(fy, vec2<i32>(i % 1024, i / 1024), 0);
    return bitcast<i32>(byte(t.r) | (byte(t.g) << 8u) | (byte(t.b) << 16u) | (byte(t.a) << 24u));
}
)";

std::string present_program_for(RowTable rows) {
    std::string program(present_program);
    const size_t at = program.find("ROW_TABLE");
    program.replace(at, std::string_view("ROW_TABLE").size(),
                    rows == RowTable::Storage ? storage_rows : texture_rows);
    return program;
}

using gpu::Owned;

Result<Owned<WGPUBindGroupLayout>> make_group_layout(gpu::Device& device, RowTable rows) {
    const gpu::BindingProcs& procs = *TRY(gpu::binding_procs());
    WGPUBindGroupLayoutEntry entries[5]{};
    for (uint32_t i = 0; i < 5; ++i) {
        entries[i].binding = i;
        entries[i].visibility = WGPUShaderStage_Fragment;
    }
    for (uint32_t i : {0u, 1u, 3u, 4u}) {
        if (i == 3 && rows == RowTable::Storage) {
            entries[i].buffer.type = WGPUBufferBindingType_ReadOnlyStorage;
            continue;
        }
        entries[i].texture.sampleType = WGPUTextureSampleType_Float;
        entries[i].texture.viewDimension = WGPUTextureViewDimension_2D;
    }
    entries[2].buffer.type = WGPUBufferBindingType_Uniform;
    WGPUBindGroupLayoutDescriptor descriptor{};
    descriptor.label = gpu::view_of("present");
    descriptor.entryCount = 5;
    descriptor.entries = entries;
    return device.scoped("bind group layout present", [&] {
        return Owned(procs.DeviceCreateBindGroupLayout(device.raw(), &descriptor),
                     procs.BindGroupLayoutRelease);
    });
}

Result<Owned<WGPUPipelineLayout>> make_pipeline_layout(gpu::Device& device,
                                                       WGPUBindGroupLayout group) {
    const gpu::BindingProcs& procs = *TRY(gpu::binding_procs());
    WGPUPipelineLayoutDescriptor descriptor{};
    descriptor.label = gpu::view_of("present");
    descriptor.bindGroupLayoutCount = 1;
    descriptor.bindGroupLayouts = &group;
    return device.scoped("pipeline layout present", [&] {
        return Owned(procs.DeviceCreatePipelineLayout(device.raw(), &descriptor),
                     procs.PipelineLayoutRelease);
    });
}

Owned<WGPUTextureView> view_of_texture(gpu::Device& device, WGPUTexture texture) {
    const gpu::Procs& procs = device.procs();
    return Owned<WGPUTextureView>(procs.TextureCreateView(texture, nullptr),
                                  procs.TextureViewRelease);
}

Result<void> make_rows_table(gpu::Device& device, PresentPipeline& pipeline, uint64_t bytes) {
    if (pipeline.row_table == RowTable::Storage) {
        pipeline.rows = TRY(gpu::create_buffer(device, "present rows", bytes,
                                               WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst));
    } else {
        const uint64_t entries = bytes / 4;
        const uint64_t texel_rows = std::max<uint64_t>(
            1, (entries + present_rows_per_texel_row - 1) / present_rows_per_texel_row);
        pipeline.rows_texture =
            TRY(gpu::create_texture(device, "present rows", present_rows_per_texel_row,
                                    static_cast<uint32_t>(texel_rows), WGPUTextureFormat_RGBA8Unorm,
                                    WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding));
    }
    pipeline.rows_size = bytes;
    return {};
}

Result<void> write_rows(gpu::Device& device, PresentPipeline& pipeline,
                        const std::vector<int32_t>& rows) {
    if (pipeline.row_table == RowTable::Storage) {
        device.procs().QueueWriteBuffer(device.queue(), pipeline.rows.get(), 0, rows.data(),
                                        rows.size() * sizeof(int32_t));
        return {};
    }
    const uint32_t texel_rows = device.procs().TextureGetHeight(pipeline.rows_texture.get());
    std::vector<uint8_t> bytes(size_t{present_rows_per_texel_row} * texel_rows * 4, 0);
    for (size_t i = 0; i < rows.size() && i * 4 < bytes.size(); ++i) {
        const uint32_t value = static_cast<uint32_t>(rows[i]);
        for (size_t b = 0; b < 4; ++b) {
            bytes[i * 4 + b] = static_cast<uint8_t>(value >> (8 * b));
        }
    }
    return gpu::write_texture(device, pipeline.rows_texture.get(), bytes,
                              present_rows_per_texel_row * 4);
}

}  // namespace

RowTable row_table_for(uint32_t fragment_storage_buffers) {
    return fragment_storage_buffers > 0 ? RowTable::Storage : RowTable::Texture;
}

Result<PresentPipeline> make_present_pipeline(gpu::Device& device, uint32_t format, RowTable rows) {
    PresentPipeline made;
    made.row_table = rows;
    gpu::ShaderModule module = TRY(gpu::compile_wgsl(device, "present", present_program_for(rows)));
    made.module = std::move(module.module);
    made.group_layout = TRY(make_group_layout(device, rows));
    made.layout = TRY(make_pipeline_layout(device, made.group_layout.get()));
    made.pipeline = TRY(render::create_full_screen_pipeline(
        device, render::FullScreenPipeline{.label = "present",
                                           .module = made.module.get(),
                                           .fragment_entry = "fs",
                                           .layout = made.layout.get(),
                                           .format = format,
                                           .blend = std::nullopt}));
    made.uniforms = TRY(gpu::create_buffer(device, "present", sizeof(PresentUniforms),
                                           WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
    TRY(make_rows_table(device, made, present_rows_first_size));
    made.blank_frame =
        TRY(gpu::create_texture(device, "present blank", 1, 1, WGPUTextureFormat_RGBA8Unorm,
                                WGPUTextureUsage_TextureBinding));
    made.blank_picture =
        TRY(gpu::create_texture(device, "present blank", 1, 1, WGPUTextureFormat_BGRA8Unorm,
                                WGPUTextureUsage_TextureBinding));
    return made;
}

Result<void> upload_picture_texture(gpu::Device& device, PresentPipeline& pipeline,
                                    PictureSlot slot, const PresentPicture* picture) {
    Owned<WGPUTexture>& texture =
        slot == PictureSlot::Overlay ? pipeline.overlay : pipeline.underlay;
    if (!picture) {
        texture = {};
        return {};
    }
    const uint32_t width = std::max(picture->width, 1u);
    const uint32_t height = std::max(picture->height, 1u);
    const gpu::Procs& procs = device.procs();
    if (!texture || procs.TextureGetWidth(texture.get()) != width ||
        procs.TextureGetHeight(texture.get()) != height) {
        texture = TRY(gpu::create_texture(
            device, "preview overlay", width, height, WGPUTextureFormat_BGRA8Unorm,
            WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding));
    }
    const uint64_t needed = uint64_t{picture->width} * picture->height * 4;
    if (picture->width == 0 || picture->height == 0 || picture->bytes.size() < needed) {
        return {};
    }
    return gpu::write_texture(device, texture.get(),
                              std::span<const uint8_t>(picture->bytes.data(), needed),
                              picture->width * 4);
}

Result<void> record_present_pass(gpu::Device& device, PresentPipeline& pipeline,
                                 WGPUCommandEncoder encoder, WGPUTextureView target,
                                 const PresentView& view,
                                 const std::optional<PresentFrame>& frame) {
    const gpu::Procs& procs = device.procs();
    const bool has_texture = frame && frame->texture && *frame->texture;
    std::optional<PresentLayout> layout;
    if (has_texture) {
        layout = layout_present(view, frame->width, frame->height);
    }
    const PresentUniforms u = present_uniforms(
        view, layout, has_texture ? frame->width : 0, has_texture ? frame->height : 0,
        static_cast<bool>(pipeline.overlay), static_cast<bool>(pipeline.underlay));
    procs.QueueWriteBuffer(device.queue(), pipeline.uniforms.get(), 0, &u, sizeof(u));
    const std::vector<int32_t> rows = present_rows(layout);
    const uint64_t capacity = present_rows_capacity(pipeline.rows_size, rows.size());
    if (capacity != pipeline.rows_size) {
        TRY(make_rows_table(device, pipeline, capacity));
    }
    TRY(write_rows(device, pipeline, rows));

    Owned<WGPUTextureView> frame_view =
        view_of_texture(device, layout ? frame->texture->get() : pipeline.blank_frame.get());
    Owned<WGPUTextureView> over_view = view_of_texture(
        device, pipeline.overlay ? pipeline.overlay.get() : pipeline.blank_picture.get());
    Owned<WGPUTextureView> rows_view;
    if (pipeline.row_table == RowTable::Texture) {
        rows_view = view_of_texture(device, pipeline.rows_texture.get());
    }
    Owned<WGPUTextureView> under_view = view_of_texture(
        device, pipeline.underlay ? pipeline.underlay.get() : pipeline.blank_picture.get());
    WGPUBindGroupEntry entries[5]{};
    for (uint32_t i = 0; i < 5; ++i) {
        entries[i].binding = i;
    }
    entries[0].textureView = frame_view.get();
    entries[1].textureView = over_view.get();
    entries[2].buffer = pipeline.uniforms.get();
    entries[2].size = sizeof(PresentUniforms);
    if (pipeline.row_table == RowTable::Storage) {
        entries[3].buffer = pipeline.rows.get();
        entries[3].size = pipeline.rows_size;
    } else {
        entries[3].textureView = rows_view.get();
    }
    entries[4].textureView = under_view.get();
    const gpu::BindingProcs& binding = *TRY(gpu::binding_procs());
    WGPUBindGroupDescriptor descriptor{};
    descriptor.label = gpu::view_of("present");
    descriptor.layout = pipeline.group_layout.get();
    descriptor.entryCount = 5;
    descriptor.entries = entries;
    Owned<WGPUBindGroup> group = TRY(device.scoped("bind group present", [&] {
        return Owned(binding.DeviceCreateBindGroup(device.raw(), &descriptor),
                     binding.BindGroupRelease);
    }));
    const WGPUBindGroup groups[] = {group.get()};
    return render::encode_full_screen_pass(device, encoder, pipeline.pipeline.get(), groups, target,
                                           WGPUColor{0, 0, 0, 1}, "present");
}

}  // namespace tandra::present

#include "render/passes/filter_chain/generated_pictures.h"

#include <array>

#include "base/fatal.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"

namespace tandra::render {

Result<GeneratedTexture> draw_generated_picture(gpu::Device& device, WGPUCommandEncoder encoder,
                                                const GeneratedKit& kit, const GeneratedKind& kind,
                                                std::span<const uint8_t> block, PictureSize size) {
    constexpr WGPUFlags usage = WGPUTextureUsage_RenderAttachment |
                                WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc;
    auto target = std::make_shared<GpuTexture>();
    target->spec = TextureSpec{std::string(kind.label),          size.width, size.height, 1, 1, 1,
                               WGPUTextureFormat_RGBA8UnormSrgb, usage};
    target->texture = TRY(gpu::create_texture(device, kind.label, size.width, size.height,
                                              WGPUTextureFormat_RGBA8UnormSrgb, usage));
    target->view = gpu::Owned(device.procs().TextureCreateView(target->texture.get(), nullptr),
                              device.procs().TextureViewRelease);
    // Uniform buffers are written in whole 4-byte words.
    const uint64_t padded = (block.size() + 3) / 4 * 4;
    auto buffer = TRY(gpu::create_buffer(device, kind.buffer_label, padded,
                                         WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
    std::vector<uint8_t> bytes(block.begin(), block.end());
    bytes.resize(padded, 0);
    TRY(gpu::write_buffer(device, buffer.get(), 0, bytes));
    auto params = TRY(create_buffer_group(device, kit.params, buffer.get()));
    const std::array<WGPUBindGroup, 1> groups{params.get()};
    TRY(encode_full_screen_pass(device, encoder, kind.pipeline, groups, target->view.get()));
    auto picture_group =
        TRY(create_texture_group(device, kit.tex, target->view.get(), kit.sampler));
    GeneratedTexture made;
    made.drawn.size = size;
    made.target = std::move(target);
    made.group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(picture_group));
    return made;
}

Result<ChainInput> make_generated_input(gpu::Device& device, WGPUCommandEncoder encoder,
                                        GeneratedTextures& textures, UuidSet& used,
                                        const Uuid& source, const GeneratedKit& kit,
                                        const GeneratedKind& kind, PictureSize size,
                                        std::span<const uint8_t> block,
                                        std::span<const uint8_t> still_block, bool shown) {
    const uint64_t current = parameter_block_hash(block);
    const uint64_t still = parameter_block_hash(still_block);
    auto found = textures.find(source);
    const std::optional<GeneratedEntry> kept =
        found == textures.end() ? std::nullopt : std::optional(found->second.drawn);
    if (generated_needs_redraw(kept, size, current, still, shown)) {
        GeneratedTexture made =
            TRY(draw_generated_picture(device, encoder, kit, kind, block, size));
        made.drawn.current_hash = current;
        made.drawn.still_hash = still;
        textures[source] = std::move(made);
    }
    used.insert(source);
    auto entry = textures.find(source);
    if (entry == textures.end())
        fatal("no entry found for key");
    ChainInput input;
    input.picture = InputPicture::generated;
    input.source = source;
    input.key =
        generated_key(kind.key_prefix, entry->second.drawn.size, entry->second.drawn.current_hash);
    input.width = entry->second.drawn.size.width;
    input.height = entry->second.drawn.size.height;
    input.alpha_mode = 1;
    return input;
}

}  // namespace tandra::render

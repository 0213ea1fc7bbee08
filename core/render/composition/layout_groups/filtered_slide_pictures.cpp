#include "render/composition/layout_groups/filtered_slide_pictures.h"

#include <memory>

#include "render/card/shaders/bindings.h"

namespace tandra::render {

FilteredSlidePictures bind_slide_pictures(gpu::Device& device, const PictureBinding& binding,
                                          const std::vector<SlideOutput>& outputs,
                                          const FilteredSlidePictures& bound,
                                          std::vector<std::string>& failures) {
    FilteredSlidePictures kept;
    for (const SlideOutput& output : outputs) {
        if (!output.picture) {
            continue;
        }
        if (const auto old = bound.find(output.slide);
            old != bound.end() && old->second.picture == output.picture) {
            kept.emplace(output.slide, old->second);
            continue;
        }
        auto group = create_texture_group(device, binding.layout, output.picture->view.get(),
                                          binding.sampler);
        if (!group) {
            failures.push_back(group.error().message);
            continue;
        }
        kept.emplace(output.slide,
                     FilteredLayerPicture{
                         std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(*group)),
                         output.width, output.height, output.picture, 1});
    }
    return kept;
}

}  // namespace tandra::render

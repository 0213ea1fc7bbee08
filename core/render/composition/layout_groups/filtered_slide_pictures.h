#pragma once
// The slides of filtered slideshows after their source's filters, as the filter phase of the
// tick left them, bound for drawing: a slideshow layer with filters draws each slide from here,
// by (source, picture file).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "gpu/device.h"
#include "render/card/textures/picture_texture.h"
#include "render/composition/layout_groups/filtered_layer_pictures.h"

namespace tandra::render {

using SlidePictureKey = std::pair<Uuid, std::string>;  // slideshow source, picture file
using FilteredSlidePictures = std::map<SlidePictureKey, FilteredLayerPicture>;

// One filtered slide as the filter chain gave it (premultiplied, as filter passes write).
struct SlideOutput {
    SlidePictureKey slide;
    GpuPicture picture;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Every slide with a picture, bound against the picture layout; a slide whose picture was bound
// before keeps its group. A group that cannot be made is said in `failures` and the slide left
// out (its layer then shows the plain picture).
FilteredSlidePictures bind_slide_pictures(gpu::Device& device, const PictureBinding& binding,
                                          const std::vector<SlideOutput>& outputs,
                                          const FilteredSlidePictures& bound,
                                          std::vector<std::string>& failures);

}  // namespace tandra::render

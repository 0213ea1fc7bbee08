#pragma once
// The program that draws one picture over the whole target, filtered: a picture resampled to
// another size (the preview's copy of the frame). Entry point "fs"; group 0 the picture and its
// sampler. The same texture coordinates and sampling as the transition program's cut, without
// its other mixes, which a card that runs every branch of a program (Mesa's llvmpipe) would
// otherwise shade at every pixel.

#include <string_view>

namespace tandra::render {

std::string_view scale_wgsl();

}  // namespace tandra::render

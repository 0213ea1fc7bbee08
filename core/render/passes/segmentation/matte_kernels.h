#pragma once
// The WGSL programs of the matte passes: one that fuses the network masks into the matte,
// gathers where the person is and moves the box (entries `fuse`, `stats`, `roi`), and one for
// the guided filter's coefficients (entries `coef_a`, `coef_b`). Both start with the parameter
// block and the sRGB encoding.

#include <string>

#include "render/passes/segmentation/matte_plan.h"

namespace tandra::render {

std::string matte_fuse_wgsl();
std::string matte_guided_wgsl();
std::string_view matte_pass_entry(MattePass pass);

}  // namespace tandra::render

#pragma once
// The WGSL program of the segmentation kernels: one entry point per `SegmentKernel`, named as
// the enumerator, each reading its parameters from one `SegmentKernelStep` record.

#include <string_view>

#include "render/passes/segmentation/segment_lowering.h"

namespace tandra::render {

std::string_view segment_kernels_wgsl();
std::string_view segment_kernel_entry(SegmentKernel kernel);

}  // namespace tandra::render

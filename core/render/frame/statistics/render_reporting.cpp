#include "render/frame/statistics/render_reporting.h"

namespace tandra::render {

// Out of line, so that the interfaces' type information is made once, here: the casts that find
// them work across every library that links this one.
RenderReporting::~RenderReporting() = default;
CountedRenderPart::~CountedRenderPart() = default;

}  // namespace tandra::render

#pragma once
// The inspector's web page hooks over a renderer: a page has failed while the renderer records a
// problem in place of its picture, and it is loaded again through the page actions' reload.
// `renderer` is asked at each call (the preview makes its renderer late, and may have none).

#include <functional>

struct TandraRenderer;

namespace tandra {

class InspectorPanel;

void installRendererPageHooks(InspectorPanel& panel, std::function<TandraRenderer*()> renderer);

}  // namespace tandra

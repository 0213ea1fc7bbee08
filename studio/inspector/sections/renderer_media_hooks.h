#pragma once
// The media controls' hooks bound to a renderer's players: the status of one source and its
// requests, through the core. `renderer` is asked at each call (the preview makes its renderer
// late, and may have none); without one the status is empty and a request says why.

#include <functional>

#include "inspector/sections/media_hooks.h"

struct TandraCore;
struct TandraRenderer;

namespace tandra {

MediaHooks rendererMediaHooks(std::function<TandraRenderer*()> renderer, TandraCore* core);

}  // namespace tandra

#pragma once
// The Interact window's handlers over the renderer that draws the pages: the page kept running,
// its input, picture and cursor, and its saved logins removed.

#include <functional>

#include "web/interact_window.h"

struct TandraRenderer;

namespace tandra::webinteract {

// The renderer is asked at each call; none answers as an unknown page does.
Handlers rendererHandlers(std::function<TandraRenderer*()> renderer);

}  // namespace tandra::webinteract

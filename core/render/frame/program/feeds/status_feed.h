#pragma once
// The feed of a live source that cannot show a picture: it shows nothing and says why (a media
// source without a file, a capture the desktop does not let the studio make).

#include <memory>
#include <string>

#include "render/frame/program/feeds/live_feeds.h"

namespace tandra::clock {

// A feed that shows nothing and says why.
std::unique_ptr<LiveFeed> status_feed(std::string text);

}  // namespace tandra::clock

#pragma once
// The live control's YouTube steps, carried out by the process's YouTube destination work.

#include "live/youtube_go_live.h"

namespace tandra {

live::YouTubeSteps live_youtube_steps();

}  // namespace tandra

#pragma once
// Where the performance lines of the session log take the studio's figures from: the program
// clock, card and GPU use of the main preview's renderer, the mixer's underruns and going live.

#include "diagnostics/perf_sampler.h"

namespace tandra {

class CoreClient;
class MainWindow;

// Each provider answers nothing once the window or its renderer is gone.
sessionlog::PerfProviders perfProviders(MainWindow& window, CoreClient& client);

}  // namespace tandra

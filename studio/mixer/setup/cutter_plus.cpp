// The two Cutter+ flags of the process.

#include "mixer/setup/cutter_plus.h"

#include <atomic>

namespace tandra {
namespace {

std::atomic<bool> accountFlag{false};
std::atomic<bool> forcedFlag{false};

}  // namespace

bool cutterPlus() {
    return accountFlag.load() || forcedFlag.load();
}

void setCutterPlus(bool on) {
    accountFlag.exchange(on);
}

void forceCutterPlus() {
    forcedFlag.exchange(true);
}

}  // namespace tandra

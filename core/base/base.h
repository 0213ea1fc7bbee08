#pragma once
// The core's general facilities: errors, Unicode text, channels, snapshots, threads, clocks and
// persistent containers. Other components include only this header.

#include "base/error.h"

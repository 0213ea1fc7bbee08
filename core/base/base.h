#pragma once
// The core's general facilities: errors, Unicode text, channels, snapshots, threads, clocks and
// persistent containers. Other components include only this header.

#include "base/error.h"
#include "base/channel.h"
#include "base/unicode.h"
#include "base/clock.h"
#include "base/thread.h"
#include "base/swap_cell.h"
#include "base/persistent_map.h"
#include "base/persistent_vector.h"
#include "base/uuid.h"
#include "base/saturate.h"
#include "base/hex.h"
#include "base/fatal.h"

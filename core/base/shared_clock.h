#pragma once
// A job's clock held by shared pointer, so tests can hand one in: the system's stands in when the
// job has none.

#include <memory>

#include "base/clock.h"

namespace tandra {

// `clock`, or the system's when it is none. The system's clock lives as long as the process, so
// that pointer does not own it.
std::shared_ptr<const Clock> clock_or_system(std::shared_ptr<const Clock> clock);

}  // namespace tandra

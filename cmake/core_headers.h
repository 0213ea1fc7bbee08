#pragma once
// The standard library's and fmt's headers that most of the core's files read: compiled once into
// the precompiled header every core library's compiles start from. Only headers from outside the
// tree belong here, so that a change to one of ours rebuilds only what reads it.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <expected>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

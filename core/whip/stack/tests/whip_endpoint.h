#pragma once
// The WHIP tests' independent peer (whip_endpoint.py beside this file, over Debian's aiortc) under
// the names these tests use; the program's run tests start the same peer from core/testing.

#include "testing/whip_endpoint.h"

namespace tandra::whip::test {

inline constexpr std::chrono::seconds long_bound = ::tandra::testing::whip_endpoint_bound;
using Folder = ::tandra::testing::WhipEndpointFolder;
using WhipEndpoint = ::tandra::testing::WhipEndpoint;

}  // namespace tandra::whip::test

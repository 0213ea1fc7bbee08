#pragma once
// The files the renderer must open to play a transition.

#include <string>
#include <vector>

#include "model/records/transitions/transition.h"

namespace tandra {

// A luma wipe's picture; a stinger's video and its separate matte video; a custom shader's
// file. Nothing for the other kinds or a built-in wipe pattern.
std::vector<std::string> transition_files(const Transition& transition);

}  // namespace tandra

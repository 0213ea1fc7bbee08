#pragma once
// The frame a live-source pass runs for, which decides whether it steers the media players.

#include <cstdint>

namespace tandra::render {

// Whose frame a live-source pass runs for. The program's own (what is on air) steers the media
// players: those out of its view are held, those shown again start over. A picture drawn apart
// (a thumbnail, a projector's scene, a screenshot) takes the pictures the players show and
// leaves them playing as the program has them.
enum class SourcePassOf : uint8_t { program, picture_apart };

}  // namespace tandra::render

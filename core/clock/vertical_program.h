#pragma once
// The vertical canvas and the scene on air on it, as the renderer is told of them.

#include "base/uuid.h"

namespace tandra::clock {

struct VerticalProgram {
    Uuid canvas;
    Uuid scene;
    friend bool operator==(const VerticalProgram&, const VerticalProgram&) = default;
};

}  // namespace tandra::clock

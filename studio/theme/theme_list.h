#pragma once
// The theme list lives with the rest of the engine.

#include "theme/engine/theme_list.h"

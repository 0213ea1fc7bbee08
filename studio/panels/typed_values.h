#pragma once
// Property values in the collection's typed form: the builders of the sources area.

#include "sources/typed_values.h"

#pragma once
// A frame rate as people read it: whole rates as integers, 24000/1001 with three decimals,
// other rates with two, trailing zeros and a trailing point dropped.

#include <QString>

namespace tandra {

QString formatFrameRate(double num, double den);

}  // namespace tandra

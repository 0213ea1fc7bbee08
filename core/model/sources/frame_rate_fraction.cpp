#include "model/sources/frame_rate_fraction.h"

#include <cstdint>

namespace tandra {

bool main_rate_is_multiple_of(Rational main, Rational canvas) {
    if (canvas.num == 0 || canvas.den == 0 || main.den == 0) {
        return false;
    }
    const uint64_t main_over = uint64_t{canvas.den} * main.num;
    const uint64_t canvas_over = uint64_t{canvas.num} * main.den;
    return main_over >= canvas_over && main_over % canvas_over == 0;
}

}  // namespace tandra

#include "model/automation/detector_samples.h"

namespace tandra {

SteadySamples steadiness_samples(std::string_view steadiness) {
    if (steadiness == "snappy") {
        return {2, 3};
    }
    if (steadiness == "steady") {
        return {5, 10};
    }
    return {3, 5};
}

}  // namespace tandra

#include "library/dynamic/model/json_reads.h"

#include <cmath>
#include <limits>

namespace tandra::dynlib {

QString textOf(const QJsonValue& value) {
    return value.isString() ? value.toString() : QString();
}

int wholeOf(const QJsonValue& value, int fallback) {
    if (!value.isDouble()) {
        return fallback;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) ||
        number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max())) {
        return fallback;
    }
    return int(number);
}

}  // namespace tandra::dynlib

#include "automation/model/step_indents.h"

#include <algorithm>

namespace tandra {

StepIndents stepIndents(const QStringList& rowKinds) {
    StepIndents result;
    int depth = 0;
    for (const QString& kind : rowKinds) {
        const bool marker = kind == QLatin1String("else") || kind == QLatin1String("else_if") ||
                            kind == QLatin1String("end_loop") || kind == QLatin1String("end_if");
        if (marker && depth == 0) {
            result.strayMarker = true;
        }
        result.margins.append((marker ? std::max(0, depth - 1) : depth) * stepIndentStep);
        if (kind == QLatin1String("if") || kind == QLatin1String("repeat") ||
            kind == QLatin1String("while")) {
            ++depth;
        } else if ((kind == QLatin1String("end_if") || kind == QLatin1String("end_loop")) &&
                   depth > 0) {
            --depth;
        }
    }
    return result;
}

}  // namespace tandra

#include "inspector/filters/ambient_status.h"

#include <QCoreApplication>

#include <cmath>

namespace tandra {

AmbientStatus ambientStatus(int answer, const QColor& colour, double progress) {
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("tandra::FiltersSection", text);
    };
    AmbientStatus status;
    status.swatchShown = answer >= 0 && colour.isValid() && progress > 0.01;
    const QString name = colour.name(QColor::HexRgb);
    if (answer == 1) {
        status.text = progress > 0.99 ? tr("Matching %1").arg(name.toUpper())
                                      : tr("Drifting to %1 (%2%)")
                                            .arg(name)
                                            .arg(static_cast<int>(std::round(progress * 100)));
    } else if (answer == 0) {
        status.text = status.swatchShown
                          ? tr("Easing back to its own picture")
                          : tr("Resting on its own picture: nothing it follows has a picture");
    } else {
        status.text = tr("Shown once it's drawn");
    }
    return status;
}

}  // namespace tandra

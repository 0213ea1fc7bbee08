#include "mixer/fader.h"

#include <QMouseEvent>
#include <QPalette>

#include "mixer/gain_law.h"
#include "theme/theme_manager.h"

namespace tandra {

Fader::Fader(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    setRange(0, kFaderTop);
    setSingleStep(10);
    setPageStep(50);
    // The mouse wheel moves a fader without giving it focus first.
    setProperty("tandraWheelGuard", false);
    applyThemeColour();
}

void Fader::applyThemeColour() {
    QPalette colours = palette();
    colours.setBrush(QPalette::All, QPalette::Highlight,
                     QBrush(ThemeManager::instance().color(QStringLiteral("color.accent.strong"))));
    setPalette(colours);
}

void Fader::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setValue(kFaderTop);
        event->accept();
        return;
    }
    QSlider::mouseDoubleClickEvent(event);
}

}  // namespace tandra

#include "chat/readable_color.h"

#include "theme/colour_contrast.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

double chatLuminance(const QColor& colour) {
    return colour::relativeLuminance(colour);
}

double chatContrast(const QColor& a, const QColor& b) {
    return colour::contrastRatio(a, b);
}

QColor readableColor(const QColor& colour, const QColor& background) {
    if (!colour.isValid()) {
        return ThemeManager::instance().color(QStringLiteral("color.accent.strong"));
    }
    const double target = chatLuminance(background) < 0.4 ? 1.0 : 0.0;
    QColor c = colour.toRgb();
    for (int step = 0; step < 10 && chatContrast(c, background) < 4.5; ++step) {
        c.setRgbF(float(c.redF() + (target - c.redF()) * 0.18),
                  float(c.greenF() + (target - c.greenF()) * 0.18),
                  float(c.blueF() + (target - c.blueF()) * 0.18), 1.0f);
    }
    return c;
}

}  // namespace tandra::chat

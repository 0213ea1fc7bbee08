#include "chat/rows/picture_strip.h"

namespace tandra::chat {

PictureStrip pictureStripKey(int base, const QStringList& items) {
    PictureStrip strip;
    const double height = base * 16.0 / 14.0;
    const double gap = base * 4.0 / 14.0;
    const double lastSpace = base * 2.0 / 14.0;
    strip.height = height;
    for (int i = 0; i < items.size(); ++i) {
        strip.width += items.at(i).startsWith(QLatin1String(":/")) ? base : height;
        strip.width += i + 1 < items.size() ? gap : lastSpace;
    }
    strip.key = QStringLiteral("strip:") + QString::asprintf("%g:%g:%g:%d", height, gap, lastSpace, base) +
                QLatin1Char('\n') + items.join(QLatin1Char('\n'));
    return strip;
}

StripLayout readStripKey(const QString& key) {
    StripLayout layout;
    if (!key.startsWith(QLatin1String("strip:"))) {
        return layout;
    }
    QStringList lines = key.mid(6).split(QLatin1Char('\n'));
    const QStringList header = lines.takeFirst().split(QLatin1Char(':'));
    if (header.size() != 4) {
        return layout;
    }
    layout.height = header.at(0).toDouble();
    layout.gap = header.at(1).toDouble();
    layout.lastSpace = header.at(2).toDouble();
    layout.resourceBox = header.at(3).toDouble();
    layout.items = lines;
    layout.valid = layout.height > 0;
    return layout;
}

}  // namespace tandra::chat

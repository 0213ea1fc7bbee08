#include "chat/rows/picture_strip.h"

namespace tandra::chat {

PictureStrip pictureStripKey(const QStringList& items, double height, double gap,
                             double lastSpace, double resourceBox) {
    PictureStrip strip;
    strip.height = height;
    for (int i = 0; i < items.size(); ++i) {
        strip.width += items.at(i).startsWith(QLatin1String(":/")) ? resourceBox : height;
        strip.width += i + 1 < items.size() ? gap : lastSpace;
    }
    strip.key = QStringLiteral("strip:%1 %2 %3 %4\n%5")
                    .arg(height)
                    .arg(gap)
                    .arg(lastSpace)
                    .arg(resourceBox)
                    .arg(items.join(QLatin1Char('\n')));
    return strip;
}

StripLayout readStripKey(const QString& key) {
    StripLayout layout;
    if (!key.startsWith(QLatin1String("strip:"))) {
        return layout;
    }
    QStringList lines = key.mid(6).split(QLatin1Char('\n'));
    const QStringList header = lines.takeFirst().split(QLatin1Char(' '));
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

#include "widgets/preview_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QSet>

#include "preview/geometry/display_fonts.h"
#include "preview/geometry/source_kinds.h"

namespace tandra {

QFont previewFont(const QString& family, int pixelSize) {
    static const QSet<QString> known = [] {
        const QStringList all = QFontDatabase::families();
        return QSet<QString>(all.begin(), all.end());
    }();
    QFont font = QApplication::font();
    if (const QString display = displayFontFamily(family); !display.isEmpty()) {
        font.setFamily(display);
    } else if (family == QLatin1String("Inter")) {
        font.setFamily(resolveFontFamily(family));
    } else if (known.contains(family)) {
        font.setFamily(family);
    }
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace tandra

#include "theme/plain_tooltip.h"

#include <QTextDocument>

namespace tandra {

QString plainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped())
                                     : text;
}

}  // namespace tandra

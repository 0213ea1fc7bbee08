#include "inspector/sections/text_variables.h"

#include <QCoreApplication>

#include "ffi/tandra_core.h"

namespace tandra::text_variables {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::TextSection", text);
}

}  // namespace

QString expand(const QString& text) {
    char* answer = core_text_expand(text.toUtf8().constData());
    const QString out = answer != nullptr ? QString::fromUtf8(answer) : QString();
    core_free_string(answer);
    return out;
}

QList<Item> dateItems() {
    return {{tr("Your region's"), QStringLiteral("{date}")},
            {tr("US"), QStringLiteral("{date:us}")},
            {tr("UK"), QStringLiteral("{date:uk}")},
            {tr("ISO"), QStringLiteral("{date:iso}")},
            {tr("Long"), QStringLiteral("{date:long}")},
            {tr("Short"), QStringLiteral("{date:short}")},
            {tr("Weekday"), QStringLiteral("{date:%A}")}};
}

QList<Item> timeItems() {
    return {{tr("Your region's"), QStringLiteral("{time}")},
            {tr("12-hour"), QStringLiteral("{time:12h}")},
            {tr("24-hour"), QStringLiteral("{time:24h}")}};
}

QList<Item> streamItems() {
    return {{tr("Game or category"), QStringLiteral("{category}")},
            {tr("Stream title"), QStringLiteral("{title}")},
            {tr("Tags"), QStringLiteral("{tags}")}};
}

QString itemText(const QString& label, const QString& preview) {
    if (preview.isEmpty()) {
        return label;
    }
    QString shown = preview;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return tr("%1  ·  %2").arg(label, shown);
}

}  // namespace tandra::text_variables

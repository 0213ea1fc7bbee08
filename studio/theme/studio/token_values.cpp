#include "theme/studio/token_values.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <limits>

#include "theme/engine/token_catalogue.h"

namespace tandra {

TokenReference parseReference(const QString& text) {
    static const QRegularExpression reference(
        QStringLiteral("^\\{([a-z0-9.\\-]+)\\}\\s*(?:@\\s*([\\d.]+)\\s*(%)?)?$"));
    const QRegularExpressionMatch match = reference.match(text.trimmed());
    TokenReference result;
    if (!match.hasMatch())
        return result;
    result.name = match.captured(1);
    const QString strength = match.captured(2);
    if (strength.isEmpty())
        return result;
    bool ok = false;
    double x = strength.toDouble(&ok);
    if (!ok)
        x = 0;
    if (match.captured(3).isEmpty())
        x *= 100;
    const double rounded = std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
    const bool fits = std::isfinite(rounded) && rounded <= std::numeric_limits<int>::max() &&
                      rounded >= std::numeric_limits<int>::min();
    const int percent = fits ? int(rounded) : 0;
    result.percent = percent > 100 ? 100 : (percent <= 0 ? 0 : percent);
    return result;
}

QString formatReference(const QString& name, int percent) {
    if (percent < 100)
        return QStringLiteral("{%1} @ %2%").arg(name).arg(percent);
    return QStringLiteral("{%1}").arg(name);
}

QString tokenProvenance(const QString& token, const ThemeDocument& document,
                        const ThemeLoadResult& loaded,
                        const std::function<QString(const QString& id)>& themeName) {
    const bool ownValue = document.tokens.contains(token);
    QString text;
    if (loaded.systemAccentApplied && loaded.accentGenerated.contains(token)) {
        text = QCoreApplication::translate("tandra::ThemeStudio", "Follows your system accent");
    } else if ((document.derived.contains(token) && ownValue) || loaded.accentGenerated.contains(token)) {
        text = QCoreApplication::translate("tandra::ThemeStudio", "Follows the accent");
    } else if (ownValue) {
        text = QCoreApplication::translate("tandra::ThemeStudio", "Set here");
    } else if (loaded.fallbacks.contains(token)) {
        text = QCoreApplication::translate("tandra::ThemeStudio", "Follows %1")
                   .arg(tokenInfo(loaded.fallbacks.value(token)).label);
    } else {
        text = QCoreApplication::translate("tandra::ThemeStudio", "From %1")
                   .arg(themeName(loaded.origins.value(token)));
    }
    if (loaded.refitted.contains(token))
        text = QCoreApplication::translate("tandra::ThemeStudio", "%1, adjusted to read here").arg(text);
    return text;
}

}  // namespace tandra

#include "theme/engine/theme_ids.h"

#include <QRegularExpression>

namespace tandra {
namespace {

constexpr int kLongestId = 64;

QString withoutTrailingDashes(QString text) {
    static const QRegularExpression trailing(QStringLiteral("-+$"));
    return text.remove(trailing);
}

}  // namespace

QString themeSlug(const QString& name) {
    QString slug = name.toLower().normalized(QString::NormalizationForm_KD);
    slug.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    slug.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    slug = withoutTrailingDashes(slug.left(kLongestId));
    return slug.isEmpty() ? QStringLiteral("my-theme") : slug;
}

QString uniqueThemeId(const QString& name, const std::function<bool(const QString&)>& taken) {
    const QString slug = themeSlug(name);
    if (!taken || !taken(slug))
        return slug;
    for (int number = 2;; ++number) {
        const QString suffix = QStringLiteral("-%1").arg(number);
        const QString candidate =
            withoutTrailingDashes(slug.left(kLongestId - suffix.size())) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

bool isValidThemeId(const QString& id) {
    static const QRegularExpression rule(QStringLiteral("^[a-z0-9][a-z0-9-]{0,63}$"));
    return rule.match(id).hasMatch();
}

QString applyNamePattern(const QString& name, const QString& pattern) {
    const QString trimmed = name.trimmed();
    const qsizetype at = pattern.indexOf(QLatin1String("%1"));
    if (at < 0)
        return pattern;
    const QString prefix = pattern.left(at);
    const QString suffix = pattern.mid(at + 2);
    QString decorated = pattern;
    decorated.replace(at, 2, trimmed);
    if (prefix.trimmed().isEmpty() && suffix.trimmed().isEmpty())
        return decorated;
    if (trimmed.size() > prefix.size() + suffix.size() &&
        trimmed.startsWith(prefix, Qt::CaseInsensitive) &&
        trimmed.endsWith(suffix, Qt::CaseInsensitive))
        return trimmed;
    return decorated;
}

}  // namespace tandra

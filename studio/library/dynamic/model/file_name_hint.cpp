#include "library/dynamic/model/file_name_hint.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace tandra::dynlib {

namespace {

// Words that describe the picture rather than what it belongs to.
const QSet<QString>& noiseWords() {
    static const QSet<QString> words{"logo",        "logos", "icon",  "banner", "art",
                                     "transparent", "final", "white", "black",  "dark",
                                     "light",       "hd",    "4k",    "png"};
    return words;
}

}  // namespace

QString categoryFromFileName(const QString& path) {
    static const QRegularExpression copyNumber(QStringLiteral("\\s*\\(\\d+\\)$"));
    static const QRegularExpression separators(QStringLiteral("[_\\-.+]+"));
    static const QRegularExpression version(QStringLiteral("^v\\d+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString name = QFileInfo(path).completeBaseName();
    name.remove(copyNumber);
    name.replace(separators, QStringLiteral(" "));
    QStringList kept;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!noiseWords().contains(word.toLower()) && !version.match(word).hasMatch()) {
            kept << word;
        }
    }
    const bool anyLetter = std::any_of(kept.cbegin(), kept.cend(), [](const QString& word) {
        return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter(); });
    });
    if (!anyLetter) {
        return {};
    }
    if (name == name.toLower()) {
        for (QString& word : kept) {
            word[0] = word[0].toUpper();
        }
    }
    return kept.join(QLatin1Char(' '));
}

}  // namespace tandra::dynlib

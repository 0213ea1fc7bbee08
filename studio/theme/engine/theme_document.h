#pragma once
// The editable form of one theme file: its header and its tokens exactly as written, references and
// all, and the one writer of theme-file text, in the fixed layout every theme the program saves has.

#include <QByteArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace tandra {

struct ThemeDocument {
    QString id;
    QString name;
    QString author;
    QString appearance = QStringLiteral("dark");
    QString extends;
    bool followSystemAccent = false;
    QJsonObject tokens;
    QSet<QString> derived;

    // False with the header reader's one message, the document left as it was.
    static bool fromJson(const QByteArray& bytes, ThemeDocument& document, QString& error);
    // The header lines, the "derived" line when it says something, then the tokens: the contract's
    // in its order, then the others by name.
    QByteArray toJson() const;
};

}  // namespace tandra

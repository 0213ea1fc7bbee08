#include "diagnostics/own_files.h"

#include <QFileInfo>

namespace tandra::ownfiles {

bool isOwnFile(const QString& path) {
    static const QStringList suffixes = {"tandrascenes", "tandraprofile", "tandratheme",
                                         "tandrapreset", "tandrabackup",  "tandraplugin"};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

QStringList commandLineFiles(const QStringList& arguments) {
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QFileInfo info(argument);
        if (!argument.startsWith(QStringLiteral("--")) && isOwnFile(argument) && info.isFile()) {
            files.append(info.absoluteFilePath());
        }
    }
    return files;
}

}  // namespace tandra::ownfiles

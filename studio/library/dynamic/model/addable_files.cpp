#include "library/dynamic/model/addable_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace tandra::dynlib {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

// What the file system object at `path` is, following links: empty for a regular file.
QString kindWords(const QString& path) {
    struct stat facts {};
    if (::stat(QFile::encodeName(path).constData(), &facts) != 0) {
        return {};
    }
    if (S_ISFIFO(facts.st_mode)) {
        return tr("a named pipe");
    }
    if (S_ISCHR(facts.st_mode) || S_ISBLK(facts.st_mode)) {
        return tr("a device");
    }
    if (S_ISSOCK(facts.st_mode)) {
        return tr("a socket");
    }
    if (S_ISDIR(facts.st_mode)) {
        return tr("a folder");
    }
    return {};
}

// Why `path` can't be added; empty when it can.
QString whyNot(const QString& path) {
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (file.isSymLink()) {
        const QString target = QDir::toNativeSeparators(file.symLinkTarget());
        if (!file.exists()) {
            return tr("\u201c%1\u201d links to %2, which isn't there.").arg(name, target);
        }
        const QString kind = kindWords(path);
        return kind.isEmpty()
                   ? QString()
                   : tr("\u201c%1\u201d links to %2, %3, not a file that can be copied into the "
                        "library.")
                         .arg(name, target, kind);
    }
    if (!file.exists()) {
        return tr("\u201c%1\u201d isn't there any more.").arg(name);
    }
    const QString kind = kindWords(path);
    return kind.isEmpty()
               ? QString()
               : tr("\u201c%1\u201d is %2, not a file that can be copied into the library.")
                     .arg(name, kind);
}

}  // namespace

AddableFiles addableFiles(const QStringList& paths) {
    AddableFiles files;
    for (const QString& path : paths) {
        const QString why = whyNot(path);
        if (why.isEmpty()) {
            files.kept << path;
        } else {
            files.leftOut << LeftOutFile{path, why};
        }
    }
    return files;
}

QString leftOutText(const QList<LeftOutFile>& leftOut) {
    if (leftOut.isEmpty()) {
        return {};
    }
    QStringList lines{tr("Left out:")};
    for (const LeftOutFile& file : leftOut) {
        lines << file.why;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tandra::dynlib

#pragma once
// Which of the files the user chose can become library pictures: a file's bytes are copied into
// the library, so only a regular file (or a link to one) can; a named pipe, a device or a link to
// one would block the copy or never end it, a folder or a missing file has nothing to copy.

#include <QList>
#include <QString>
#include <QStringList>

namespace tandra::dynlib {

struct LeftOutFile {
    QString path;
    QString why;  // the whole sentence, naming the file
};

struct AddableFiles {
    QStringList kept;  // in the order chosen
    QList<LeftOutFile> leftOut;
};

AddableFiles addableFiles(const QStringList& paths);

// "Left out: " and each sentence on a line of its own; empty when nothing was left out.
QString leftOutText(const QList<LeftOutFile>& leftOut);

}  // namespace tandra::dynlib

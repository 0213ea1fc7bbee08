#pragma once
// What the settings windows' self-checks leave behind, as their process tests read it.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

namespace tandra::selftest::testing {

// The hook's summary line, from its name to the end of the line.
inline QString summaryLine(const QString& output, const QString& name) {
    const qsizetype at = output.indexOf(name + ": ");
    if (at < 0) {
        return {};
    }
    const qsizetype end = output.indexOf('\n', at);
    return output.mid(at, end < 0 ? -1 : end - at);
}

inline void expectPictures(const QString& folder, const QStringList& names) {
    for (const QString& name : names) {
        const QImage picture(QDir(folder).filePath(name));
        EXPECT_FALSE(picture.isNull()) << name.toStdString() << " in " << folder.toStdString();
    }
}

}  // namespace tandra::selftest::testing

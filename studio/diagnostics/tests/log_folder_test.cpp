// The logs folder: names after the start time with copy numbers, newest first, the clean-up of
// old logs with the reports and dumps named after them, and the duration text.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "diagnostics/log_folder.h"

namespace tandra::logfolder {
namespace {

void touch(const QDir& dir, const QString& name) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
}

QStringList names(const QFileInfoList& files) {
    QStringList list;
    for (const QFileInfo& file : files) {
        list << file.fileName();
    }
    return list;
}

TEST(LogFolder, NamesAFreePathAfterTheTimeWithCopyNumbers) {
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    const QDateTime time(QDate(2025, 3, 1), QTime(20, 15, 7));
    EXPECT_EQ(QFileInfo(newLogPath(dir.path(), time)).fileName(), "2025-03-01 20-15-07.txt");
    touch(dir, "2025-03-01 20-15-07.txt");
    EXPECT_EQ(QFileInfo(newLogPath(dir.path(), time)).fileName(), "2025-03-01 20-15-07 (2).txt");
    touch(dir, "2025-03-01 20-15-07 (2).txt");
    EXPECT_EQ(QFileInfo(newLogPath(dir.path(), time)).fileName(), "2025-03-01 20-15-07 (3).txt");
}

TEST(LogFolder, ListsNewestFirstWithCopyNumbersComparedAsNumbers) {
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    for (const char* name : {"2025-02-28 09-00-00.txt", "2025-03-01 20-15-07.txt",
                             "2025-03-01 20-15-07 (2).txt", "2025-03-01 20-15-07 (10).txt",
                             "2025-03-01 20-15-07 (9).txt", "notes.txt", "other.crash"}) {
        touch(dir, name);
    }
    EXPECT_EQ(names(listLogs(dir.path())),
              QStringList({"notes.txt", "2025-03-01 20-15-07 (10).txt",
                           "2025-03-01 20-15-07 (9).txt", "2025-03-01 20-15-07 (2).txt",
                           "2025-03-01 20-15-07.txt", "2025-02-28 09-00-00.txt"}));
}

TEST(LogFolder, CleanUpKeepsTwentyLogsFiveDumpsAndOnlyFilesWithTheirLog) {
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    for (int day = 1; day <= 25; ++day) {
        const QString base =
            QStringLiteral("2025-03-%1 10-00-00").arg(day, 2, 10, QLatin1Char('0'));
        touch(dir, base + ".txt");
    }
    // The oldest log's report and dump go with it; a file of no log at all goes too.
    touch(dir, "2025-03-01 10-00-00.crash");
    touch(dir, "2025-03-01 10-00-00.dmp");
    touch(dir, "1999-01-01 00-00-00 (2).hang-ended.dmp");
    // Seven dumps of kept logs: the five greatest names stay (hang-9 above hang-10).
    touch(dir, "2025-03-25 10-00-00.crash");
    for (const char* dump :
         {"2025-03-25 10-00-00.dmp", "2025-03-25 10-00-00.hang-9.dmp",
          "2025-03-25 10-00-00.hang-10.dmp", "2025-03-25 10-00-00.hang-ended.dmp",
          "2025-03-24 10-00-00.dmp", "2025-03-23 10-00-00.dmp", "2025-03-22 10-00-00.dmp"}) {
        touch(dir, dump);
    }
    cleanUp(dir.path());
    const QFileInfoList logs = listLogs(dir.path());
    ASSERT_EQ(logs.size(), kKeptLogs);
    EXPECT_EQ(logs.last().fileName(), "2025-03-06 10-00-00.txt");
    EXPECT_EQ(dir.entryList({"*.crash", "*.dmp"}, QDir::Files, QDir::Name | QDir::Reversed),
              QStringList({"2025-03-25 10-00-00.hang-ended.dmp", "2025-03-25 10-00-00.hang-9.dmp",
                           "2025-03-25 10-00-00.hang-10.dmp", "2025-03-25 10-00-00.dmp",
                           "2025-03-25 10-00-00.crash", "2025-03-24 10-00-00.dmp"}));
}

TEST(LogFolder, DurationTexts) {
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {{0, "0 s"},
                 {59999, "59 s"},
                 {61000, "1 min 01 s"},
                 {3725000, "1 h 02 min 05 s"},
                 {-5000, "0 s"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatDuration(c.ms).toStdString(), c.text) << c.ms;
    }
}

}  // namespace
}  // namespace tandra::logfolder

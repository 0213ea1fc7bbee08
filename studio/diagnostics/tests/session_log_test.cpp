// The session log in a scratch data folder: the file's name and head, Qt messages with their
// level words, secrets redacted on their way into the file, the end line, the previous log, the
// switch that turns the log off, and the summary of an opened collection.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

#include "diagnostics/log_capture.h"
#include "diagnostics/session_log.h"

namespace tandra::sessionlog {
namespace {

Q_LOGGING_CATEGORY(testCategory, "tandra.test")

// A data folder of the test's own: the log goes to its "logs".
class SessionLogTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("Dunmere"));
        QCoreApplication::setApplicationName(QStringLiteral("Tandra Studio"));
        qputenv("XDG_DATA_HOME", scratch_.path().toUtf8());
        qunsetenv("TANDRA_LOG_FILE");
    }
    void TearDown() override {
        end();
        qunsetenv("TANDRA_LOG_FILE");
        qunsetenv("XDG_DATA_HOME");
    }
    QString logsFolder() const { return QDir(dataFolder()).filePath(QStringLiteral("logs")); }
    static QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The log's lines without their time stamps.
    static QStringList lines(const QString& path) {
        static const QRegularExpression stamp(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d\d: )"));
        QStringList out;
        for (const QString& line : read(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
            out << QString(line).remove(stamp);
        }
        return out;
    }

    QTemporaryDir scratch_;
};

TEST_F(SessionLogTest, WritesTheHeadMessagesRedactedAndTheEndLine) {
    ASSERT_TRUE(start());
    const QString path = currentPath();
    EXPECT_TRUE(start()) << "a second start keeps the running log";
    EXPECT_EQ(currentPath(), path);
    EXPECT_EQ(folder(), QDir(logsFolder()).absolutePath());
    EXPECT_TRUE(previousPath().isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.txt$)"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(),
              sessionStart().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + ".txt");

    logSystemHeader();
    qWarning(testCategory).noquote() << "a warning of a category";
    qCritical().noquote() << "a critical message";
    std::fprintf(stderr, "core: Authorization: Bearer s3cr3t-t0ken-value\r\n");
    std::printf("to standard output\n");
    end();
    end();  // a second end writes nothing more

    const QStringList logged = lines(path);
    ASSERT_GE(logged.size(), 12);
    EXPECT_EQ(logged.first(),
              "Tandra Studio log, started " + sessionStart().toString(Qt::ISODateWithMs));
    EXPECT_EQ(logged.at(1), "[info] " + QString(33, QLatin1Char('-')));
    EXPECT_EQ(logged.at(2), "[info] Tandra Studio " + QCoreApplication::applicationVersion());
    EXPECT_TRUE(logged.at(3).startsWith("[info] OS: ")) << logged.at(3).toStdString();
    EXPECT_TRUE(logged.at(4).contains(" logical cores")) << logged.at(4).toStdString();
    EXPECT_TRUE(logged.at(5).startsWith("[info] Memory: ")) << logged.at(5).toStdString();
    EXPECT_TRUE(logged.at(6).contains("| platform offscreen |")) << logged.at(6).toStdString();
    EXPECT_TRUE(logged.contains("[warn] tandra.test: a warning of a category"));
    EXPECT_TRUE(logged.contains("[error] a critical message"));
    EXPECT_TRUE(logged.contains("core: Authorization: Bearer [redacted]"))
        << read(path).toStdString();
    EXPECT_FALSE(read(path).contains("s3cr3t"));
    EXPECT_TRUE(logged.contains("to standard output"));
    EXPECT_TRUE(logged.last().startsWith(QString::fromLatin1(kEndWords) + " "))
        << logged.last().toStdString();
    EXPECT_EQ(logged.filter(QString::fromLatin1(kEndWords)).size(), 1);
}

TEST_F(SessionLogTest, ASecondSessionNamesThePreviousLog) {
    ASSERT_TRUE(start());
    const QString first = currentPath();
    end();
    ASSERT_TRUE(start());
    const QString second = currentPath();
    end();
    EXPECT_NE(first, second);
    EXPECT_EQ(previousPath(), first);
    const QStringList logged = lines(second);
    ASSERT_GE(logged.size(), 2);
    EXPECT_EQ(logged.at(1), "Previous session's log: " + QFileInfo(first).fileName());
    EXPECT_FALSE(lines(first).join('\n').contains("Previous session's log"));
}

TEST_F(SessionLogTest, ALogLeftWithoutItsEndLineIsNotedInTheNext) {
    ASSERT_TRUE(QDir().mkpath(logsFolder()));
    const QString earlier = QDir(logsFolder()).filePath("2020-01-01 10-00-00.txt");
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("10:00:00.000: Tandra Studio log, started 2020-01-01T10:00:00.000\n");
    file.close();
    ASSERT_TRUE(start());
    const QString path = currentPath();
    end();
    const QStringList logged = lines(path);
    ASSERT_GE(logged.size(), 3);
    EXPECT_EQ(logged.at(1), "Previous session's log: 2020-01-01 10-00-00.txt");
    EXPECT_TRUE(logged.at(2).startsWith("Previous session's log stops without its end line"))
        << logged.at(2).toStdString();
}

TEST_F(SessionLogTest, AFreshLogContinuesTheSessionInANewFile) {
    QString error;
    EXPECT_FALSE(startFresh(nullptr, &error));
    EXPECT_EQ(error, "Studio isn't keeping a log file this session.");

    ASSERT_TRUE(start());
    const QString first = currentPath();
    qInfo().noquote() << "in the first file";
    const OpenCollection open{"/shows/Friday", {}};
    ASSERT_TRUE(startFresh(&open, &error)) << error.toStdString();
    const QString second = currentPath();
    EXPECT_NE(second, first);
    EXPECT_EQ(previousPath(), first);
    EXPECT_EQ(QFileInfo(second).path(), QFileInfo(first).path());
    qInfo().noquote() << "in the second file";
    EXPECT_TRUE(waitForFreshLog(10000));
    end();

    const QStringList before = lines(first);
    ASSERT_GE(before.size(), 3);
    EXPECT_EQ(before.at(before.size() - 2), "[info] in the first file");
    EXPECT_TRUE(before.last().startsWith(QString::fromLatin1(kEndWords) + " "));
    EXPECT_TRUE(before.last().endsWith(": continued in " + QFileInfo(second).fileName() +
                                       " (Help › Start a Fresh Log)"))
        << before.last().toStdString();

    const QStringList after = lines(second);
    ASSERT_GE(after.size(), 14);
    EXPECT_TRUE(after.at(0).startsWith("Tandra Studio log, started "));
    EXPECT_EQ(after.at(1),
              "Started fresh mid-session (Help › Start a Fresh Log): Studio has been "
              "running for 0 s, since " +
                  sessionStart().toString(Qt::ISODateWithMs));
    EXPECT_EQ(after.at(2),
              "Previous log (this session's, until now): " + QFileInfo(first).fileName());
    EXPECT_EQ(after.at(3), "[info] " + QString(33, QLatin1Char('-')));
    EXPECT_TRUE(after.contains("[info] Graphics: not started yet"));
    EXPECT_TRUE(
        after.contains("[info] Collection \"Friday\" (/shows/Friday): 0 scenes, 0 sources"));
    EXPECT_TRUE(after.contains("[info] in the second file"));
    EXPECT_FALSE(lines(first).contains("[info] in the second file"));
}

TEST_F(SessionLogTest, OnlyZeroSwitchesTheLogOff) {
    const struct {
        const char* value;
        bool kept;
    } cases[] = {{"0", false}, {"00", true}, {"off", true}, {"", true}};
    for (const auto& c : cases) {
        qputenv("TANDRA_LOG_FILE", c.value);
        EXPECT_EQ(start(), c.kept) << c.value;
        EXPECT_EQ(logcapture::isRunning(), c.kept) << c.value;
        end();
    }
    QDir(logsFolder()).removeRecursively();
    qputenv("TANDRA_LOG_FILE", "0");
    EXPECT_FALSE(start());
    EXPECT_FALSE(QFileInfo::exists(logsFolder())) << "no folder and no file without a log";
}

QJsonObject source(const QString& type, const QString& name, const QJsonArray& files = {},
                   bool shuffle = false) {
    QJsonObject values;
    if (!files.isEmpty()) {
        values.insert("files", QJsonObject{{"v", files}});
    }
    values.insert("shuffle", QJsonObject{{"v", shuffle}});
    return {{"type_id", type}, {"name", name}, {"props", QJsonObject{{"values", values}}}};
}

TEST(CollectionSummary, CountsScenesSourcesTypesAndFileLists) {
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    ASSERT_TRUE(dir.mkpath("pictures"));
    for (int i = 0; i < 12; ++i) {
        QFile(dir.filePath(QStringLiteral("pictures/p%1.png").arg(i))).open(QIODevice::WriteOnly);
    }
    QFile(dir.filePath("pictures/readme.txt")).open(QIODevice::WriteOnly);
    for (const char* clip : {"a.mp4", "b.mp4", "c.mp3"}) {
        QFile(dir.filePath(clip)).open(QIODevice::WriteOnly);
    }
    const QJsonArray slides = {dir.filePath("pictures"), dir.filePath("gone.png")};
    const QJsonArray clips = {dir.filePath("a.mp4"), QJsonObject{{"value", dir.filePath("b.mp4")}},
                              dir.filePath("c.mp3"),
                              QJsonObject{{"value", dir.filePath("x.mp4")}, {"hidden", true}}};
    const QJsonArray hiddenOnly = {QJsonObject{{"value", "/nowhere.mp4"}, {"hidden", true}}};
    const QJsonObject collection{
        {"scenes", QJsonArray{QJsonObject{}, QJsonObject{}}},
        {"sources", QJsonArray{source("tandra.text", "Title"), source("tandra.browser", "Page"),
                               source("tandra.slideshow", "Photos", slides),
                               source("tandra.media", "Clips", clips, true),
                               source("tandra.text", "Hidden", hiddenOnly)}}};
    EXPECT_EQ(
        collectionSummary("/home/me/Shows/Friday", collection),
        QStringList({"Collection \"Friday\" (/home/me/Shows/Friday): 2 scenes, 5 sources (1 "
                     "browser, 1 media, 1 slideshow, 2 text)",
                     "File lists (15 files in all):",
                     "  Slideshow \"Photos\": 12 pictures from 2 entries (1 folder, 1 missing)",
                     "  Playlist \"Clips\": 3 files from 3 entries (0 folders), shuffled"}));

    const QJsonObject single{{"scenes", QJsonArray{QJsonObject{}}},
                             {"sources", QJsonArray{source("tandra.colour", "Back")}}};
    EXPECT_EQ(collectionSummary({}, single),
              QStringList({"Collection \"default\" (): 1 scene, 1 source (1 colour)"}));
    EXPECT_EQ(collectionSummary("/c/Empty", {}),
              QStringList({"Collection \"Empty\" (/c/Empty): 0 scenes, 0 sources"}));
}

}  // namespace
}  // namespace tandra::sessionlog

#pragma once
// The session log: one file per session in the data folder's "logs", holding everything the
// process prints under a start line and a system header, with a summary of each collection
// opened and a line for each screen change, ended by the end line the next start looks for.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QGuiApplication;
class QScreen;

namespace tandra::sessionlog {

// Starts the log once per process; false (nothing shown) when TANDRA_LOG_FILE is "0" or the
// folder, the file or the capture can't be had. GUI thread.
bool start();
// Writes the end line and stops the capture; nothing when no log is kept or it ended already.
void end();

QString currentPath();
QString previousPath();
QString folder();
QDateTime sessionStart();
// The program's data folder; the logs, the state files and the hand-off's socket name follow it.
QString dataFolder();

// The installed Qt message handler: one "[level] category: text" line on standard error. Any
// thread.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);
QByteArray levelName(QtMsgType type);

QStringList systemHeader();
void logSystemHeader();
// The summary of a collection opened from `folder` (empty: the default collection), read from
// the state snapshot's "collection" object.
QStringList collectionSummary(const QString& folder, const QJsonObject& collection);
void logCollection(const QString& folder, const QJsonObject& collection);

// A collection open in the studio, as the summary reads it.
struct OpenCollection {
    QString folder;
    QJsonObject collection;
};
// Help › Start a Fresh Log: the session goes on in a new file that opens like the first, with
// the header, the start-up lines, the graphics and the open collection (when given).
bool startFresh(const OpenCollection* open, QString* error);
// Waits until every fresh log asked for so far has taken over in the files.
bool waitForFreshLog(int milliseconds);
// What describes the graphics in a fresh log's head; empty until the performance lines start.
std::function<QString()>& graphicsText();

void rememberStartupLine(const QString& text);
QStringList startupLines();

// Logs screens connected, disconnected or changed; the application, or null without a GUI.
QGuiApplication* watchScreens();
void watchScreen(QScreen* screen);
QString describeScreen(const QScreen* screen);

inline constexpr char kEndWords[] = "Tandra Studio log, ended";

}  // namespace tandra::sessionlog

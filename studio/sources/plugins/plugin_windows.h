#pragma once
// The windows plug-ins ask for: polled from the plug-in host every 100 ms, one dialog per window
// (the plug-in's settings built in the window's context), re-titled and handed its entry on
// every poll, closed when the plug-in drops it; and the edits the plug-ins made in them, applied
// to the collection as undoable steps.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QTimer;
class QWidget;

namespace tandra {

class CoreClient;
class PluginSection;

// "7:settings": the entry's instance and key, which name a window across polls.
QString pluginWindowKey(const QJsonObject& entry);
// The title alone for a nameless source, else "<name> — <title>".
QString pluginWindowTitle(const QString& displayName, const QString& title);
// The commands of one commit: its values for its source, a reference from another collection
// turned into this one's source of the same name; references that match nothing are left out
// and added to `missing` as (key, wanted name). Empty for a source that is gone or changed type.
QJsonArray commitCommands(const QJsonObject& collection, const QJsonObject& commit,
                          QList<QPair<QString, QString>>* missing);
// The first property of the key, groups searched depth first; empty when none has it.
QJsonObject schemaProp(const QJsonArray& props, const QString& key);
// The key that joins a commit to the user's own live edit of the same property made at most
// 1500 ms before `nowMs`; empty otherwise.
QString commitCoalesceKey(const QJsonObject& commit, qint64 nowMs);

class PluginWindows : public QObject {
    Q_OBJECT

  public:
    using Notice = std::function<void(const QString& text, int msec)>;

    PluginWindows(CoreClient& core, QWidget* dialogParent, Notice notice);
    ~PluginWindows() override;

    // One round: the pending commits, then the wanted windows.
    void poll();
    QDialog* dialog(const QString& windowKey) const;

  private:
    struct Entry {
        QPointer<QDialog> dialog;
        QPointer<PluginSection> section;
    };

    void applyCommits();
    void open(const QString& windowKey, const QJsonObject& entry);
    void windowClosed(const QString& windowKey, const QJsonObject& entry);
    void pushValues();

    CoreClient& core_;
    QPointer<QWidget> dialogParent_;
    Notice notice_;
    QHash<QString, Entry> open_;
    QTimer* pollTimer_;
};

}  // namespace tandra

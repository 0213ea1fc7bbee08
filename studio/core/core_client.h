#pragma once
// The one object that holds the core handle: it opens collections, pulls the state snapshot,
// sends every undoable edit as a transaction and carries core events onto the GUI thread.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/state_readers.h"

struct TandraCore;

namespace tandra {

class CoreClient : public QObject {
    Q_OBJECT

  public:
    explicit CoreClient(QObject* parent = nullptr);
    ~CoreClient() override;

    bool open(const QString& folder, QString* error);
    // Saves the open collection first and keeps it open when that fails or the new one does
    // not open.
    bool reopen(const QString& folder, QString* error);
    void refresh();
    bool saveNow(int timeoutMs);

    TandraCore* handle() const { return handle_; }
    const QJsonObject& state() const { return readers_.state(); }
    const StateReaders& readers() const { return readers_; }
    QString folder() const { return folder_; }
    QString undoLabel() const { return undoLabel_; }
    QString redoLabel() const { return redoLabel_; }
    QStringList layerSelection() const { return layerSelection_; }
    bool editingVertical() const { return readers_.editingVertical(); }
    void setEditingVertical(bool on);
    void setLayerSelection(const QStringList& ids);

    bool transact(const QString& label, const QJsonArray& commands,
                  const QString& coalesce = QString());
    bool transactLive(const QString& label, const QJsonArray& commands, const QString& coalesce);
    void settle();
    bool undo();
    bool redo();
    bool handleReply(const QByteArray& answer);

    // The scene edits several windows share.
    bool setPreview(const QString& sceneId);
    void take();
    bool setStudioMode(bool on);
    // The vertical canvas follows the main canvas's program (an empty id) or stays on a scene.
    bool setVerticalProgram(const QString& sceneId);

    static QString newId();
    static QString abiMismatchText(int coreAbi);
    static void onCoreEvent(void* user, const char* json);

  signals:
    void changed();
    void committed(QJsonArray commands);
    void layerSelectionChanged();
    void headphonesOnAirChanged(bool on);
    void mediaFolderChanged(QString folder);
    void commitRejected(QString message);
    void notice(QString message);
    void saveFailed(QString message);

  private:
    Q_INVOKABLE void noticeOnUiThread(QByteArray json);
    void registerSaver(bool on);
    void attach(TandraCore* handle, const QString& folder);
    void closeHandle(TandraCore* handle);
    QByteArray sendBatch(const QString& label, const QJsonArray& commands,
                         const QString& coalesce);

    TandraCore* handle_ = nullptr;
    QString folder_;
    StateReaders readers_;
    QStringList layerSelection_;
    bool stale_ = false;
    qint64 liveRevision_ = 0;
    QString undoLabel_;
    QString redoLabel_;
};

}  // namespace tandra

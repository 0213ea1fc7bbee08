#pragma once
// One kind of record the studio copies and pastes: kept for the process and put on the system
// clipboard under its own MIME type, so a copy made in another window of the studio pastes here
// too. What the system clipboard holds wins over the record kept, when it is one to paste.

#include <QJsonObject>
#include <QString>

namespace tandra {

class JsonClipboard {
  public:
    // `pastable` says whether a record read from the system clipboard is one to paste.
    JsonClipboard(QString mime, bool (*pastable)(const QJsonObject&));

    // The system clipboard's record, else the one kept (empty when none was copied).
    QJsonObject copied() const;
    // Keeps the record and puts it on the system clipboard.
    void put(const QJsonObject& record);
    // Forgets what was copied, on the system clipboard too.
    void forget();

  private:
    QString mime_;
    bool (*pastable_)(const QJsonObject&);
    QJsonObject kept_;
};

}  // namespace tandra

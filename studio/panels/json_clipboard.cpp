#include "panels/json_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QMimeData>

#include <utility>

namespace tandra {

JsonClipboard::JsonClipboard(QString mime, bool (*pastable)(const QJsonObject&))
    : mime_(std::move(mime)), pastable_(pastable) {}

QJsonObject JsonClipboard::copied() const {
    if (const QMimeData* data = QApplication::clipboard()->mimeData();
        data != nullptr && data->hasFormat(mime_)) {
        const QJsonObject onClipboard = QJsonDocument::fromJson(data->data(mime_)).object();
        if (pastable_(onClipboard)) {
            return onClipboard;
        }
    }
    return kept_;
}

void JsonClipboard::put(const QJsonObject& record) {
    kept_ = record;
    auto* data = new QMimeData;
    data->setData(mime_, QJsonDocument(record).toJson(QJsonDocument::Compact));
    QApplication::clipboard()->setMimeData(data);
}

void JsonClipboard::forget() {
    kept_ = QJsonObject();
    if (const QMimeData* data = QApplication::clipboard()->mimeData();
        data != nullptr && data->hasFormat(mime_)) {
        QApplication::clipboard()->clear();
    }
}

}  // namespace tandra

#include "looks/save_under_name.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "looks/gradient_store.h"

namespace tandra {
namespace {

QString saveUnderNameText(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

void saveUnderName(QWidget* parent, const SaveUnderNameTexts& texts,
                   const std::function<looks::StoreResult(const QString& name)>& save) {
    bool ok = false;
    const QString name = QInputDialog::getText(parent, texts.title, saveUnderNameText("Name"),
                                               QLineEdit::Normal, {}, &ok)
                             .trimmed();
    if (!ok || name.isEmpty()) {
        return;
    }
    switch (save(name)) {
        case looks::StoreResult::Stored:
            return;
        case looks::StoreResult::Refused:
            QMessageBox::information(parent, texts.title, texts.refused.arg(name), QMessageBox::Ok);
            return;
        case looks::StoreResult::NotWritten:
            // A save that failed says so.
            QMessageBox::warning(parent, texts.title, looks::notWrittenText(texts.path),
                                 QMessageBox::Ok);
            return;
    }
}

void saveGradientAs(QWidget* parent, const QList<QColor>& colors) {
    saveUnderName(parent,
                  {saveUnderNameText("Save gradient"),
                   saveUnderNameText("“%1” is a built-in gradient's name; pick another."),
                   gradientsFilePath()},
                  [&colors](const QString& name) {
                      return saveGradient({name, colors, false});
                  });
}

}  // namespace tandra

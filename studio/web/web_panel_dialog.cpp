#include "web/web_panel_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "web/web_panels.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::MainWindow", text);
}

}  // namespace

QString webPanelExampleAddress() {
    return QStringLiteral("https://socialstream.ninja/dock.html");
}

bool webPanelDialog(QWidget* parent, const QString& title, const QString& intro,
                    const QString& confirm, QString* name, QString* address, bool askName) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("WebPanelDialog"));
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(460);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    auto* heading = new QLabel(title, &dialog);
    heading->setObjectName(QStringLiteral("DialogTitle"));
    layout->addWidget(heading);
    auto* words = new QLabel(intro, &dialog);
    words->setObjectName(QStringLiteral("Muted"));
    words->setWordWrap(true);
    layout->addWidget(words);

    auto* form = new QFormLayout;
    QLineEdit* nameField = nullptr;
    if (askName) {
        nameField = new QLineEdit(name != nullptr ? *name : QString(), &dialog);
        nameField->setObjectName(QStringLiteral("WebPanelName"));
        nameField->setPlaceholderText(tr("Social Stream"));
        form->addRow(tr("Name"), nameField);
    }
    auto* addressField = new QLineEdit(address != nullptr ? *address : QString(), &dialog);
    addressField->setObjectName(QStringLiteral("WebPanelAddress"));
    addressField->setMinimumWidth(320);
    addressField->setPlaceholderText(webPanelExampleAddress() + QStringLiteral("?session=…"));
    form->addRow(tr("Address"), addressField);
    layout->addLayout(form);

    auto* error = new QLabel(&dialog);
    error->setObjectName(QStringLiteral("Muted"));
    error->setWordWrap(true);
    error->hide();
    layout->addWidget(error);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* confirmButton = buttons->addButton(confirm, QDialogButtonBox::AcceptRole);
    confirmButton->setObjectName(QStringLiteral("Primary"));
    confirmButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const QString kept = webpanels::normalizeAddress(addressField->text());
        if (kept.isEmpty()) {
            error->setText(tr("Enter a web address, like %1").arg(webPanelExampleAddress()));
            error->show();
            addressField->setFocus();
            return;
        }
        if (address != nullptr) {
            *address = kept;
        }
        if (name != nullptr && nameField != nullptr) {
            *name = nameField->text().trimmed();
        }
        dialog.accept();
    });
    addressField->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tandra

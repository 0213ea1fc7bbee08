#include "window/live/platform_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"
#include "window/live/destinations.h"

namespace tandra {

QString PlatformDialog::addressProblem(const QString& address) {
    const QString trimmed = address.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = trimmed.section(QStringLiteral("://"), 0, 0);
    if (trimmed.isEmpty() || !trimmed.contains(QStringLiteral("://")) ||
        (scheme != QLatin1String("rtmp") && scheme != QLatin1String("rtmps") &&
         scheme != QLatin1String("srt"))) {
        return tr("The server's address starts with rtmp://, rtmps:// or srt://.");
    }
    if (!url.isValid() || url.host().isEmpty()) {
        return tr("The server's address needs a host name.");
    }
    return {};
}

QString PlatformDialog::keyStoreNote(const QJsonObject& storeState) {
    const QJsonObject keys = storeState.value(QStringLiteral("stream_keys")).toObject();
    if (!keys.value(QStringLiteral("in_memory")).toBool()) {
        return {};
    }
    const QString reason = keys.value(QStringLiteral("reason")).toString();
    return reason.isEmpty()
               ? tr("Stream keys are kept for this session only: type it again after Studio restarts.")
               : tr("Stream keys are kept for this session only (%1): type it again after Studio "
                    "restarts.")
                     .arg(reason);
}

PlatformDialog::PlatformDialog(const QJsonObject& entry, bool verticalActive, QWidget* parent)
    : QDialog(parent), record_(entry) {
    setObjectName(QStringLiteral("PlatformDialog"));
    const bool editing = !entry.isEmpty();
    setWindowTitle(editing ? tr("Edit %1").arg(entry.value(QStringLiteral("name")).toString())
                           : tr("Add a platform"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    name_ = new QLineEdit(entry.value(QStringLiteral("name")).toString());
    name_->setObjectName(QStringLiteral("PlatformName"));
    form->addRow(tr("Name"), name_);
    server_ = new QLineEdit(entry.value(QStringLiteral("server")).toString());
    server_->setObjectName(QStringLiteral("PlatformServer"));
    server_->setPlaceholderText(QStringLiteral("rtmp://"));
    form->addRow(tr("Server"), server_);
    key_ = new QLineEdit();
    key_->setObjectName(QStringLiteral("PlatformKey"));
    key_->setEchoMode(QLineEdit::Password);
    const QString id = entry.value(QStringLiteral("id")).toString();
    const bool stored = editing && core_stream_key_exists(id.toUtf8().constData()) == 1;
    key_->setPlaceholderText(stored ? tr("A key is stored; type a new one to replace it")
                                    : tr("The stream key the server gave you"));
    form->addRow(tr("Stream key"), key_);
    keyNote_ = new QLabel();
    keyNote_->setObjectName(QStringLiteral("Muted"));
    keyNote_->setWordWrap(true);
    keyNote_->setTextFormat(Qt::PlainText);
    // Asked of the core when it can tell where it keeps the keys.
    using StoreState = char*();
    if (auto* state = optionalCoreEntry<StoreState>("core_credential_store_state")) {
        keyNote_->setText(keyStoreNote(parseObject(takeCoreString(state()))));
    }
    keyNote_->setVisible(!keyNote_->text().isEmpty());
    form->addRow(QString(), keyNote_);
    canvas_ = new QComboBox();
    canvas_->addItem(tr("Horizontal canvas"), QStringLiteral("main"));
    canvas_->addItem(tr("Vertical canvas"), QStringLiteral("vertical"));
    canvas_->setCurrentIndex(destinations::platformCanvas(entry) == QLatin1String("vertical") ? 1 : 0);
    canvas_->setVisible(verticalActive || canvas_->currentIndex() == 1);
    if (canvas_->isVisible()) {
        form->addRow(tr("Sends"), canvas_);
    }
    layout->addLayout(form);
    problem_ = new QLabel();
    problem_->setObjectName(QStringLiteral("Muted"));
    problem_->setWordWrap(true);
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &PlatformDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(name_, &QLineEdit::textChanged, this, &PlatformDialog::check);
    connect(server_, &QLineEdit::textChanged, this, &PlatformDialog::check);
    check();
}

void PlatformDialog::check() {
    const QString problem = name_->text().trimmed().isEmpty() ? tr("Give it a name.")
                                                               : addressProblem(server_->text());
    problem_->setText(problem);
    ok_->setEnabled(problem.isEmpty());
}

void PlatformDialog::save() {
    check();
    if (!ok_->isEnabled()) {
        return;
    }
    if (record_.value(QStringLiteral("id")).toString().isEmpty()) {
        // The credential store takes ids of letters, digits and "-": a UUID without braces.
        record_.insert(QStringLiteral("id"), CoreClient::newId());
        record_.insert(QStringLiteral("platform"), QStringLiteral("custom"));
    }
    record_.insert(QStringLiteral("name"), name_->text().trimmed());
    record_.insert(QStringLiteral("server"), server_->text().trimmed());
    record_.insert(QStringLiteral("canvas"), canvas_->currentData().toString());
    const QString key = key_->text().trimmed();
    if (!key.isEmpty()) {
        const QByteArray id = record_.value(QStringLiteral("id")).toString().toUtf8();
        const QByteArray failure = takeCoreString(core_stream_key_set(id.constData(), key.toUtf8().constData()));
        if (!failure.isEmpty()) {
            problem_->setText(tr("Couldn't store the stream key: %1").arg(QString::fromUtf8(failure)));
            return;
        }
    }
    QJsonArray list = destinations::savedPlatforms();
    bool replaced = false;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].toObject().value(QStringLiteral("id")) == record_.value(QStringLiteral("id"))) {
            list[i] = record_;
            replaced = true;
        }
    }
    if (!replaced) {
        list.append(record_);
    }
    destinations::storeSavedPlatforms(list);
    accept();
}

}  // namespace tandra

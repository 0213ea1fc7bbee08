#include "live/info/stream_manager_dialog.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "live/info/stream_info_editor.h"
#include "live/info/stream_info_request.h"
#include "mixer/enter_guard.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using PlatformCatalog = char*(int, int, int);

// The built-in platform catalogue; empty while the core has none.
QJsonArray platformCatalog() {
    static auto* catalog = optionalCoreEntry<PlatformCatalog>("core_platform_catalog");
    if (catalog == nullptr) {
        return {};
    }
    return QJsonDocument::fromJson(takeCoreString(catalog(1920, 1080, 60))).array();
}

}  // namespace

StreamManagerDialog::StreamManagerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StreamManagerDialog"));
    setWindowTitle(tr("Stream info"));
    setMinimumWidth(560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);
    auto* heading = new QLabel(tr("Stream info"));
    QFont font = heading->font();
    font.setPixelSize(ThemeManager::instance().number(QStringLiteral("font.size.title")));
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    editor_ = new StreamInfoEditor;
    layout->addWidget(editor_);

    static const QStringList setHere{QStringLiteral("orbisk"), QStringLiteral("twitch"),
                                     QStringLiteral("kick"), QStringLiteral("youtube")};
    const QJsonArray catalog = platformCatalog();
    const QJsonArray saved =
        QJsonDocument::fromJson(QSettings().value(QStringLiteral("destinations/platforms")).toByteArray()).array();
    auto* links = new QHBoxLayout;
    links->setSpacing(6);
    QStringList used;
    for (const QJsonValue& one : saved) {
        const QJsonObject platform = one.toObject();
        const QString key = platform.value(QStringLiteral("platform")).toString();
        if (setHere.contains(key)) {
            continue;
        }
        QString link;
        const QString web = platform.value(QStringLiteral("web")).toString();
        if (key == QLatin1String("owncast") && !web.isEmpty()) {
            link = web + QStringLiteral("/admin");
        }
        for (const QJsonValue& entry : catalog) {
            if (link.isEmpty() && entry.toObject().value(QStringLiteral("id")).toString() == key) {
                link = entry.toObject().value(QStringLiteral("dashboard")).toString();
            }
        }
        if (link.isEmpty() || used.contains(link)) {
            continue;
        }
        used.append(link);
        auto* button = new QPushButton(ThemeManager::instance().icon(QStringLiteral("external-link")),
                                       tr("Edit on %1").arg(platform.value(QStringLiteral("name")).toString()));
        button->setObjectName(QStringLiteral("DashboardLink"));
        button->setLayoutDirection(Qt::RightToLeft);
        button->setAutoDefault(false);
        button->setToolTip(tr("Opens %1 in your browser, where you're signed in").arg(link));
        connect(button, &QPushButton::clicked, this,
                [link] { QDesktopServices::openUrl(QUrl::fromUserInput(link)); });
        links->addWidget(button);
    }
    if (!used.isEmpty()) {
        auto* intro = new QLabel(tr("Your other platforms take the rest on their own sites:"));
        intro->setObjectName(QStringLiteral("Muted"));
        layout->addWidget(intro);
        links->addStretch(1);
        layout->addLayout(links);
    } else {
        delete links;
    }

    auto* bottom = new QHBoxLayout;
    status_ = new QLabel(tr("Reading your stream info…"));
    status_->setObjectName(QStringLiteral("Muted"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::RichText);
    bottom->addWidget(status_, 1);
    auto* close = new QPushButton(tr("Close"));
    close->setAutoDefault(false);
    bottom->addWidget(close);
    update_ = new QPushButton(tr("Update"));
    update_->setObjectName(QStringLiteral("Primary"));
    update_->setAutoDefault(false);
    update_->setEnabled(false);
    bottom->addWidget(update_);
    layout->addLayout(bottom);
    installEnterGuard(this);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(update_, &QPushButton::clicked, this, &StreamManagerDialog::update);
    connect(editor_, &StreamInfoEditor::loaded, this, &StreamManagerDialog::refresh);
    connect(editor_, &StreamInfoEditor::edited, this, &StreamManagerDialog::refresh);
    editor_->load();
}

void StreamManagerDialog::refresh() {
    const QString blocker = editor_->statusText();
    status_->setText(blocker.toHtmlEscaped());
    update_->setEnabled(blocker.isEmpty());
}

void StreamManagerDialog::update() {
    const QString blocker = editor_->statusText();
    if (!blocker.isEmpty()) {
        status_->setText(blocker.toHtmlEscaped());
        return;
    }
    update_->setEnabled(false);
    status_->setText(tr("Updating…"));
    editor_->apply([this](const QJsonObject& reply) {
        update_->setEnabled(true);
        if (reply.value(QStringLiteral("cancelled")).toBool()) {
            status_->clear();
            return;
        }
        const QList<QPair<QString, QString>> platforms{{QStringLiteral("orbisk"), tr("Orbisk")},
                                                        {QStringLiteral("twitch"), tr("Twitch")},
                                                        {QStringLiteral("kick"), tr("Kick")},
                                                        {QStringLiteral("youtube"), tr("YouTube")},
                                                        {QStringLiteral("owncast"), tr("Owncast (title)")}};
        QStringList lines;
        for (const auto& [key, label] : platforms) {
            if (reply.contains(key)) {
                lines.append(resultLine(key, label, reply.value(key).toObject()));
            }
        }
        if (reply.contains(QStringLiteral("error"))) {
            lines.append(reply.value(QStringLiteral("error")).toString().toHtmlEscaped());
        }
        status_->setText(lines.join(QStringLiteral("<br>")));
    });
}

}  // namespace tandra

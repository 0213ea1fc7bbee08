#include "sources/packages/import_sheet.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "settings/dialog_fit.h"
#include "sources/packages/package_channel.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// Whether a theme of that id (exactly) is available, after listing the themes again: the one it
// builds on may have been installed since.
bool themeInstalled(const QString& id) {
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    return std::any_of(themes.themes().begin(), themes.themes().end(),
                       [&id](const ThemeSummary& theme) { return theme.id == id; });
}

QLabel* label(const QString& text, const char* objectName = nullptr) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    if (objectName != nullptr) {
        l->setObjectName(QLatin1String(objectName));
    }
    return l;
}

QLabel* plain(const QString& text, const char* objectName = nullptr) {
    QLabel* l = label(text, objectName);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

ImportSheet::ImportSheet(CoreClient& core, const QString& path, QWidget* parent)
    : QDialog(parent), handle_(core.handle()), path_(path) {
    const QString fileName = QFileInfo(path).fileName();
    setWindowTitle(tr("Open %1").arg(fileName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(12);
    auto* reading = label(tr("Reading \u201C%1\u201D\u2026").arg(fileName), "DialogTitle");
    reading->setProperty("reading", true);
    layout->addWidget(reading);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setProperty("reading", true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The layout's own minimum would let the sheet open narrower than its text and lower than
    // its wrapped lines: what the core says comes later and may be long.
    keepFittingContents(this, 560);
}

void ImportSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_) {
        return;
    }
    started_ = true;
    // The settings are read here; the pool only carries the requests.
    const QJsonObject settings = settingsSnapshot();
    const QString path = path_;
    TandraCore* handle = handle_;
    offThread(
        this, handle,
        [handle, path, settings] {
            const QJsonObject info = coreBundleRequest(handle, {{"op", "inspect"}, {"path", path}});
            QJsonObject profile;
            if (info.value("ok") == QJsonValue(true) &&
                info.value("kind").toString() == QLatin1String("tandra.profile")) {
                profile = coreBundleRequest(
                    handle, {{"op", "read_profile"}, {"path", path}, {"settings", settings}});
            }
            return QJsonObject{{"info", info}, {"profile", profile}};
        },
        [this](const QJsonObject& answer) {
            present(answer.value("info").toObject(), answer.value("profile").toObject());
        });
}

void ImportSheet::present(const QJsonObject& info, const QJsonObject& profileRead) {
    // The reading line and its Cancel give way to the sheet.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item->widget();
        delete item;
    }
    const QString fileName = QFileInfo(path_).fileName();
    info_ = info;
    ready_ = true;
    const QString kind = info_.value("kind").toString();
    auto* heading = label(QString(), "DialogTitle");
    layout->addWidget(heading);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(tr("Cancel"));
    auto* apply = new QPushButton(packageActionLabel(kind));
    apply->setObjectName(QStringLiteral("Apply"));
    apply->setProperty("variant", "primary");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);

    if (info_.value("ok") != QJsonValue(true)) {
        heading->setText(tr("Can't open \u201C%1\u201D").arg(fileName));
        layout->addWidget(label(info_.value("error").toString(), "ErrorText"));
        cancel->setText(tr("Close"));
        buttons->addStretch();
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        delete apply;
        adjustSize();
        return;
    }
    const QString name = info_.value("name").toString();
    const QString action = packageActionLabel(kind);
    heading->setText(kind == QLatin1String("tandra.plugin")   ? tr("Install \u201C%1\u201D").arg(name)
                     : kind == QLatin1String("tandra.preset")  ? tr("Add \u201C%1\u201D").arg(name)
                     : kind == QLatin1String("tandra.profile") ? tr("Apply \u201C%1\u201D").arg(name)
                                                               : tr("%1 \u201C%2\u201D").arg(action, name));

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    layout->addLayout(top);
    const QByteArray png =
        QByteArray::fromBase64(info_.value("preview_png").toString().toLatin1());
    QPixmap picture;
    if (!png.isEmpty() && picture.loadFromData(png, "PNG")) {
        auto* preview = new QLabel;
        preview->setObjectName(QStringLiteral("Preview"));
        preview->setFixedSize(240, 150);
        preview->setAlignment(Qt::AlignCenter);
        preview->setAccessibleName(tr("Preview"));
        const qreal ratio = devicePixelRatioF();
        QPixmap scaled = picture.scaled(qRound(240 * ratio), qRound(150 * ratio),
                                        Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        preview->setPixmap(scaled);
        top->addWidget(preview, 0, Qt::AlignTop);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    top->addLayout(column, 1);
    column->addWidget(plain(packageKindName(kind).toUpper(), "SectionLabel"));
    QStringList contents;
    for (const QJsonValue& entry : info_.value("contents").toArray()) {
        contents.append(entry.toString());
    }
    column->addWidget(plain(contents.join(QStringLiteral(" \u00B7 ")), "Contents"));
    const QString size = sizeText(info_.value("file_bytes").toDouble());
    const QDateTime created = QDateTime::fromString(info_.value("created").toString(), Qt::ISODate);
    const QString date = created.isValid()
                             ? QLocale::system().toString(created.toLocalTime().date(), QLocale::ShortFormat)
                             : QString();
    QString details;
    if (kind == QLatin1String("tandra.plugin")) {
        details = date.isEmpty() ? size : tr("%1 \u00B7 packed on %2").arg(size, date);
    } else {
        details = tr("%1 \u00B7 made with Tandra Studio %2%3")
                      .arg(size, info_.value("app").toString(),
                           date.isEmpty() ? QString() : tr(" on %1").arg(date));
    }
    column->addWidget(plain(details, "Muted"));
    const QString trust = info_.value("trust").toString();
    if (!trust.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* badge = new QLabel;
        badge->setObjectName(QStringLiteral("TrustBadge"));
        badge->setPixmap(ThemeManager::instance()
                             .icon(QStringLiteral("badge-check"), true)
                             .pixmap(QSize(16, 16), devicePixelRatioF()));
        row->addWidget(badge, 0, Qt::AlignTop);
        row->addWidget(plain(trust, "Muted"), 1);
        column->addLayout(row);
    }
    column->addStretch();

    const QString description = info_.value("description").toString();
    if (!description.isEmpty()) {
        layout->addWidget(plain(description, "Description"));
    }
    if (kind == QLatin1String("tandra.profile")) {
        const QJsonObject& read = profileRead;
        profile_ = read.value("profile").toObject();
        layout->addWidget(plain(tr("WHAT CHANGES"), "SectionLabel"));
        QStringList lines;
        for (const QJsonValue& change : read.value("changes").toArray()) {
            lines.append(QStringLiteral("\u2022 ") + change.toString());
        }
        layout->addWidget(plain(lines.isEmpty() ? tr("Nothing: these are the settings you have.")
                                                : lines.join(QLatin1Char('\n')),
                                "Changes"));
    }
    const QJsonArray warnings = info_.value("warnings").toArray();
    if (!warnings.isEmpty()) {
        layout->addWidget(plain(tr("BEFORE YOU %1").arg(action.toUpper()), "SectionLabel"));
        for (const QJsonValue& warning : warnings) {
            layout->addWidget(plain(QStringLiteral("\u2022 ") + warning.toString(), "Muted"));
        }
    }
    if (kind == QLatin1String("tandra.scenes") && info_.value("media_files").toInt() > 0) {
        auto* row = new QHBoxLayout;
        QLabel* where = plain(tr("Media goes in the new collection's own folder."), "Muted");
        where->setProperty("media", true);
        auto* choose = new QPushButton(tr("Choose folder\u2026"));
        row->addWidget(where, 1);
        row->addWidget(choose);
        layout->addLayout(row);
        connect(choose, &QPushButton::clicked, this, [this, where] {
            const QString folder = QFileDialog::getExistingDirectory(
                this, tr("Where should the media go?"), defaultPackageFolder(),
                QFileDialog::ShowDirsOnly);
            if (!folder.isEmpty()) {
                mediaDir_ = folder;
                where->setText(tr("Media goes in %1").arg(QDir::toNativeSeparators(folder)));
            }
        });
    }
    QString refused = info_.value("refused").toString();
    const QString base = info_.value("theme_extends").toString();
    if (refused.isEmpty() && kind == QLatin1String("tandra.theme") && !base.isEmpty()) {
        if (!themeInstalled(base)) {
            refused = tr("This theme is built on another theme, \u201C%1\u201D, that isn't "
                         "installed. Install that one first (it's usually in the gallery from the "
                         "same creator), then open this file again.")
                          .arg(base);
        }
    }
    if (!refused.isEmpty()) {
        layout->addWidget(label(refused, "ErrorText"));
        apply->setEnabled(false);
        cancel->setText(tr("Close"));
    }
    canApply_ = refused.isEmpty();
    buttons->addStretch();
    buttons->addWidget(cancel);
    if (canApply_) {
        buttons->addWidget(apply);
        apply->setDefault(true);
    } else {
        delete apply;
    }
    layout->addLayout(buttons);
    adjustSize();
}

}  // namespace tandra

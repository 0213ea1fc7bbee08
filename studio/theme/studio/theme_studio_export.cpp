// Theme Studio's export: the sheet that asks for the theme ID and the description (both kept per
// theme), and the bundle written through the process's bundle writer.

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "library/developer/developer_opening.h"
#include "theme/engine/theme_ids.h"
#include "theme/studio/export_checks.h"
#include "theme/studio/theme_preview.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_bundles.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const QString kDescriptionsKey = QStringLiteral("themeStudio/descriptions/");
const QString kExportIdsKey = QStringLiteral("themeStudio/exportIds/");

QSet<QString> builtInThemeIds() {
    QSet<QString> ids;
    for (const ThemeSummary& theme : ThemeManager::instance().themes()) {
        if (theme.builtIn)
            ids.insert(theme.id);
    }
    return ids;
}

}  // namespace

QString ThemeStudio::exportId() const {
    const QString saved = QSettings().value(kExportIdsKey + document_.id).toString();
    return isValidThemeId(saved) ? saved : nameId();
}

void ThemeStudio::saveExportId(const QString& id) {
    QSettings settings;
    if (id.isEmpty() || id == nameId()) {
        settings.remove(kExportIdsKey + document_.id);
    } else {
        settings.setValue(kExportIdsKey + document_.id, id);
    }
}

QString ThemeStudio::savedDescription() const {
    return QSettings().value(kDescriptionsKey + document_.id).toString();
}

void ThemeStudio::saveDescription(const QString& text) {
    QSettings settings;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        settings.remove(kDescriptionsKey + document_.id);
    } else {
        settings.setValue(kDescriptionsKey + document_.id, trimmed);
    }
}

QDialog* ThemeStudio::descriptionSheet(bool forGallery) {
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("themeDescriptionSheet"));
    sheet->setWindowTitle(forGallery ? tr("Submit to the gallery") : tr("Export theme"));
    auto* layout = new QVBoxLayout(sheet);

    auto* idLabel = new QLabel(tr("Theme &ID"), sheet);
    layout->addWidget(idLabel);
    auto* idField = new QLineEdit(exportId(), sheet);
    idField->setObjectName(QStringLiteral("themeExportId"));
    idField->setAccessibleName(tr("Theme ID"));
    idField->setMaxLength(64);
    idField->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[a-z0-9][a-z0-9-]{0,63}")), idField));
    idLabel->setBuddy(idField);
    layout->addWidget(idField);
    auto* caption = new QLabel(sheet);
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    layout->addWidget(caption);
    layout->addSpacing(8);

    auto* describeLabel = new QLabel(tr("&Describe your theme (shown on its gallery page)"), sheet);
    describeLabel->setWordWrap(true);
    layout->addWidget(describeLabel);
    auto* description = new QPlainTextEdit(sheet);
    description->setObjectName(QStringLiteral("themeDescription"));
    description->setAccessibleName(tr("Description"));
    description->setAccessibleDescription(
        tr("Shown on the theme's gallery page, up to %1 characters").arg(kDescriptionLimit));
    description->setPlaceholderText(tr("What it looks like and what it suits, in a sentence or two."));
    description->setTabChangesFocus(true);
    description->setPlainText(savedDescription());
    describeLabel->setBuddy(description);
    layout->addWidget(description, 1);
    auto* counter = new QLabel(sheet);
    counter->setObjectName(QStringLiteral("themeDescriptionCount"));
    counter->setTextFormat(Qt::PlainText);
    counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(counter);
    auto* note = new QLabel(forGallery ? tr("Next, sign in and check your theme before it's sent. You "
                                            "can change the description while it's in review.")
                                       : tr("Saved in the .tandratheme with the theme, its preview and icon."),
                            sheet);
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, sheet);
    QPushButton* accept =
        buttons->addButton(forGallery ? tr("Continue") : tr("Export…"), QDialogButtonBox::AcceptRole);
    accept->setProperty("variant", QStringLiteral("primary"));
    accept->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    layout->addWidget(buttons);

    // The id every new theme on this base starts with: a submission has to move away from it.
    QString starterId;
    if (!document_.extends.isEmpty()) {
        QString baseName = document_.extends;
        for (const ThemeSummary& theme : ThemeManager::instance().themes()) {
            if (theme.id == document_.extends) {
                baseName = theme.name;
                break;
            }
        }
        starterId = themeSlug(applyNamePattern(baseName, tr("My %1")));
    }
    const QSet<QString> builtIns = builtInThemeIds();
    const auto validate = [=] {
        const ExportAnswersCheck check =
            checkExportAnswers(idField->text(), description->toPlainText(), forGallery, starterId, builtIns);
        caption->setText(check.caption);
        counter->setText(check.counter);
        counter->setAccessibleName(check.counterName);
        counter->setProperty("over", check.over);
        counter->style()->unpolish(counter);
        counter->style()->polish(counter);
        accept->setEnabled(check.acceptable);
    };
    validate();
    connect(idField, &QLineEdit::textChanged, sheet, validate);
    connect(description, &QPlainTextEdit::textChanged, sheet, validate);
    connect(sheet, &QDialog::accepted, this, [this, idField, description] {
        saveExportId(idField->text());
        saveDescription(description->toPlainText());
    });
    sheet->resize(520, 400);
    description->setFocus();
    return sheet;
}

bool ThemeStudio::askDescription(bool forGallery) {
    QDialog* sheet = descriptionSheet(forGallery);
    const bool accepted = sheet->exec() == QDialog::Accepted;
    sheet->deleteLater();
    return accepted;
}

void ThemeStudio::exportTheme() {
    if (!askDescription(false))
        return;
    writer_.flush();
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              QLatin1Char('/') + exportId() + QStringLiteral(".tandratheme");
    const QString path = QFileDialog::getSaveFileName(this, tr("Export theme"), suggested,
                                                      tr("Tandra theme (*.tandratheme)"));
    if (path.isEmpty())
        return;
    const QString error = exportTo(path);
    showStatus(error.isEmpty() ? tr("Exported %1").arg(QDir::toNativeSeparators(path)) : error);
}

void ThemeStudio::submitToGallery() {
    if (!askDescription(true))
        return;
    auto folder = std::make_shared<QTemporaryDir>();
    if (!folder->isValid()) {
        showStatus(tr("Studio couldn't prepare the theme export. Check that there is room on your computer."));
        return;
    }
    const QString path = folder->filePath(exportId() + QStringLiteral(".tandratheme"));
    const QString error = exportTo(path);
    if (!error.isEmpty()) {
        showStatus(error);
        return;
    }
    // The developer dialog holds the folder, and the bundle in it, as long as it needs them.
    if (developerOpener_)
        developerOpener_(this, path, std::move(folder));
    else
        showDeveloper(this, path, std::move(folder));
}

QString ThemeStudio::exportTo(const QString& path) {
    writer_.flush();
    QHash<QString, QString> installed;
    for (const ThemeSummary& theme : ThemeManager::instance().themes())
        installed.insert(theme.id, theme.path);
    QString error;
    ThemeDocument standalone = ThemeDocument::forExport(document_, installed, builtInThemeIds(), error);
    if (!error.isEmpty())
        return tr("Studio couldn't export this theme: %1").arg(error);
    const QString id = exportId();
    standalone.id = id;
    ThemeBundleContents bundle;
    bundle.themeJson = standalone.toJson();
    bundle.name = document_.name;
    bundle.description = savedDescription();
    bundle.version = QCoreApplication::applicationVersion();
    bundle.exportedAt = QDateTime::currentDateTimeUtc();
    bundle.preview = bundlePreview();
    bundle.icon = bundleIcon();
    bundle.basedOn = basedOnJson();
    std::unique_ptr<ThemeBundleWriter> bundleWriter = makeBundleWriter();
    if (!bundleWriter)
        return tr("This build of Studio can't write theme bundles.");
    if (!bundleWriter->writeBundle(path, bundle, error))
        return error;
    QSettings().setValue(kExportIdsKey + document_.id, id);
    return {};
}

QJsonObject ThemeStudio::basedOnJson() const {
    const QString base = document_.extends;
    if (base.isEmpty() || builtInThemeIds().contains(base))
        return {};
    for (const ThemeSummary& theme : ThemeManager::instance().themes()) {
        if (theme.id != base)
            continue;
        const QString name = theme.name.simplified();
        QJsonObject basedOn{{"id", theme.id}, {"name", (name.isEmpty() ? theme.id : name).left(80)}};
        const QString author = theme.author.simplified();
        if (!author.isEmpty())
            basedOn.insert("author", author.left(80));
        return basedOn;
    }
    return {};
}

QImage ThemeStudio::bundlePreview() {
    QImage picture;
    if (lastLoad_.ok)
        picture = renderThemePreview(lastLoad_.theme, QSize(1280, 800), headerText_);
    // A theme that can't be drawn still has the live preview to show.
    return picture.isNull() ? preview_->stagePicture() : picture;
}

QImage ThemeStudio::bundleIcon() const {
    const Theme& theme = lastLoad_.theme;
    QImage icon(256, 256, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto rounded = [&](const QRectF& rect, qreal radius, const char* token) {
        painter.setBrush(theme.color(QString::fromLatin1(token)));
        painter.drawRoundedRect(rect, radius, radius);
    };
    rounded(QRectF(8, 8, 240, 240), 48, "color.window");
    rounded(QRectF(36, 40, 184, 176), 20, "color.surface");
    rounded(QRectF(60, 70, 120, 12), 6, "color.text");
    rounded(QRectF(60, 98, 96, 12), 6, "color.text.secondary");
    rounded(QRectF(60, 126, 72, 12), 6, "color.text.tertiary");
    rounded(QRectF(60, 160, 92, 32), 10, "color.accent");
    painter.setBrush(theme.color(QStringLiteral("color.live")));
    painter.drawEllipse(QRectF(170, 164, 24, 24));
    return icon;
}

}  // namespace tandra

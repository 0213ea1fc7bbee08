#include "settings/recordings_folder_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "settings/reveal.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {
constexpr int kNarrowestElide = 40;
}  // namespace

RecordingsFolderPicker::RecordingsFolderPicker(CoreClient& core, bool applyNow, QWidget* parent)
    : QWidget(parent), core_(&core), applyNow_(applyNow), folder_(CoreClient::mediaFolder()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* pathRow = new QHBoxLayout();
    pathRow->setSpacing(6);
    pathLabel_ = new QLabel(this);
    pathLabel_->setObjectName(QStringLiteral("Muted"));
    pathLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pathLabel_->setMinimumWidth(120);
    pathRow->addWidget(pathLabel_, 1);
    auto* reveal = new QToolButton(this);
    reveal->setObjectName(QStringLiteral("RevealFolder"));
    reveal->setAutoRaise(true);
    reveal->setIcon(ThemeManager::instance().icon(QStringLiteral("folder-open")));
    reveal->setToolTip(revealActionText());
    connect(reveal, &QToolButton::clicked, this, [this, reveal] { revealFor(reveal, folder_); });
    pathRow->addWidget(reveal, 0, Qt::AlignTop);
    layout->addLayout(pathRow);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    auto* change = new QPushButton(tr("Change\u2026"), this);
    change->setObjectName(QStringLiteral("ChangeFolder"));
    change->setToolTip(tr("Choose where recordings, screenshots and saved replays go"));
    connect(change, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, tr("Save recordings in"), folder_);
        if (!chosen.isEmpty()) {
            setFolder(chosen);
        }
    });
    buttons->addWidget(change);
    resetButton_ = new QPushButton(tr("Reset to default"), this);
    resetButton_->setObjectName(QStringLiteral("ResetFolder"));
    resetButton_->setToolTip(tr("Back to %1").arg(QDir::toNativeSeparators(CoreClient::defaultMediaFolder())));
    connect(resetButton_, &QPushButton::clicked, this, [this] { setFolder(CoreClient::defaultMediaFolder()); });
    buttons->addWidget(resetButton_);
    buttons->addStretch();
    layout->addLayout(buttons);

    errorLabel_ = new QLabel(this);
    errorLabel_->setObjectName(QStringLiteral("ErrorText"));
    errorLabel_->setWordWrap(true);
    errorLabel_->hide();
    layout->addWidget(errorLabel_);
    refresh();
}

void RecordingsFolderPicker::setFolder(const QString& path) {
    const QString cleaned = QDir::cleanPath(path);
    QString error = cleaned == CoreClient::defaultMediaFolder() ? QString() : CoreClient::checkWritableFolder(cleaned);
    if (error.isEmpty() && applyNow_) {
        error = core_->setMediaFolder(cleaned);
    }
    errorLabel_->setText(error);
    errorLabel_->setVisible(!error.isEmpty());
    if (error.isEmpty()) {
        folder_ = cleaned;
        refresh();
    }
}

QString RecordingsFolderPicker::commit() {
    if (folder_ == CoreClient::mediaFolder()) {
        return {};
    }
    return core_->setMediaFolder(folder_);
}

void RecordingsFolderPicker::refresh() {
    const bool isDefault = folder_ == CoreClient::defaultMediaFolder();
    QString text = QDir::toNativeSeparators(folder_);
    if (isDefault) {
        text += tr("  (default)");
    }
    if (!QFileInfo::exists(folder_)) {
        text += tr("  (not created yet)");
    }
    displayText_ = text;
    pathLabel_->setToolTip(text);
    elidePath();
    resetButton_->setEnabled(!isDefault);
}

void RecordingsFolderPicker::elidePath() {
    pathLabel_->setText(pathLabel_->fontMetrics().elidedText(displayText_, Qt::ElideMiddle,
                                                            std::max(kNarrowestElide, pathLabel_->width())));
}

void RecordingsFolderPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elidePath();
}

}  // namespace tandra

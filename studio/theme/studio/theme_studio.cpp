#include "theme/studio/theme_studio.h"

#include <QAbstractSpinBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "diagnostics/file_watch/file_watch.h"
#include "theme/studio/document_edits.h"
#include "theme/studio/example_highlight.h"
#include "theme/studio/theme_preview.h"
#include "theme/studio/token_row.h"
#include "theme/studio/token_values.h"
#include "theme/studio/vision_overlay.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {
namespace {

Q_LOGGING_CATEGORY(themeStudioLog, "tandra.theme")

QByteArray studioFileBytes(const QString& path, bool& opened) {
    QFile file(path);
    opened = file.open(QIODevice::ReadOnly);
    return opened ? file.readAll() : QByteArray();
}

}  // namespace

ThemeStudio::ThemeStudio(const QString& themeId, QWidget* parent,
                         std::unique_ptr<WriterTimer> writerTimer, const QString& headerText)
    : QDialog(parent), writer_(nullptr, std::move(writerTimer)), headerText_(headerText) {
    setWindowFlag(Qt::Window);
    setWindowTitle(tr("Theme Studio"));
    setMinimumSize(1100, 700);
    resize(1440, 900);

    openDocument(themeId);
    openedJson_ = document_.toJson();
    // A file that couldn't be read counts as saved until the user changes something.
    savedJson_ = openedJson_;
    connect(&writer_, &ThemeFileWriter::written, this, [this] { savedJson_ = writer_.lastWritten(); });
    connect(&writer_, &ThemeFileWriter::failed, this,
            [this](const QString& message) { showStatus(message); });

    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(kPreviewPauseMs);
    connect(previewTimer_, &QTimer::timeout, this, [this] {
        ThemeManager::instance().previewDraft(document_.id, document_.toJson(), previewStage_);
        applyTimer_->start();
    });
    applyTimer_ = new QTimer(this);
    applyTimer_->setSingleShot(true);
    applyTimer_->setInterval(kApplyPauseMs);
    connect(applyTimer_, &QTimer::timeout, this,
            [this] { ThemeManager::instance().applyDraft(document_.id, document_.toJson()); });

    watchThemeFile();
    FileWatch::instance()->watch(this, QFileInfo(writer_.path).absolutePath(),
                                 [this](const QString&) { fileChanged(); });

    buildLayout();
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        update();
        if (ThemeManager::instance().currentId() != document_.id)
            switchedAway_ = true;
    });
    refresh(false);
}

ThemeStudio::~ThemeStudio() {
    qDeleteAll(rows_);
}

void ThemeStudio::openDocument(const QString& themeId) {
    ThemeManager& themes = ThemeManager::instance();
    QString existing;
    for (const ThemeSummary& theme : themes.themes()) {
        if (!themeId.isEmpty() && theme.id == themeId && !theme.path.startsWith(QLatin1Char(':')))
            existing = theme.path;
    }
    if (!existing.isEmpty()) {
        writer_.path = existing;
        bool opened = false;
        const QByteArray bytes = studioFileBytes(existing, opened);
        QString error;
        document_.id = themeId;
        if (!opened || !ThemeDocument::fromJson(bytes, document_, error)) {
            // The file can't be taken in: nothing is saved over it until the user edits.
            document_ = ThemeDocument();
            document_.id = themeId;
            keepUnreadFile_ = true;
        }
        return;
    }
    const QString folder = ThemeManager::userThemesDir();
    const QList<ThemeSummary> listed = themes.themes();
    document_ = newThemeDocument(themes.current(), tr("My %1"), [&](const QString& candidate) {
        return themeIdTaken(candidate, folder, listed);
    });
    writer_.path = folder + QLatin1Char('/') + document_.id + QStringLiteral(".json");
    QDir().mkpath(folder);
    writer_.schedule(document_.toJson());
    writer_.flush();
    themes.rescan();
}

void ThemeStudio::watchThemeFile() {
    FileWatch::instance()->watch(this, writer_.path, [this](const QString&) { fileChanged(); });
}

void ThemeStudio::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(headerPanel());
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);

    tokenScroll_ = new QScrollArea(splitter);
    tokenScroll_->setWidgetResizable(true);
    tokenScroll_->setFrameShape(QFrame::NoFrame);
    tokenScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tokenScroll_->setMinimumWidth(470);
    wheelguard::install(tokenScroll_);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(16, 12, 12, 16);
    panelLayout->setSpacing(6);
    buildTokenRows(panelLayout);
    panelLayout->addStretch();
    tokenScroll_->setWidget(panel);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    preview_ = new ThemePreview(right, true, headerText_);
    rightLayout->addWidget(preview_, 1);
    previewStage_ = preview_->stage();
    vision_ = preview_->visionOverlay();
    highlight_ = preview_->exampleHighlight();
    rightLayout->addWidget(checksPanel());

    splitter->addWidget(tokenScroll_);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({480, 960});
}

void ThemeStudio::showStatus(const QString& text, const QString& objectName) {
    statusLine_->setText(text);
    if (!objectName.isEmpty() && statusLine_->objectName() != objectName) {
        statusLine_->setObjectName(objectName);
        statusLine_->style()->unpolish(statusLine_);
        statusLine_->style()->polish(statusLine_);
    }
}

void ThemeStudio::setTokenValue(const QString& name, const QJsonValue& value) {
    setDocumentToken(document_, name, value);
}

void ThemeStudio::setToken(const QString& name, const QJsonValue& value) {
    setTokenValue(name, value);
    refresh(false);
}

void ThemeStudio::refresh(bool noSave) {
    const QByteArray text = document_.toJson();
    const ThemeLoadResult result = ThemeManager::instance().load(document_.id, text);
    syncHeader();
    if (!result.ok) {
        // A preview or an apply due from the last good text would read this one: neither runs
        // until the text is good again.
        previewTimer_->stop();
        applyTimer_->stop();
        showStatus(tr("Not applied: %1").arg(result.errors.join(QStringLiteral("; "))),
                   QStringLiteral("ErrorText"));
        return;
    }
    lastLoad_ = result;
    refreshRows();
    statusLine_->setToolTip(QDir::toNativeSeparators(writer_.path));
    showStatus(result.warnings.isEmpty()
                   ? tr("Saves to %1 in your themes folder as you edit.")
                         .arg(QFileInfo(writer_.path).fileName())
                   : result.warnings.join(QStringLiteral("; ")),
               QStringLiteral("Caption"));
    refreshChecks();
    previewTimer_->start();
    if (noSave)
        return;
    // A file that couldn't be read when the window opened is kept until the user changes something.
    if (keepUnreadFile_ && text == openedJson_)
        return;
    keepUnreadFile_ = false;
    writer_.schedule(text);
}

void ThemeStudio::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focused = focusWidget();
    if (enter && (qobject_cast<QLineEdit*>(focused) != nullptr ||
                  qobject_cast<QAbstractSpinBox*>(focused) != nullptr)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ThemeStudio::fileChanged() {
    if (!FileWatch::instance()->isWatched(writer_.path) && QFileInfo::exists(writer_.path))
        watchThemeFile();
    bool opened = false;
    const QByteArray bytes = studioFileBytes(writer_.path, opened);
    if (opened && bytes == document_.toJson())
        savedJson_ = bytes;
    if (!opened || bytes == writer_.lastWritten() || bytes == document_.toJson())
        return;
    ThemeDocument fromFile;
    fromFile.id = document_.id;
    QString error;
    if (!ThemeDocument::fromJson(bytes, fromFile, error)) {
        showStatus(tr("The file was edited and has a problem: %1").arg(error));
        return;
    }
    QStringList notices;
    if (fromFile.id != document_.id) {
        notices << tr("The file's id changed to \"%1\"; Theme Studio keeps editing \"%2\".")
                       .arg(fromFile.id, document_.id);
        fromFile.id = document_.id;
    }
    // Writing the pending edits now would put them over the edit just made elsewhere, which the
    // window is about to take: the file's version wins, and the user is told.
    if (writer_.hasPending()) {
        writer_.discard();
        notices << tr("Your unsaved edits gave way to the file's new version.");
    }
    document_ = fromFile;
    savedJson_ = document_.toJson();
    keepUnreadFile_ = false;
    refresh(true);
    if (!notices.isEmpty() && lastLoad_.ok && statusLine_->objectName() == QLatin1String("Caption"))
        showStatus(notices.join(QLatin1Char(' ')));
}

QString ThemeStudio::nameId() const {
    return proposedThemeId(document_, ThemeManager::instance().themes());
}

QString ThemeStudio::themeDisplayName(const QString& id) const {
    for (const ThemeSummary& theme : ThemeManager::instance().themes()) {
        if (theme.id == id)
            return theme.name;
    }
    return id == document_.id ? document_.name : id;
}

QString ThemeStudio::provenanceText(const QString& token) const {
    return tokenProvenance(token, document_, lastLoad_,
                           [this](const QString& id) { return themeDisplayName(id); });
}

void ThemeStudio::done(int result) {
    previewTimer_->stop();
    applyTimer_->stop();
    const QString nativePath = QDir::toNativeSeparators(writer_.path);
    if (!writer_.flush()) {
        QMessageBox question(QMessageBox::Warning, tr("Your theme wasn't saved"),
                             tr("Studio couldn't save %1.\n\nKeep editing to try again (or export "
                                "the theme), or close and lose these changes.")
                                 .arg(nativePath),
                             QMessageBox::NoButton, this);
        QPushButton* keep = question.addButton(tr("Keep editing"), QMessageBox::AcceptRole);
        question.addButton(tr("Close without saving"), QMessageBox::DestructiveRole);
        question.setDefaultButton(keep);
        question.exec();
        if (question.clickedButton() == keep)
            return;
    }
    ThemeManager& themes = ThemeManager::instance();
    themes.clearDraft(document_.id);
    themes.rescan();
    if (switchedAway_) {
        qCInfo(themeStudioLog).noquote() << "theme: Theme Studio closed, leaving" << themes.currentId()
                                         << "(switched away from" << document_.id << "while open)";
    } else {
        themes.apply(document_.id);
        qCInfo(themeStudioLog).noquote() << "theme: Theme Studio closed, using" << document_.id
                                         << "from" << nativePath;
    }
    QDialog::done(result);
}

}  // namespace tandra

#include "live/go_live_dialog.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "live/destination_audio.h"
#include "live/go_live_hooks.h"
#include "live/go_live_press.h"
#include "live/go_live_toggle.h"
#include "live/info/category_picker.h"
#include "live/info/chip_input.h"
#include "live/info/stream_info_editor.h"
#include "live/info/stream_manager_dialog.h"
#include "live/key_state.h"
#include "live/platforms/saved_platforms.h"
#include "mixer/enter_guard.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {
namespace {

QLabel* mutedLine() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("Muted"));
    label->setWordWrap(true);
    return label;
}

QLabel* sectionLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("SectionLabel"));
    return label;
}

}  // namespace

GoLiveDialog::GoLiveDialog(const QJsonArray& destinations, QWidget* parent)
    : QDialog(parent), destinations_(destinations) {
    setObjectName(QStringLiteral("GoLiveDialog"));
    build();
}

GoLiveDialog::GoLiveDialog(const QJsonObject& destination, QWidget* parent)
    : GoLiveDialog(QJsonArray{destination}, parent) {}

void GoLiveDialog::setAudioPlanSource(AudioPlanSource source) {
    golive::hooks::audioPlanSource() = std::move(source);
}

void GoLiveDialog::setViewerMixCard(ViewerMixCard card) {
    golive::hooks::viewerMixCard() = std::move(card);
}

void GoLiveDialog::setSilentSoundCheck(SilentSoundCheck check) {
    golive::hooks::silentSoundCheck() = std::move(check);
}

void GoLiveDialog::setDestinationEditor(DestinationEditor editor) {
    golive::hooks::destinationEditor() = std::move(editor);
}

bool GoLiveDialog::isVertical(int index) const {
    return destinations_.at(index).toObject().value(QStringLiteral("canvas")).toString() ==
           QLatin1String("vertical");
}

QString GoLiveDialog::nameOf(int index) const {
    const QJsonObject record = destinations_.at(index).toObject();
    return record.value(QStringLiteral("kind")).toString() == QLatin1String("orbisk")
               ? tr("Orbisk")
               : record.value(QStringLiteral("name")).toString();
}

void GoLiveDialog::build() {
    setWindowTitle(tr("Go live"));
    setMinimumWidth(620);
    const int count = static_cast<int>(destinations_.size());
    bool anyVertical = false;
    bool anyOrbisk = false;
    bool anyPlatform = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            if (isVertical(i) == (pass == 1)) {
                displayOrder_.append(i);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const QString kind = destinations_.at(i).toObject().value(QStringLiteral("kind")).toString();
        anyVertical = anyVertical || isVertical(i);
        anyOrbisk = anyOrbisk || kind == QLatin1String("orbisk");
        anyPlatform = anyPlatform || kind == QLatin1String("platform");
    }
    for (int i = 0; i < count; ++i) {
        toggles_.append(nullptr);
        chips_.append(nullptr);
        rows_.append(nullptr);
        drawers_.append(nullptr);
        subtitles_.append(nullptr);
        keptSubtitles_.append(QString());
        titleOverrides_.append(nullptr);
        tokens_.append(nullptr);
        keyBoxes_.append(nullptr);
        keyMarks_.append(nullptr);
        keyReasons_.append(nullptr);
        keyHelps_.append(nullptr);
        keyFixes_.append(nullptr);
        vodSafe_.append(nullptr);
        audioSent_.append(nullptr);
        audioNotes_.append(nullptr);
        vodNotes_.append(nullptr);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("GoLiveContent"));
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(24, 22, 24, 10);
    layout->setSpacing(14);
    auto* title = new QLabel(tr("Go live"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(ThemeManager::instance().number(QStringLiteral("font.size.title")) + 6);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);
    if (count > 1) {
        countLine_ = mutedLine();
        layout->addWidget(countLine_);
    }
    if (anyOrbisk) {
        layout->addWidget(buildSharedCard());
    }
    if (count > 1) {
        layout->addWidget(sectionLabel(tr("DESTINATIONS")));
    }
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    bool horizontalLabelled = false;
    bool verticalLabelled = false;
    for (const int i : displayOrder_) {
        if (anyVertical && !isVertical(i) && !horizontalLabelled) {
            rows->addWidget(sectionLabel(tr("HORIZONTAL")));
            horizontalLabelled = true;
        }
        if (isVertical(i) && !verticalLabelled) {
            rows->addWidget(sectionLabel(tr("VERTICAL")));
            verticalLabelled = true;
        }
        rows_[i] = buildDestinationRow(i);
        rows->addWidget(rows_[i]);
    }
    layout->addLayout(rows);
    if (anyPlatform) {
        layout->addWidget(buildKeyChecklist());
    }
    layout->addStretch(1);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("GoLiveList"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setMinimumHeight(160);
    scroll_->setWidget(content_);
    wheelguard::install(scroll_);
    outer->addWidget(scroll_, 1);

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("GoLiveFooter"));
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(24, 10, 24, 20);
    footerLayout->setSpacing(10);
    outer->addWidget(footer);
    const QString silent =
        golive::hooks::silentSoundCheck() ? golive::hooks::silentSoundCheck()() : QString();
    if (!silent.isEmpty()) {
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("GoLiveSilentSound"));
        frame->setFrameShape(QFrame::StyledPanel);
        auto* line = new QHBoxLayout(frame);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(10);
        auto* icon = new QLabel;
        icon->setPixmap(tintedIconPixmap(QStringLiteral("volume-x"), QStringLiteral("color.warning"), 16));
        line->addWidget(icon, 0, Qt::AlignTop);
        auto* text = new QLabel(silent);
        text->setObjectName(QStringLiteral("GoLiveSilentSoundText"));
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        line->addWidget(text, 1);
        footerLayout->addWidget(frame);
    }
    status_ = mutedLine();
    status_->hide();
    footerLayout->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    summary_ = mutedLine();
    buttons->addWidget(summary_, 1);
    auto* cancel = new QPushButton(tr("Cancel"));
    buttons->addWidget(cancel);
    goLive_ = new QPushButton(tr("Go live"));
    goLive_->setObjectName(QStringLiteral("GoLiveButton"));
    goLive_->setProperty("variant", QStringLiteral("primary"));
    buttons->addWidget(goLive_);
    footerLayout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    installEnterGuard(this, goLive_);
    goLive_->setFocus();
    connect(this, &QDialog::accepted, this, &GoLiveDialog::saveChoices);

    golive::Press::Ui ui;
    ui.showStatus = [this](const QString& text) {
        status_->setText(text);
        status_->setVisible(!text.isEmpty());
    };
    ui.setBusy = [this](bool busy) { goLive_->setEnabled(!busy); };
    ui.proceed = [this] { accept(); };
    golive::Press::Hooks hooks;
    if (editor_) {
        QPointer<StreamInfoEditor> editor(editor_);
        hooks.skipStreamInfo = [] { return golive::skipOnGoLive(); };
        hooks.streamInfoRead = [editor] { return editor && editor->isLoaded(); };
        hooks.anySavesToLit = [editor] { return editor && !editor->litPlatforms().isEmpty(); };
        hooks.saveBlocker = [editor] { return editor ? editor->statusText() : QString(); };
        hooks.saveStreamInfo = [editor](std::function<void(const QJsonObject&)> done) {
            if (editor) {
                editor->apply(std::move(done));
            }
        };
    }
    press_ = new golive::Press(std::move(hooks), std::move(ui), this);
    connect(goLive_, &QPushButton::clicked, this, &GoLiveDialog::goLive);

    refreshKeys();
    fitToScreen(nullptr);
}

QFrame* GoLiveDialog::buildSharedCard() {
    editor_ = new StreamInfoEditor;
    editor_->setObjectName(QStringLiteral("GoLiveShared"));
    editor_->setGoLiveMode(true);
    editor_->load();
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("GoLiveSharedCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(editor_);
    auto* more = mutedLine();
    more->setText(tr("Description, languages and more are in <a href=\"#\">Stream info</a>."));
    more->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(more, &QLabel::linkActivated, this, [this] {
        StreamManagerDialog manager(this);
        manager.exec();
        editor_->load();
    });
    layout->addWidget(more);
    if (golive::hooks::viewerMixCard()) {
        // The viewer-mix summary of the first service destination over Quillet.
        for (const QJsonValue& one : destinations_) {
            const QJsonObject record = one.toObject();
            if (record.value(QStringLiteral("kind")).toString() == QLatin1String("orbisk") &&
                record.value(QStringLiteral("protocol")).toString() == QLatin1String("quillet")) {
                if (QWidget* mix = golive::hooks::viewerMixCard()(this)) {
                    layout->addWidget(mix);
                }
                break;
            }
        }
    }
    return card;
}

void GoLiveDialog::fillForSnapshot(const QString& title, const QString& category, const QString& picture,
                                   const QStringList& tags, const QList<int>& offRows, int openRow) {
    if (editor_) {
        if (auto* edit = editor_->findChild<QLineEdit*>(QStringLiteral("StreamTitle"))) {
            edit->setText(title);
        }
        editor_->categoryPicker()->setCategoryRecord(
            {{"name", category}, {"slug", "just-chatting"}, {"source", "Orbisk"}, {"art", picture}});
        editor_->tagInput()->setChips(tags);
    }
    for (const int row : offRows) {
        if (GoLiveToggle* toggle = toggles_.value(row)) {
            toggle->setOn(false);
        }
    }
    if (openRow >= 0) {
        if (QFrame* drawer = drawers_.value(openRow)) {
            drawer->show();
        }
    }
    updateSummary();
}

QJsonArray GoLiveDialog::chosenDestinations() const {
    QJsonArray chosen;
    for (int i = 0; i < destinations_.size(); ++i) {
        if (toggles_.value(i) == nullptr || toggles_[i]->isOn()) {
            chosen.append(chosenDestination(i));
        }
    }
    return chosen;
}

bool GoLiveDialog::isChosen(int index) const {
    return toggles_.value(index) == nullptr || toggles_[index]->isOn();
}

QJsonObject GoLiveDialog::chosenDestination(int index) const {
    const QJsonObject record = destinations_.at(index).toObject();
    const QString kind = record.value(QStringLiteral("kind")).toString();
    const QString canvas = isVertical(index) ? QStringLiteral("vertical") : QStringLiteral("main");
    // Every member the record brings goes on to the core; the window only completes it.
    QJsonObject chosen = record;
    chosen.remove(QStringLiteral("canvas_info"));
    if (kind == QLatin1String("orbisk")) {
        chosen.remove(QStringLiteral("canvas"));
        return chosen;
    }
    if (kind != QLatin1String("platform")) {
        chosen.insert(QStringLiteral("kind"), QStringLiteral("whip"));
        if (!record.contains(QStringLiteral("dest"))) {
            chosen.insert(QStringLiteral("dest"), record.value(QStringLiteral("id")));
        }
        if (tokens_.value(index) && !tokens_[index]->text().isEmpty()) {
            chosen.insert(QStringLiteral("token"), tokens_[index]->text());
        }
    }
    chosen.insert(QStringLiteral("canvas"), canvas);
    if (vodSafe_.value(index)) {
        chosen.insert(QStringLiteral("vod_safe_audio"), vodSafe_[index]->currentData().toString());
    }
    if (audioSent_.value(index)) {
        setAudioMode(chosen, audioSent_[index]->currentData().toString());
    }
    if (keyBoxes_.value(index) && !keyBoxes_[index]->text().trimmed().isEmpty()) {
        chosen.insert(QStringLiteral("key"), keyBoxes_[index]->text().trimmed());
    }
    return chosen;
}

void GoLiveDialog::updateSummary() {
    int ready = 0;
    QStringList needKey;
    QStringList skipped;
    for (int i = 0; i < destinations_.size(); ++i) {
        if (!isChosen(i)) {
            skipped.append(nameOf(i));
        } else if (keyMissing(i)) {
            needKey.append(nameOf(i));
        } else {
            ++ready;
        }
    }
    if (countLine_) {
        countLine_->setText(tr("Going live to %1 of %2 destinations at once.")
                                .arg(ready)
                                .arg(destinations_.size()));
    }
    QString text = tr("%n ready", nullptr, ready);
    if (!needKey.isEmpty()) {
        text += tr(" \u00b7 %1 needs a stream key").arg(needKey.join(tr(", ")));
    }
    if (!skipped.isEmpty()) {
        text += tr(" \u00b7 %1 skipped this stream").arg(skipped.join(tr(", ")));
    }
    summary_->setText(text);
}

void GoLiveDialog::goLive() {
    QStringList missing;
    int first = -1;
    int ready = 0;
    for (int i = 0; i < destinations_.size(); ++i) {
        if (!isChosen(i)) {
            continue;
        }
        if (keyMissing(i)) {
            missing.append(nameOf(i));
            first = first < 0 ? i : first;
        } else {
            ++ready;
        }
    }
    if (ready == 0 && !missing.isEmpty()) {
        status_->setText(
            tr("Add the stream key for %1 first: paste it in its box.").arg(missing.join(tr(", "))));
        status_->show();
        if (QLineEdit* box = keyBoxes_.value(first)) {
            scroll_->ensureWidgetVisible(box, 50, 50);
            box->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    press_->press();
}

void GoLiveDialog::saveChoices() {
    QSettings settings;
    for (int i = 0; i < destinations_.size(); ++i) {
        const QJsonObject record = destinations_.at(i).toObject();
        const QString dest = record.value(QStringLiteral("dest")).toString();
        if (vodSafe_.value(i)) {
            settings.setValue(QStringLiteral("destinations/vod_safe_audio/%1")
                                  .arg(record.value(QStringLiteral("dest")).toString(QStringLiteral("twitch"))),
                              vodSafe_[i]->currentData().toString());
        }
        const QString key = keyBoxes_.value(i) ? keyBoxes_[i]->text().trimmed() : QString();
        if (isChosen(i) && !key.isEmpty()) {
            const QByteArray failure = takeCoreString(
                core_stream_key_set(dest.toUtf8().constData(), key.toUtf8().constData()));
            if (!failure.isEmpty()) {
                qWarning().noquote() << "go live: couldn't save the new stream key:"
                                     << QString::fromUtf8(failure);
            } else {
                markKeySaved(dest);
            }
        }
        if (audioSent_.value(i)) {
            saveAudioChoice(record.value(QStringLiteral("kind")).toString(), dest,
                            audioSent_[i]->currentData().toString());
        }
    }
}

void GoLiveDialog::showEvent(QShowEvent* event) {
    QScreen* screen = nullptr;
    if (parentWidget() && parentWidget()->window()->screen()) {
        screen = parentWidget()->window()->screen();
    } else {
        screen = this->screen();
    }
    fitToScreen(screen);
    QDialog::showEvent(event);
}

void GoLiveDialog::fitToScreen(QScreen* screen) {
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int horizontal = isVisible() && frame.width() > width() ? frame.width() - width() : 16;
    const int vertical = isVisible() && frame.height() > height() ? frame.height() - height() : 40;
    const int maxWidth = std::max(available.width() - horizontal - 16, 320);
    const int maxHeight =
        std::max(static_cast<int>(std::trunc(available.height() * 0.92)) - vertical, 240);
    const int minWidth = std::min(maxWidth, 620);
    const int minHeight = std::min(layout()->minimumSize().height(), maxHeight);
    setMinimumSize(minWidth, minHeight);
    setMaximumSize(maxWidth, maxHeight);
    const int chrome = scroll_->isVisible()
                           ? height() - scroll_->viewport()->height()
                           : layout()->sizeHint().height() - scroll_->sizeHint().height();
    const int wantedHeight = chrome + content_->sizeHint().height();
    const int wantedWidth =
        content_->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width();
    resize(std::max(minWidth, std::min(maxWidth, std::max(sizeHint().width(), wantedWidth))),
           std::max(minHeight, std::min(maxHeight, wantedHeight)));
    QWidget* parentWindow = parentWidget() ? parentWidget()->window() : nullptr;
    QRect placed(QPoint(), size());
    if (parentWindow && parentWindow->isVisible() && parentWindow->screen() == screen) {
        placed.moveCenter(parentWindow->frameGeometry().center());
    } else {
        placed.moveCenter(available.center());
    }
    const int half = horizontal / 2;
    if (placed.left() < available.left() + half) {
        placed.moveLeft(available.left() + half);
    }
    if (placed.right() > available.right() + 1 - half) {
        placed.moveRight(available.right() + 1 - half);
    }
    if (placed.top() < available.top() + vertical - half) {
        placed.moveTop(available.top() + vertical - half);
    }
    if (placed.bottom() > available.bottom() + 1 - half) {
        placed.moveBottom(available.bottom() + 1 - half);
    }
    move(placed.topLeft() - QPoint(half, vertical - half));
}

QPixmap GoLiveDialog::tintedIconPixmap(const QString& name, const QString& token, int size) const {
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    QPixmap pixmap = ThemeManager::instance().icon(name).pixmap(QSize(size, size), ratio);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), ThemeManager::instance().color(token));
    return pixmap;
}

}  // namespace tandra

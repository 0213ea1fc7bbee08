// The Go live window's destination rows with their drawers and audio choices, and the stream
// keys' checklist.

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "live/destination_audio.h"
#include "live/destination_row_text.h"
#include "live/go_live_dialog.h"
#include "live/go_live_hooks.h"
#include "live/go_live_toggle.h"
#include "live/key_state.h"
#include "theme/platform_marks.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const int kNoteRefreshMs = 500;

void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QLabel* drawerHead(const QString& text) {
    auto* head = new QLabel(text);
    head->setObjectName(QStringLiteral("GoLiveDrawerHead"));
    head->setTextFormat(Qt::PlainText);
    return head;
}

QLabel* noteLabel() {
    auto* note = new QLabel;
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    return note;
}

QFormLayout* formRows() {
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    return form;
}

QStringList excludedNow() {
    QStringList names;
    const QJsonObject plan = golive::hooks::audioPlanSource()();
    for (const QJsonValue& one :
         plan.value(QStringLiteral("twitch_vod")).toObject().value(QStringLiteral("excluded")).toArray()) {
        names.append(one.toString());
    }
    return names;
}

}  // namespace

QFrame* GoLiveDialog::buildDestinationRow(int index) {
    const QJsonObject record = destinations_.at(index).toObject();
    const QString kind = record.value(QStringLiteral("kind")).toString();
    const bool service = kind == QLatin1String("orbisk");
    const bool platform = kind == QLatin1String("platform");
    const QString name = nameOf(index);
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;

    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("GoLiveDest"));
    row->setFrameShape(QFrame::StyledPanel);
    row->setProperty("off", false);
    auto* rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("GoLiveDestRow"));
    header->setCursor(Qt::PointingHandCursor);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 13, 16, 13);
    headerLayout->setSpacing(13);
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("GoLiveLogo"));
    logo->setFixedSize(34, 34);
    logo->setAlignment(Qt::AlignCenter);
    const QString logoKey =
        service ? QStringLiteral("orbisk")
                : (platform ? record.value(QStringLiteral("platform")).toString() : QString());
    QPixmap picture;
    if (!logoKey.isEmpty()) {
        picture = QPixmap(platformMarkPath(logoKey));
        if (!picture.isNull()) {
            picture = picture.scaled(QSize(22, 22) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            picture.setDevicePixelRatio(ratio);
        }
    }
    if (picture.isNull()) {
        // No picture of its own (a custom server, or a platform without artwork).
        picture = ThemeManager::instance().icon(QStringLiteral("radio")).pixmap(QSize(20, 20), ratio);
    }
    logo->setPixmap(picture);
    headerLayout->addWidget(logo);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* nameLabel = new QLabel(name);
    nameLabel->setObjectName(QStringLiteral("GoLiveDestName"));
    nameLabel->setTextFormat(Qt::PlainText);
    texts->addWidget(nameLabel);
    QString subtitle;
    if (service) {
        subtitle = golive::serviceSubtitle(record);
    } else if (platform) {
        subtitle = golive::platformSubtitle(record, golive::encodePlan(record));
    } else {
        subtitle = golive::customServerSubtitle();
    }
    auto* sub = new QLabel(subtitle);
    sub->setObjectName(QStringLiteral("GoLiveDestSub"));
    sub->setTextFormat(Qt::PlainText);
    sub->setWordWrap(false);
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sub->setToolTip(subtitle);
    texts->addWidget(sub);
    headerLayout->addLayout(texts, 1);
    auto* chip = new QLabel(tr("Ready"));
    chip->setObjectName(QStringLiteral("GoLiveStatus"));
    chip->setProperty("state", QStringLiteral("ready"));
    headerLayout->addWidget(chip);
    auto* toggle = new GoLiveToggle;
    headerLayout->addWidget(toggle);
    rowLayout->addWidget(header);

    toggles_[index] = toggle;
    chips_[index] = chip;
    subtitles_[index] = sub;
    keptSubtitles_[index] = subtitle;

    auto* drawer = new QFrame;
    drawer->setObjectName(QStringLiteral("GoLiveDrawer"));
    drawer->setFrameShape(QFrame::StyledPanel);
    auto* drawerLayout = new QVBoxLayout(drawer);
    drawerLayout->setContentsMargins(16, 14, 16, 16);
    drawerLayout->setSpacing(10);
    if (!service && !platform) {
        drawerLayout->addWidget(drawerHead(tr("JUST FOR THIS SERVER")));
        auto* form = formRows();
        auto* token = new QLineEdit;
        token->setEchoMode(QLineEdit::Password);
        token->setPlaceholderText(tr("If the server needs one"));
        form->addRow(tr("Token"), token);
        drawerLayout->addLayout(form);
        tokens_[index] = token;
    }
    if (!service) {
        drawerLayout->addWidget(
            drawerHead(tr("JUST FOR %1 (OVERRIDES THE SHARED TITLE)").arg(name.toUpper())));
        auto* title = new QLineEdit;
        title->setObjectName(QStringLiteral("StreamTitle"));
        title->setPlaceholderText(tr("Leave blank to use the shared title"));
        drawerLayout->addWidget(title);
        titleOverrides_[index] = title;
        if (editor_) {
            auto* inherit = new QLabel(tr("Category & tags <b>follow the shared values \u2191</b>"));
            inherit->setObjectName(QStringLiteral("GoLiveInherit"));
            inherit->setTextFormat(Qt::RichText);
            drawerLayout->addWidget(inherit);
        }
    }
    addAudioChoices(index, drawer);
    if (drawerLayout->count() > 0) {
        drawer->hide();
        rowLayout->addWidget(drawer);
        drawers_[index] = drawer;
        header->setProperty("rowIndex", index);
        header->installEventFilter(this);
    } else {
        delete drawer;
    }

    connect(toggle, &GoLiveToggle::toggled, this, [this, index] {
        updateRowOff(index);
        updateStatusChip(index);
        updateSummary();
    });
    updateRowOff(index);
    return row;
}

void GoLiveDialog::addAudioChoices(int index, QFrame* drawer) {
    const QJsonObject record = destinations_.at(index).toObject();
    auto* layout = static_cast<QVBoxLayout*>(drawer->layout());
    const bool twitch = isTwitchDestination(record);
    if (hasAudioChoice(record)) {
        auto* form = formRows();
        QComboBox* sent = makeAudioSentCombo(audioMode(record));
        form->addRow(QCoreApplication::translate("DestinationAudio", "Audio sent"), sent);
        layout->addLayout(form);
        QLabel* note = noteLabel();
        layout->addWidget(note);
        audioSent_[index] = sent;
        audioNotes_[index] = note;
        connect(sent, &QComboBox::currentIndexChanged, this, [this, index] {
            updateAudioNote(index);
            updateVodNote(index);
        });
        updateAudioNote(index);
        if (golive::hooks::audioPlanSource()) {
            // Sources marked Live only in the mixer while the window is open show here.
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this, index] { updateAudioNote(index); });
            timer->start(kNoteRefreshMs);
        }
    }
    if (twitch) {
        auto* form = formRows();
        QComboBox* vod = makeVodSafeCombo(vodSafeValue(record));
        form->addRow(tr("VOD-safe audio"), vod);
        layout->addLayout(form);
        QLabel* note = noteLabel();
        layout->addWidget(note);
        vodSafe_[index] = vod;
        vodNotes_[index] = note;
        connect(vod, &QComboBox::currentIndexChanged, this, [this, index] { updateVodNote(index); });
        updateVodNote(index);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, index] { updateVodNote(index); });
        timer->start(kNoteRefreshMs);
    }
}

void GoLiveDialog::updateAudioNote(int index) {
    QComboBox* sent = audioSent_.value(index);
    if (!sent) {
        return;
    }
    const bool twitch = isTwitchDestination(destinations_.at(index).toObject());
    const QString mode = sent->currentData().toString();
    const bool withPlan = static_cast<bool>(golive::hooks::audioPlanSource());
    audioNotes_[index]->setText(
        audioSentNote(mode, withPlan ? excludedNow() : QStringList(), withPlan, twitch));
}

void GoLiveDialog::updateVodNote(int index) {
    QComboBox* vod = vodSafe_.value(index);
    if (!vod) {
        return;
    }
    QComboBox* sent = audioSent_.value(index);
    if (sent && sent->currentData().toString() == QLatin1String("vod_safe")) {
        vod->setEnabled(false);
        vodNotes_[index]->setText(vodNoteNotNeeded());
        return;
    }
    vod->setEnabled(true);
    const auto& source = golive::hooks::audioPlanSource();
    vodNotes_[index]->setText(
        source ? vodMixSummary(source().value(QStringLiteral("twitch_vod")).toObject(),
                               vod->currentData().toString())
               : vodNoteWithoutPlan());
}

void GoLiveDialog::updateRowOff(int index) {
    QFrame* row = rows_.value(index);
    if (!row) {
        // While the row is being built its frame is the toggle's grandparent.
        row = qobject_cast<QFrame*>(toggles_[index]->parentWidget()->parentWidget());
    }
    const bool chosen = isChosen(index);
    if (row) {
        row->setProperty("off", !chosen);
        repolish(row);
    }
    subtitles_[index]->setText(chosen ? keptSubtitles_[index] : golive::offSubtitle());
}

bool GoLiveDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* header = qobject_cast<QWidget*>(watched);
    if (header && event->type() == QEvent::MouseButtonPress &&
        header->property("rowIndex").isValid()) {
        // The switch flips on its own release; a press on it does not open the drawer.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (qobject_cast<GoLiveToggle*>(header->childAt(at)) == nullptr) {
            if (QFrame* drawer = drawers_.value(header->property("rowIndex").toInt())) {
                drawer->setVisible(!drawer->isVisible());
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QFrame* GoLiveDialog::buildKeyChecklist() {
    auto* list = new QFrame;
    list->setObjectName(QStringLiteral("GoLiveKeyChecklist"));
    list->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(6);
    auto* head = new QLabel(tr("STREAM KEYS"));
    head->setObjectName(QStringLiteral("SectionLabel"));
    layout->addWidget(head);
    for (const int i : displayOrder_) {
        const QJsonObject record = destinations_.at(i).toObject();
        if (record.value(QStringLiteral("kind")).toString() != QLatin1String("platform")) {
            continue;
        }
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* mark = new QLabel;
        mark->setObjectName(QStringLiteral("GoLiveKeyMark"));
        mark->setFixedSize(16, 16);
        line->addWidget(mark, 0, Qt::AlignTop);
        auto* reason = new QLabel;
        reason->setObjectName(QStringLiteral("GoLiveKeyReason"));
        reason->setTextFormat(Qt::PlainText);
        reason->setWordWrap(true);
        line->addWidget(reason, 1);
        layout->addLayout(line);

        auto* fix = new QWidget;
        fix->setObjectName(QStringLiteral("GoLiveKeyFix"));
        auto* fixLayout = new QVBoxLayout(fix);
        fixLayout->setContentsMargins(24, 0, 0, 4);
        fixLayout->setSpacing(6);
        auto* help = noteLabel();
        fixLayout->addWidget(help);
        auto* pasteLine = new QHBoxLayout;
        pasteLine->setContentsMargins(0, 0, 0, 0);
        pasteLine->setSpacing(8);
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("GoLiveKeyBox"));
        box->setEchoMode(QLineEdit::Password);
        pasteLine->addWidget(box, 1);
        if (golive::hooks::destinationEditor()) {
            auto* edit = new QPushButton(
                tr("Edit %1\u2026").arg(record.value(QStringLiteral("name")).toString()));
            edit->setObjectName(QStringLiteral("GoLiveKeyEdit"));
            edit->setAutoDefault(false);
            connect(edit, &QPushButton::clicked, this, [this, i] { editDestination(i); });
            pasteLine->addWidget(edit);
        }
        fixLayout->addLayout(pasteLine);
        fix->hide();
        layout->addWidget(fix);
        connect(box, &QLineEdit::textChanged, this, [this, i] {
            updateKeyRow(i);
            updateSummary();
        });
        keyMarks_[i] = mark;
        keyReasons_[i] = reason;
        keyHelps_[i] = help;
        keyBoxes_[i] = box;
        keyFixes_[i] = fix;
    }
    return list;
}

void GoLiveDialog::refreshKeys() {
    keyStates_ = checkStreamKeys(destinations_);
    for (int i = 0; i < destinations_.size(); ++i) {
        updateKeyRow(i);
    }
    updateSummary();
}

bool GoLiveDialog::keyMissing(int index) const {
    if (!keyStates_.at(index).toObject().value(QStringLiteral("missing")).toBool()) {
        return false;
    }
    QLineEdit* box = keyBoxes_.value(index);
    return box == nullptr || box->text().trimmed().isEmpty();
}

bool GoLiveDialog::keysNeedAttention(const QJsonArray& destinations) {
    return streamKeysNeedAttention(destinations);
}

void GoLiveDialog::updateKeyRow(int index) {
    updateStatusChip(index);
    QLabel* reason = keyReasons_.value(index);
    if (!reason) {
        return;
    }
    const QString name = destinations_.at(index).toObject().value(QStringLiteral("name")).toString();
    const KeyCheck check = describeKeyState(keyStates_.at(index).toObject(), name);
    const bool typed = !keyBoxes_[index]->text().trimmed().isEmpty();
    const bool ok = !check.attention || typed;
    QLabel* mark = keyMarks_[index];
    mark->setPixmap(ok ? tintedIconPixmap(QStringLiteral("circle-check"), QStringLiteral("color.success"), 16)
                       : tintedIconPixmap(QStringLiteral("circle-alert"), QStringLiteral("color.warning"), 16));
    mark->setProperty("state", ok ? QStringLiteral("ready") : QStringLiteral("pending"));
    repolish(mark);
    reason->setText(typed && check.attention
                        ? tr("%1 \u00b7 new key, saved when you go live").arg(name)
                        : tr("%1 \u00b7 %2").arg(name, check.label));
    keyHelps_[index]->setText(check.help);
    keyBoxes_[index]->setPlaceholderText(check.missing ? tr("Paste your stream key")
                                                       : tr("Paste the new key"));
    keyFixes_[index]->setVisible(check.attention);
}

void GoLiveDialog::updateStatusChip(int index) {
    QLabel* chip = chips_.value(index);
    if (!chip) {
        return;
    }
    const KeyCheck check = describeKeyState(keyStates_.at(index).toObject(), QString());
    QLineEdit* box = keyBoxes_.value(index);
    const bool ready = !check.attention || (box && !box->text().trimmed().isEmpty());
    chip->setVisible(isChosen(index));
    chip->setText(ready ? tr("Ready") : (check.missing ? tr("Needs a key") : tr("Check key")));
    chip->setProperty("state", ready ? QStringLiteral("ready") : QStringLiteral("pending"));
    repolish(chip);
}

void GoLiveDialog::editDestination(int index) {
    const auto& editor = golive::hooks::destinationEditor();
    if (!editor) {
        return;
    }
    QJsonObject record = destinations_.at(index).toObject();
    const QJsonObject edited = editor(record.value(QStringLiteral("dest")).toString(), this);
    if (edited.isEmpty()) {
        return;
    }
    for (const char* member : {"server", "name"}) {
        if (edited.contains(QLatin1String(member))) {
            record.insert(QLatin1String(member), edited.value(QLatin1String(member)));
        }
    }
    destinations_.replace(index, record);
    if (QLineEdit* box = keyBoxes_.value(index)) {
        box->clear();
    }
    refreshKeys();
}

}  // namespace tandra

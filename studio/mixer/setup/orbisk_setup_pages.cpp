// The set-up dialog's five pages, each built again from the entries and the choices whenever it
// is shown; every control writes straight into the choices.

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "core/core_client.h"
#include "mixer/newsource/sound_source_icon.h"
#include "mixer/setup/orbisk_setup_dialog.h"
#include "mixer/setup/setup_flags.h"
#include "mixer/viewer_audio.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// Every widget hidden and deleted later (a handler of one of them may be running), nested
// layouts emptied and deleted.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

QLabel* label(const QString& text, const char* name, bool wrap = false) {
    auto* shown = new QLabel(text);
    shown->setObjectName(QString::fromLatin1(name));
    shown->setWordWrap(wrap);
    return shown;
}

QLabel* iconLabel(const QString& iconName, int size) {
    auto* shown = new QLabel;
    shown->setPixmap(ThemeManager::instance().icon(iconName).pixmap(size, size));
    return shown;
}

void showCaption(QLabel* caption, const QString& text) {
    caption->setText(text);
    caption->setVisible(!text.isEmpty());
}

}  // namespace

void OrbiskSetupDialog::rebuildPage(int page) {
    if (page < 0 || page >= pageLayouts_.size() || pageLayouts_.at(page) == nullptr) {
        return;
    }
    QVBoxLayout* layout = pageLayouts_.at(page);
    clearLayout(layout);
    QStringList names;
    for (const QJsonValue& value : entries_) {
        names.append(setupDisplayName(value.toObject()));
    }
    if (page == 0) {
        buildWelcome(layout, names);
        return;
    }
    if (page == kPages - 1) {
        buildSummary(layout);
        return;
    }
    if (entries_.isEmpty()) {
        auto* empty = label(tr("No sources with sound yet. Microphones, game audio and music show "
                               "up here once they're in a scene."),
                            "EmptyState", true);
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
        layout->addStretch(1);
        if (page == 1) {
            updateSliderCount();
        }
        return;
    }
    buildRows(page, layout);
}

void OrbiskSetupDialog::buildWelcome(QVBoxLayout* layout, const QStringList& names) {
    auto* count = new QFrame;
    count->setObjectName(QStringLiteral("SetupRow"));
    auto* countBox = new QVBoxLayout(count);
    countBox->setContentsMargins(14, 12, 14, 12);
    countBox->setSpacing(4);
    if (entries_.isEmpty()) {
        countBox->addWidget(label(tr("No sources with sound yet"), "PermissionTitle"));
        countBox->addWidget(label(tr("Add a microphone or game audio to a scene, then open this "
                                     "again from Settings › Set up audio for Orbisk…"),
                                  "Muted", true));
    } else {
        countBox->addWidget(label(entries_.size() == 1
                                      ? tr("1 source with sound")
                                      : tr("%1 sources with sound").arg(entries_.size()),
                                  "PermissionTitle"));
        countBox->addWidget(label(setupJoinNames(names), "Muted", true));
    }
    layout->addWidget(count);
    if (protocol_ != QLatin1String("quillet")) {
        auto* banner = new QFrame;
        banner->setObjectName(QStringLiteral("QuilletBanner"));
        auto* bannerBox = new QVBoxLayout(banner);
        bannerBox->setContentsMargins(12, 8, 12, 8);
        const QuilletAvailability quillet = quilletAvailability();
        const QString first = quillet.available
                                  ? tr("Orbisk is set to send with WHIP, which carries one mix.")
                                  : quillet.reason;
        bannerBox->addWidget(
            label(first + QLatin1Char(' ') +
                      tr("These choices are saved, and apply whenever Orbisk sends with Quillet."),
                  "Muted", true));
        layout->addWidget(banner);
    }
    auto* covers = new QFrame;
    auto* coversBox = new QVBoxLayout(covers);
    coversBox->setContentsMargins(2, 6, 2, 2);
    coversBox->setSpacing(10);
    const struct {
        const char* icon;
        QString text;
    } lines[] = {
        {"sliders-horizontal", tr("Which sources viewers get a slider for")},
        {"film", tr("What stays out of your VODs")},
        {"audio-lines", tr("What Cutter+ records as separate stems")},
    };
    for (const auto& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(iconLabel(QString::fromLatin1(line.icon), 16));
        auto* text = new QLabel(line.text);
        row->addWidget(text, 1);
        coversBox->addLayout(row);
    }
    layout->addWidget(covers);
    layout->addSpacing(4);
    layout->addWidget(label(tr("Nothing changes until you press Done. You can come back any time "
                               "from Settings › Set up audio for Orbisk…"),
                            "Caption", true));
    layout->addStretch(1);
}

void OrbiskSetupDialog::buildRows(int page, QVBoxLayout* layout) {
    QHash<QString, QString> routeKinds;
    if (page == 3) {
        routeKinds =
            setupRouteKinds(audioSetupPlan(core_, setupChoicesArray(entries_, choices_), true));
        cutterCaption_->setText(cutterPlusKnown_
                                    ? tr("Cutter+ is on your Orbisk account.")
                                    : tr("Cutter+ is a Orbisk feature. Stems are recorded once "
                                         "your account has it, and these choices are kept until "
                                         "then."));
    }
    QList<QWidget*> controls;
    for (const QJsonValue& value : entries_) {
        const QJsonObject entry = value.toObject();
        const QString source = entry.value(QStringLiteral("source")).toString();
        const QString send = entry.value(QStringLiteral("send")).toString();
        const bool transitions = isTransitionsEntry(entry);
        const bool music = entry.value(QStringLiteral("music")).toBool();
        QVBoxLayout* nameColumn = nullptr;
        QHBoxLayout* row = nullptr;
        QFrame* frame = makeSourceRow(entry, &nameColumn, &row);
        QPointer<QLabel> caption = label(QString(), "Caption", true);
        nameColumn->addWidget(caption);
        const SetupChoice now = choices_[source];
        if (page == 1) {
            showCaption(caption,
                        !send.isEmpty()
                            ? tr("Mixed into the “%1” send, which has one slider").arg(send)
                        : now.viewers == QLatin1String("not_sent") ? tr("Stays on this computer")
                                                                   : QString());
            QFrame* control = makeSegmented(
                entry, row,
                {{QStringLiteral("slider"), tr("Own slider")},
                 {QStringLiteral("no_slider"), tr("No slider")},
                 {QStringLiteral("not_sent"), tr("Not sent")}},
                now.viewers,
                {tr("Viewers get a slider for it in their mixer."),
                 tr("Viewers hear it in the stream mix without their own slider."),
                 tr("Never leaves your computer: not heard by viewers, not in the VOD.")},
                send.isEmpty(), [this, source, caption](const QString& key) {
                    choices_[source].viewers = key;
                    if (caption) {
                        showCaption(caption, key == QLatin1String("not_sent")
                                                 ? tr("Stays on this computer")
                                                 : QString());
                    }
                    updateSliderCount();
                });
            const QList<QToolButton*> buttons = control->findChildren<QToolButton*>();
            controls.append(QList<QWidget*>(buttons.begin(), buttons.end()));
        } else if (page == 2) {
            const bool notSent = now.viewers == QLatin1String("not_sent");
            showCaption(caption, setupVodCaption(now, send, music));
            QFrame* control = makeSegmented(
                entry, row,
                {{QStringLiteral("vod"), tr("In VOD")}, {QStringLiteral("live"), tr("Live only")}},
                notSent     ? QString()
                : now.inVod ? QStringLiteral("vod")
                            : QStringLiteral("live"),
                {tr("It's in the VOD."),
                 tr("Viewers hear it live; it's left out of the VOD (music, DMCA).")},
                send.isEmpty() && !notSent,
                [this, source, send, music, caption](const QString& key) {
                    SetupChoice& choice = choices_[source];
                    choice.inVod = key == QLatin1String("vod");
                    if (caption) {
                        showCaption(caption, setupVodCaption(choice, send, music));
                    }
                });
            const QList<QToolButton*> buttons = control->findChildren<QToolButton*>();
            controls.append(QList<QWidget*>(buttons.begin(), buttons.end()));
        } else {
            const StemState fixed = setupStemState(routeKinds.value(source), transitions);
            if (!fixed.state.isEmpty()) {
                showCaption(caption, fixed.note);
                auto* state = label(fixed.state, "Muted");
                state->setToolTip(fixed.note);
                row->addWidget(state, 0, Qt::AlignVCenter);
            } else {
                showCaption(caption, tr("Shares a track with others: record it on its own too"));
                auto* stem = new QCheckBox(tr("Stem"));
                stem->setAccessibleName(
                    tr("Record %1 as a stem").arg(entry.value(QStringLiteral("name")).toString()));
                stem->setToolTip(
                    tr("Record it as its own stem file for Cutter+, even though "
                       "viewers hear it mixed with others."));
                stem->setChecked(now.stem);
                connect(stem, &QCheckBox::toggled, this,
                        [this, source](bool on) { choices_[source].stem = on; });
                row->addWidget(stem, 0, Qt::AlignVCenter);
                controls.append(stem);
            }
        }
        layout->addWidget(frame);
    }
    layout->addStretch(1);
    controls.append({skipButton_, backButton_, nextButton_});
    for (int i = 1; i < controls.size(); ++i) {
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
    }
    if (page == 1) {
        updateSliderCount();
    }
}

void OrbiskSetupDialog::buildSummary(QVBoxLayout* layout) {
    const SetupSummary summary =
        setupSummary(entries_, audioSetupPlan(core_, setupChoicesArray(entries_, choices_), true));
    addSummaryRow(layout, tr("Viewers hear"), summary.hear, QString());
    addSummaryRow(layout, tr("Has its own slider"), summary.sliders, QString());
    addSummaryRow(layout, tr("In your VOD"), summary.vod, QString());
    addSummaryRow(
        layout, tr("Separate tracks for Cutter+"), summary.stems,
        cutterPlusKnown_ ? QString() : tr("Recorded once your Orbisk account has Cutter+."));
    if (!summary.staysHere.isEmpty()) {
        addSummaryRow(layout, tr("Stays on this computer"), summary.staysHere, QString());
    }
    layout->addStretch(1);
}

void OrbiskSetupDialog::addSummaryRow(QVBoxLayout* layout, const QString& title,
                                      const QStringList& names, const QString& caption) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("SetupRow"));
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(14, 10, 14, 10);
    box->setSpacing(3);
    box->addWidget(label(title.toUpper(), "SectionLabel"));
    box->addWidget(
        label(names.isEmpty() ? tr("Nothing") : setupJoinNames(names), "SetupValue", true));
    if (!caption.isEmpty()) {
        box->addWidget(label(caption, "Caption", true));
    }
    layout->addWidget(frame);
}

QFrame* OrbiskSetupDialog::makeSourceRow(const QJsonObject& entry, QVBoxLayout** names,
                                         QHBoxLayout** row) {
    const bool transitions = isTransitionsEntry(entry);
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("SetupRow"));
    auto* box = new QHBoxLayout(frame);
    box->setContentsMargins(12, 8, 10, 8);
    box->setSpacing(12);
    box->addWidget(iconLabel(
        transitions ? QStringLiteral("film")
                    : soundSourceIconName(entry.value(QStringLiteral("type_id")).toString()),
        18));
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    auto* name = label(transitions ? tr("Transitions (stinger sounds)")
                                   : entry.value(QStringLiteral("name")).toString(),
                       "PermissionTitle");
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(name);
    box->addLayout(column, 1);
    *names = column;
    *row = box;
    return frame;
}

QFrame* OrbiskSetupDialog::makeSegmented(const QJsonObject& entry, QHBoxLayout* row,
                                         const QList<std::pair<QString, QString>>& options,
                                         const QString& current, const QStringList& tooltips,
                                         bool enabled, std::function<void(const QString&)> chosen) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("Segmented"));
    auto* box = new QHBoxLayout(frame);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(2);
    auto* group = new QButtonGroup(frame);
    group->setExclusive(true);
    const QString name = entry.value(QStringLiteral("name")).toString();
    for (int i = 0; i < options.size(); ++i) {
        auto* button = new QToolButton(frame);
        button->setText(options.at(i).second);
        button->setToolTip(tooltips.value(i));
        button->setCheckable(true);
        button->setChecked(options.at(i).first == current);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(QStringLiteral("%1: %2").arg(name, options.at(i).second));
        group->addButton(button, i);
        box->addWidget(button);
    }
    frame->setEnabled(enabled);
    QStringList keys;
    for (const auto& option : options) {
        keys.append(option.first);
    }
    connect(group, &QButtonGroup::idClicked, this,
            [keys, chosen = std::move(chosen)](int id) { chosen(keys.value(id)); });
    row->addWidget(frame, 0, Qt::AlignVCenter);
    return frame;
}

void OrbiskSetupDialog::updateSliderCount() {
    if (sliderCaption_ == nullptr) {
        return;
    }
    sliderCaption_->setText(
        setupSliderCount(audioSetupPlan(core_, setupChoicesArray(entries_, choices_), false)));
}

}  // namespace tandra

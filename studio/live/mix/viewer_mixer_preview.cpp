#include "live/mix/viewer_mixer_preview.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

#include "core/core_client.h"
#include "live/mix/viewer_mix_words.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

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

QToolButton* speaker(bool muted, bool accent) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(ThemeManager::instance().icon(muted ? QStringLiteral("volume-x") : QStringLiteral("volume-2"), accent));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(22, 22);
    return button;
}

}  // namespace

ViewerMixerPreview::ViewerMixerPreview(CoreClient& core, QWidget* parent) : QFrame(parent), core_(&core) {
    setObjectName(QStringLiteral("ViewerMixer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(0);
    layout->addLayout(rows_);
}

QWidget* ViewerMixerPreview::makeRow(const QString& label, double volume, bool muted, const QString& kind,
                                     const QString& source, bool nameStyle, int indent) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("ViewerMixerRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8 + indent, 5, 8, 5);
    layout->setSpacing(8);
    QToolButton* mute = speaker(muted, !muted);
    mute->setObjectName(QStringLiteral("ViewerMixerMute"));
    mute->setCheckable(true);
    mute->setChecked(muted);
    auto* name = new QLabel;
    name->setObjectName(nameStyle ? QStringLiteral("ViewerMixerName") : QStringLiteral("ViewerMixerLabel"));
    name->setMinimumWidth(70);
    name->setMaximumWidth(150);
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    name->setText(QFontMetrics(name->font()).elidedText(label, Qt::ElideRight, 150));
    auto* fader = new QSlider(Qt::Horizontal);
    fader->setObjectName(QStringLiteral("ViewerMixerSlider"));
    fader->setRange(0, 100);
    fader->setValue(muted ? 0 : static_cast<int>(std::lround(volume * 100)));
    fader->setEnabled(!muted);
    auto* percent = new QLabel(tr("%1%").arg(fader->value()));
    percent->setObjectName(QStringLiteral("Muted"));
    percent->setMinimumWidth(36);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(fader, &QSlider::valueChanged, percent, [percent](int value) { percent->setText(tr("%1%").arg(value)); });
    layout->addWidget(mute);
    layout->addWidget(name);
    layout->addWidget(fader, 1);
    layout->addWidget(percent);

    const bool editable = kind == QLatin1String("source") && !source.isEmpty();
    if (kind == QLatin1String("stem")) {
        row->setToolTip(tr("An Cutter+ stem: recorded for you, never played live. Orbisk's player still lists it, "
                           "and its slider moves nothing."));
        name->setEnabled(false);
        fader->setEnabled(false);
        mute->setEnabled(false);
    } else if (editable) {
        row->setToolTip(tr("Where viewers' slider starts: drag to change it. The speaker sets whether it starts muted."));
        CoreClient* core = core_;
        connect(fader, &QSlider::valueChanged, this, [core, source](int value) {
            core->transact(tr("Viewers start at"),
                           QJsonArray{setAudioCommand(source, QStringLiteral("viewer_volume"), value / 100.0)},
                           QStringLiteral("viewer:") + source);
        });
        connect(mute, &QToolButton::toggled, this, [core, source](bool on) {
            core->transact(on ? tr("Viewers start muted") : tr("Viewers start unmuted"),
                           QJsonArray{setAudioCommand(source, QStringLiteral("viewer_muted"), on)});
        });
    } else if (kind == QLatin1String("master")) {
        row->setToolTip(tr("Each viewer's own volume for the whole stream."));
        fader->setAttribute(Qt::WA_TransparentForMouseEvents);
        mute->setAttribute(Qt::WA_TransparentForMouseEvents);
        mute->setIcon(ThemeManager::instance().icon(QStringLiteral("volume-2"), true));
    } else {
        row->setToolTip(kind == QLatin1String("hidden")
                            ? tr("The hidden sources' track. Orbisk's player lists it with a slider of its own; "
                                 "viewers start it at full.")
                        : kind == QLatin1String("send") ? tr("A send: one slider for all its sources. Viewers start it at full.")
                                                        : tr("The shared \"Other\" slider. Viewers start it at full."));
        fader->setAttribute(Qt::WA_TransparentForMouseEvents);
        fader->setFocusPolicy(Qt::NoFocus);
        mute->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return row;
}

void ViewerMixerPreview::showPlan(const QJsonObject& plan) {
    clearLayout(rows_);
    const QJsonObject mixer = plan.value(QStringLiteral("mixer")).toObject();
    auto* header = new QLabel(tr("Audio Mixer").toUpper());
    header->setObjectName(QStringLiteral("ViewerMixerHeader"));
    header->setContentsMargins(8, 2, 8, 6);
    rows_->addWidget(header);

    auto rowOf = [this](const QJsonObject& row, int indent) {
        const QJsonArray sources = row.value(QStringLiteral("sources")).toArray();
        return makeRow(row.value(QStringLiteral("label")).toString(), row.value(QStringLiteral("volume")).toDouble(1.0),
                       row.value(QStringLiteral("muted")).toBool(), row.value(QStringLiteral("kind")).toString(),
                       sources.isEmpty() ? QString() : sources.first().toString(), false, indent);
    };
    QList<QWidget*> entries;
    QList<bool> breaks;
    entries.append(makeRow(tr("Master"), 1.0, false, QStringLiteral("master"), QString(), true, 0));
    breaks.append(false);
    auto* rule = new QFrame;
    rule->setObjectName(QStringLiteral("ViewerMixerRule"));
    rule->setFixedHeight(1);
    entries.append(rule);
    breaks.append(false);
    for (const QJsonValue& one : mixer.value(QStringLiteral("loose")).toArray()) {
        entries.append(rowOf(one.toObject(), 0));
        breaks.append(true);
    }
    for (const QJsonValue& one : mixer.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject group = one.toObject();
        const QJsonArray rows = group.value(QStringLiteral("rows")).toArray();
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("ViewerMixerRow"));
        block->setToolTip(tr("A group on the viewer's side: its own mute and fader over its tracks."));
        auto* blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(8, 5, 8, 3);
        blockLayout->setSpacing(2);
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        QToolButton* mute = speaker(false, true);
        mute->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(mute);
        auto* chevron = new QLabel;
        chevron->setPixmap(ThemeManager::instance().icon(QStringLiteral("chevron-down")).pixmap(12, 12));
        line->addWidget(chevron);
        auto* name = new QLabel(group.value(QStringLiteral("name")).toString());
        name->setObjectName(QStringLiteral("ViewerMixerName"));
        line->addWidget(name);
        auto* count = new QLabel(QStringLiteral("· %1").arg(rows.size()));
        count->setObjectName(QStringLiteral("ViewerMixerCount"));
        line->addWidget(count);
        line->addStretch(1);
        blockLayout->addLayout(line);
        auto* sliderLine = new QHBoxLayout;
        sliderLine->setContentsMargins(28, 0, 0, 0);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("ViewerMixerSlider"));
        slider->setRange(0, 100);
        slider->setValue(100);
        slider->setAttribute(Qt::WA_TransparentForMouseEvents);
        sliderLine->addWidget(slider);
        blockLayout->addLayout(sliderLine);
        entries.append(block);
        breaks.append(true);
        for (const QJsonValue& row : rows) {
            entries.append(rowOf(row.toObject(), 12));
            breaks.append(false);
        }
    }
    const int n = static_cast<int>(entries.size());
    if (!mixer.value(QStringLiteral("shown")).toBool()) {
        rows_->addWidget(entries.first());
        for (int i = 1; i < n; ++i) {
            entries[i]->deleteLater();
        }
        auto* caption = new QLabel(mixer.value(QStringLiteral("sliders")).toInt() != 0
                                       ? tr("Viewers get one track, so Orbisk shows them only its volume, not a mixer.")
                                       : tr("No sound goes to viewers yet."));
        caption->setObjectName(QStringLiteral("Caption"));
        caption->setWordWrap(true);
        caption->setContentsMargins(8, 6, 8, 4);
        rows_->addWidget(caption);
        setMinimumWidth(280);
        return;
    }
    if (n - 2 <= 5) {
        for (QWidget* entry : entries) {
            rows_->addWidget(entry);
        }
        setMinimumWidth(300);
        return;
    }
    // Two columns, split where the halves come closest without parting a group from its rows.
    int split = 2;
    int best = std::abs(2 * split - n - 2);
    for (int i = 3; i <= n; ++i) {
        if ((i == n || breaks[i]) && std::abs(2 * i - n - 2) < best) {
            best = std::abs(2 * i - n - 2);
            split = i;
        }
    }
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    for (int i = 0; i < n; ++i) {
        (i < split ? left : right)->addWidget(entries[i]);
    }
    left->addStretch(1);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    rows_->addLayout(columns, 0);
    setMinimumWidth(560);
}

}  // namespace tandra

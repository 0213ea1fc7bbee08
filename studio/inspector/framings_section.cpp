#include "inspector/framings_section.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/core_client.h"
#include "inspector/easing.h"
#include "inspector/layer_lookup.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kDefaultDurationMs = 600;
const int kTimingPresets[] = {0, 300, 500, 600, 750, 1000, 1500, 2000};

}  // namespace

int framingDuration(const QJsonObject& framing) {
    const QJsonValue value = framing.value("duration_ms");
    if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble())) {
        return kDefaultDurationMs;
    }
    return value.toInt();
}

QString durationText(int ms) {
    return QCoreApplication::translate("QObject", "%1 s").arg(QString::number(ms / 1000.0, 'g', 3));
}

QString framingsSignature(const QJsonObject& item) {
    QString signature;
    for (const QJsonValue& value : item.value("framings").toArray()) {
        const QJsonObject framing = value.toObject();
        const QJsonValue duration = framing.value("duration_ms");
        const qint64 ms =
            duration.isDouble() && duration.toDouble() == std::floor(duration.toDouble())
                ? duration.toInteger()
                : 0;
        signature += framing.value("id").toString() + framing.value("name").toString() +
                     QString::number(ms) + easingSummary(framing.value("easing").toObject()) +
                     QLatin1Char(';');
    }
    return signature;
}

FramingsSection::FramingsSection(CoreClient& client, const QString& itemId, QWidget* parent)
    : QWidget(parent), client_(client), itemId_(itemId) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(tr("Framings").toUpper(), this);
    title->setObjectName(QStringLiteral("SectionLabel"));
    header->addWidget(title);
    header->addStretch(1);
    auto* save = new QToolButton(this);
    save->setObjectName(QStringLiteral("SaveFraming"));
    save->setText(tr("Save current"));
    save->setIcon(ThemeManager::instance().icon(QStringLiteral("plus")));
    save->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    save->setAutoRaise(true);
    save->setToolTip(
        tr("Save where this layer is now (position, size and crop) as a framing you can move "
           "back to"));
    connect(save, &QToolButton::clicked, this, &FramingsSection::saveCurrent);
    header->addWidget(save);
    outer->addLayout(header);

    const QJsonArray framings = item().value("framings").toArray();
    if (framings.isEmpty()) {
        auto* caption = new QLabel(
            tr("Save a few layouts for this layer (for example Standard, Zoomed, Race finished), "
               "then click one to move there smoothly."),
            this);
        caption->setObjectName(QStringLiteral("Caption"));
        caption->setWordWrap(true);
        outer->addWidget(caption);
        return;
    }
    for (const QJsonValue& value : framings) {
        const QJsonObject framing = value.toObject();
        const QString name = framing.value("name").toString();
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* move = new QPushButton(QString(name).replace('&', "&&"), this);
        move->setToolTip(tr("Move here"));
        move->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        move->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px;"));
        const QString framingId = framing.value("id").toString();
        connect(move, &QPushButton::clicked, this, [this, framingId, name] {
            send(tr("Move to %1").arg(name),
                 {{"cmd", "move_to_framing"}, {"item", itemId_}, {"framing", framingId}});
        });
        moveButtons_ << move;
        row->addWidget(move, 1);
        auto* summary = new QLabel(
            QStringLiteral("%1 · %2").arg(durationText(framingDuration(framing)),
                                          easingSummary(framing.value("easing").toObject())),
            this);
        summary->setObjectName(QStringLiteral("Caption"));
        summary->setMinimumWidth(summary->fontMetrics().horizontalAdvance("0.75 s · Overshoot"));
        summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(summary, 0);
        auto* more = new QToolButton(this);
        more->setText(QString(QChar(0x22EF)));
        more->setAutoRaise(true);
        more->setToolTip(tr("Timing, feel, update, rename or delete"));
        connect(more, &QToolButton::clicked, this,
                [this, framing, more] { showMenu(framing, more); });
        row->addWidget(more, 0);
        outer->addLayout(row);
    }
}

void FramingsSection::setLocked(bool locked) {
    locked_ = locked;
    for (QPushButton* button : moveButtons_) {
        button->setEnabled(!locked);
        button->setToolTip(locked ? tr("The layer is locked: unlock it to move it here")
                                  : tr("Move here"));
    }
}

QJsonObject FramingsSection::item() const {
    return findEditedLayer(client_.readers(), itemId_);
}

void FramingsSection::send(const QString& label, const QJsonObject& command) {
    client_.transact(label, QJsonArray{command});
}

void FramingsSection::updateFraming(const QString& framingId, const QJsonObject& patch,
                                    const QString& label) {
    QJsonObject command{{"cmd", "update_framing"}, {"item", itemId_}, {"framing", framingId}};
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        command.insert(it.key(), it.value());
    }
    send(label, command);
}

void FramingsSection::saveCurrent() {
    QSet<QString> names;
    const QJsonArray framings = item().value("framings").toArray();
    for (const QJsonValue& value : framings) {
        names.insert(value.toObject().value("name").toString().toLower());
    }
    qsizetype n = framings.size() + 1;
    QString proposal = tr("Framing %1").arg(n);
    while (names.contains(proposal.toLower())) {
        proposal = tr("Framing %1").arg(++n);
    }
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Save framing"), tr("Name"),
                                               QLineEdit::Normal, proposal, &ok)
                             .trimmed();
    if (!ok || name.isEmpty()) {
        return;
    }
    send(tr("Save framing"),
         {{"cmd", "save_framing"}, {"item", itemId_}, {"id", CoreClient::newId()}, {"name", name}});
}

void FramingsSection::showMenu(const QJsonObject& framing, QWidget* anchor) {
    const QString id = framing.value("id").toString();
    const QString name = framing.value("name").toString();
    QMenu menu(this);
    QAction* move = menu.addAction(tr("Move here"));
    move->setEnabled(!locked_);
    connect(move, &QAction::triggered, this, [this, id, name] {
        send(tr("Move to %1").arg(name),
             {{"cmd", "move_to_framing"}, {"item", itemId_}, {"framing", id}});
    });
    connect(menu.addAction(tr("Update to the current layout")), &QAction::triggered, this,
            [this, id] {
                updateFraming(id, {{"recapture", true}}, tr("Update framing"));
            });
    menu.addSeparator();
    QMenu* timing = menu.addMenu(tr("Timing"));
    const int duration = framingDuration(framing);
    for (int preset : kTimingPresets) {
        QAction* entry = timing->addAction(preset == 0 ? tr("Instant") : durationText(preset));
        entry->setCheckable(true);
        entry->setChecked(preset == duration);
        connect(entry, &QAction::triggered, this, [this, id, preset] {
            updateFraming(id, {{"duration_ms", preset}}, tr("Framing timing"));
        });
    }
    connect(timing->addAction(tr("Custom…")), &QAction::triggered, this, [this, id, duration] {
        bool ok = false;
        const double seconds = QInputDialog::getDouble(this, tr("Timing"), tr("Seconds"),
                                                       duration / 1000.0, 0, 60, 2, &ok, {}, 1);
        if (ok) {
            updateFraming(id, {{"duration_ms", static_cast<qint64>(std::llround(seconds * 1000))}},
                          tr("Framing timing"));
        }
    });
    QMenu* feel = menu.addMenu(tr("Feel"));
    fillFeelMenu(feel, framing.value("easing").toObject(), [this, id](const QJsonObject& easing) {
        updateFraming(id, {{"easing", easing}}, tr("Framing feel"));
    });
    connect(menu.addAction(tr("Rename…")), &QAction::triggered, this, [this, id, name] {
        bool ok = false;
        const QString renamed = QInputDialog::getText(this, tr("Rename framing"), tr("Name"),
                                                      QLineEdit::Normal, name, &ok)
                                    .trimmed();
        if (ok && !renamed.isEmpty() && renamed != name) {
            updateFraming(id, {{"name", renamed}}, tr("Rename framing"));
        }
    });
    menu.addSeparator();
    QAction* remove =
        menu.addAction(ThemeManager::instance().icon(QStringLiteral("trash-2")), tr("Delete"));
    connect(remove, &QAction::triggered, this, [this, id] {
        send(tr("Delete framing"), {{"cmd", "delete_framing"}, {"item", itemId_}, {"framing", id}});
    });
    menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

}  // namespace tandra

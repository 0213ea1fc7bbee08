#include "automation/detect/detect_panel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "automation/detect/detect_fires_dialog.h"
#include "automation/detect/detector_editor.h"
#include "automation/widgets/tool_button.h"
#include "core/core_client.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {

namespace {

// The first `count` characters as the reader sees them (whole graphemes: a pair of surrogates, an
// emoji with its modifiers), never half of one.
QString firstCharacters(const QString& text, int count) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

QJsonArray detectorsOf(const CoreClient& core) {
    return core.readers().collection().value(QLatin1String("detectors")).toArray();
}

QColor themed(const char* token) {
    return ThemeManager::instance().color(QLatin1String(token));
}

}  // namespace

QString watchEntryLabel(const CoreClient& core, const QJsonObject& entry) {
    const QString name =
        core.readers().displayName(entry.value(QLatin1String("source")).toString());
    const QString role = entry.value(QLatin1String("role")).toString();
    return role.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(role, name);
}

QString detectorStateText(const QString& state) {
    if (state == QLatin1String("appeared")) {
        return QCoreApplication::translate("QObject", "Seen");
    }
    if (state == QLatin1String("gone")) {
        return QCoreApplication::translate("QObject", "Not seen");
    }
    return QCoreApplication::translate("QObject", "Can't tell");
}

ScoreMeter::ScoreMeter(QWidget* parent) : QWidget(parent) {
    setMinimumWidth(80);
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ScoreMeter::setValues(double score, double enter, double exit, const QString& state) {
    score_ = score;
    enter_ = enter;
    exit_ = exit;
    state_ = state;
    update();
}

QSize ScoreMeter::sizeHint() const {
    return {160, 12};
}

void ScoreMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = QRectF(rect()).adjusted(0.5, 1.5, -0.5, -1.5);
    painter.setBrush(themed("color.surface.sunken"));
    painter.drawRoundedRect(track, 3, 3);
    if (score_ >= 0) {
        QRectF bar = track;
        bar.setWidth(track.width() * std::clamp(score_, 0.0, 1.0));
        painter.setBrush(state_ == QLatin1String("appeared") ? themed("color.accent.strong")
                                                             : themed("color.text.tertiary"));
        painter.drawRoundedRect(bar, 3, 3);
    }
    painter.setPen(QPen(themed("color.text"), 1));
    for (const double threshold : {exit_, enter_}) {
        const double x = track.left() + track.width() * threshold;
        painter.drawLine(QPointF(x, track.top() - 1), QPointF(x, track.bottom() + 1));
    }
}

DetectPanel::DetectPanel(CoreClient& core, CaptureRegionFn capture, QWidget* parent)
    : QWidget(parent), core_(core), capture_(std::move(capture)) {
    setObjectName(QStringLiteral("Panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wheelguard::install(scroll);
    auto* list = new QWidget(scroll);
    cards_ = new QVBoxLayout(list);
    cards_->setContentsMargins(14, 10, 14, 10);
    cards_->setSpacing(8);
    scroll->setWidget(list);
    outer->addWidget(scroll, 1);

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("PanelToolbar"));
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(8, 4, 8, 4);
    QToolButton* add =
        makeToolButton(QStringLiteral("plus"), tr("New detector"),
                       tr("Watch a source for a picture (a menu, a HUD label, a results screen)"));
    QToolButton* fires = makeToolButton(
        QStringLiteral("history"), tr("Recent fires"),
        tr("Why detectors fired: which picture matched, its score, the source, and a picture of "
           "what it saw"));
    for (QToolButton* button : {add, fires}) {
        button->setParent(toolbar);
        tools->addWidget(button);
    }
    tools->addStretch(1);
    outer->addWidget(toolbar);
    connect(add, &QToolButton::clicked, this, [this] { openEditor({}); });
    connect(fires, &QToolButton::clicked, this,
            [this] { DetectFiresDialog::showFor(core_, QString(), window()); });

    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(200);
    connect(pollTimer_, &QTimer::timeout, this, &DetectPanel::refreshStates);
    pollTimer_->start();
    connect(&core_, &CoreClient::changed, this, &DetectPanel::onCollectionChanged);
    rebuild();
}

QString DetectPanel::signatureOf(const QJsonArray& detectors) const {
    QString signature;
    for (const QJsonValue& detector : detectors) {
        signature +=
            QString::fromUtf8(QJsonDocument(detector.toObject()).toJson(QJsonDocument::Compact));
    }
    return signature;
}

void DetectPanel::rebuild() {
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    rows_.clear();
    const QJsonArray detectors = detectorsOf(core_);
    signature_ = signatureOf(detectors);
    if (detectors.isEmpty()) {
        auto* empty =
            new QLabel(tr("No detectors yet. A detector watches a source for a picture, "
                          "like a game's results screen, so an automation can react."));
        empty->setObjectName(QStringLiteral("EmptyState"));
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        cards_->addWidget(empty);
    }
    for (const QJsonValue& entry : detectors) {
        const QJsonObject detector = entry.toObject();
        const QString id = detector.value(QLatin1String("id")).toString();
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("FilterCard"));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(10, 8, 6, 8);
        column->setSpacing(4);
        auto* header = new QHBoxLayout;
        // The name as plain text inside the bold markup: "A<B" stays "A<B".
        auto* name =
            new QLabel(QStringLiteral("<b>%1</b>")
                           .arg(detector.value(QLatin1String("name")).toString().toHtmlEscaped()),
                       card);
        name->setTextFormat(Qt::RichText);
        header->addWidget(name, 1);
        auto* more = new QToolButton(card);
        more->setText(QStringLiteral("\u22ef"));
        more->setAutoRaise(true);
        header->addWidget(more);
        column->addLayout(header);
        connect(more, &QToolButton::clicked, this,
                [this, detector, more] { showCardMenu(detector, more); });
        for (const QJsonValue& watched : detector.value(QLatin1String("watch")).toArray()) {
            const QJsonObject watch = watched.toObject();
            auto* row = new QHBoxLayout;
            auto* label = new QLabel(watchEntryLabel(core_, watch), card);
            label->setObjectName(QStringLiteral("Muted"));
            label->setTextFormat(Qt::PlainText);
            label->setMinimumWidth(140);
            row->addWidget(label);
            auto* meter = new ScoreMeter(card);
            row->addWidget(meter, 1);
            auto* state = new QLabel(detectorStateText(QString()), card);
            state->setObjectName(QStringLiteral("Caption"));
            state->setTextFormat(Qt::PlainText);
            state->setMinimumWidth(64);
            row->addWidget(state);
            column->addLayout(row);
            rows_.insert(id + watch.value(QLatin1String("source")).toString(), {meter, state});
        }
        cards_->addWidget(card);
    }
    cards_->addStretch(1);
    refreshStates();
}

void DetectPanel::onCollectionChanged() {
    if (signatureOf(detectorsOf(core_)) != signature_) {
        rebuild();
    }
}

void DetectPanel::refreshStates() {
    if (rows_.isEmpty()) {
        return;
    }
    showStates(core_.detectorStates());
}

void DetectPanel::showStates(const QJsonArray& states) {
    QHash<QString, QJsonObject> detectors;
    for (const QJsonValue& entry : detectorsOf(core_)) {
        detectors.insert(entry.toObject().value(QLatin1String("id")).toString(), entry.toObject());
    }
    for (const QJsonValue& value : states) {
        const QJsonObject record = value.toObject();
        const QString id = record.value(QLatin1String("detector")).toString();
        const QJsonObject detector = detectors.value(id);
        const double enter = detector.value(QLatin1String("enter")).toDouble(0.8);
        const double exit = detector.value(QLatin1String("exit")).toDouble(0.7);
        const QJsonValue problem = record.value(QLatin1String("problem"));
        const bool runs = problem.isNull() || problem.isUndefined();
        for (const QJsonValue& element : record.value(QLatin1String("sources")).toArray()) {
            const QJsonObject source = element.toObject();
            const auto found =
                rows_.constFind(id + source.value(QLatin1String("source")).toString());
            if (found == rows_.constEnd()) {
                continue;
            }
            ScoreMeter* meter = found->first;
            QLabel* label = found->second;
            const QString state = source.value(QLatin1String("state")).toString();
            if (source.value(QLatin1String("paused")).toBool(false)) {
                meter->setValues(-1, enter, exit, state);
                label->setText(tr("Paused (not showing)"));
                const QString tip =
                    tr("Not on air, so it isn't being watched until it shows again");
                label->setToolTip(tip);
                meter->setToolTip(tip);
                continue;
            }
            const QJsonValue score = source.value(QLatin1String("score"));
            const bool scored = score.isDouble();
            meter->setValues(scored ? score.toDouble() : -1, enter, exit, state);
            QString text = detectorStateText(state);
            if (scored) {
                text += QStringLiteral(" \u00b7 %1").arg(std::lround(score.toDouble() * 100));
            }
            QString tip = runs ? QString() : problem.toString();
            if (!runs) {
                text = tr("Can't run");
            }
            const QString read = source.value(QLatin1String("read")).toString().simplified();
            if (!read.isEmpty() && runs) {
                text += QStringLiteral(" \u00b7 \u201c%1\u201d").arg(firstCharacters(read, 24));
                tip = tr("Reads: \u201c%1\u201d").arg(read);
            }
            label->setText(text);
            label->setToolTip(tip);
            meter->setToolTip(tip);
        }
    }
}

void DetectPanel::openEditor(const QJsonObject& detector) {
    DetectorEditor editor(core_, capture_, detector, this);
    if (editor.exec() != QDialog::Accepted) {
        return;
    }
    const bool fresh = detector.isEmpty();
    core_.transact(
        fresh ? tr("New detector") : tr("Edit detector"),
        QJsonArray{QJsonObject{{QStringLiteral("cmd"), fresh ? QStringLiteral("create_detector")
                                                             : QStringLiteral("update_detector")},
                               {QStringLiteral("detector"), editor.detector()}}});
}

void DetectPanel::deleteDetector(const QJsonObject& detector) {
    core_.transact(tr("Delete detector"),
                   QJsonArray{QJsonObject{
                       {QStringLiteral("cmd"), QStringLiteral("delete_detector")},
                       {QStringLiteral("id"), detector.value(QLatin1String("id")).toString()}}});
}

void DetectPanel::showCardMenu(const QJsonObject& detector, QToolButton* button) {
    const QString id = detector.value(QLatin1String("id")).toString();
    // The record as the snapshot holds it now: an edit since the cards were made is not lost.
    QJsonObject current = detector;
    for (const QJsonValue& entry : detectorsOf(core_)) {
        if (entry.toObject().value(QLatin1String("id")).toString() == id) {
            current = entry.toObject();
        }
    }
    QMenu menu(this);
    QAction* edit = menu.addAction(tr("Edit\u2026"));
    QAction* fires = menu.addAction(ThemeManager::instance().icon(QStringLiteral("history")),
                                    tr("Recent fires\u2026"));
    QAction* remove =
        menu.addAction(ThemeManager::instance().icon(QStringLiteral("trash-2")), tr("Delete"));
    QAction* chosen = chooseBelow(menu, button);
    if (chosen == edit) {
        openEditor(current);
    } else if (chosen == fires) {
        DetectFiresDialog::showFor(core_, id, window());
    } else if (chosen == remove) {
        deleteDetector(current);
    }
}

}  // namespace tandra

#include "automation/detect/detect_fires_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "core/core_client.h"
#include "settings/reveal.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {

constexpr int kFireIdRole = Qt::UserRole + 1;
constexpr int kPictureWidth = 360;

QString tq(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

bool fourNumbers(const QJsonArray& array) {
    if (array.size() != 4) {
        return false;
    }
    for (const QJsonValue& value : array) {
        if (!value.isDouble()) {
            return false;
        }
    }
    return true;
}

bool enterKind(const QJsonObject& fire) {
    return fire.value(QLatin1String("kind")).toString() == QLatin1String("enter");
}

QPointer<DetectFiresDialog>& openWindow() {
    static QPointer<DetectFiresDialog> window;
    return window;
}

}  // namespace

QString percentText(double fraction) {
    return QStringLiteral("%1 %").arg(std::lround(fraction * 100));
}

QString matchedText(const QJsonObject& matched) {
    if (matched.isEmpty()) {
        return tq("none");
    }
    const int index = matched.value(QLatin1String("index")).toInt();
    const QString label = index == 0 ? tq("main picture") : tq("also %1").arg(index);
    const QString second =
        matched.value(QLatin1String("kind")).toString() == QLatin1String("words")
            ? tq("\u201c%1\u201d").arg(matched.value(QLatin1String("words")).toString())
            : matched.value(QLatin1String("file")).toString();
    return second.isEmpty() ? label : tq("%1 \u00b7 %2").arg(label, second);
}

QString fireScoreText(const QJsonObject& fire) {
    const QJsonValue score = fire.value(QLatin1String("score"));
    if (!score.isDouble()) {
        const QJsonValue reason = fire.value(QLatin1String("reason"));
        return reason.isString() ? reason.toString() : tq("can't tell");
    }
    if (enterKind(fire)) {
        return tq("%1 (seen at %2)")
            .arg(percentText(score.toDouble()),
                 percentText(fire.value(QLatin1String("enter")).toDouble()));
    }
    return tq("%1 (gone below %2)")
        .arg(percentText(score.toDouble()),
             percentText(fire.value(QLatin1String("exit")).toDouble()));
}

QString regionText(const QJsonArray& region) {
    if (!fourNumbers(region)) {
        return {};
    }
    return tq("x %1, y %2, %3 \u00d7 %4")
        .arg(percentText(region.at(0).toDouble()), percentText(region.at(1).toDouble()),
             percentText(region.at(2).toDouble()), percentText(region.at(3).toDouble()));
}

QString fireSourceText(const QJsonObject& fire) {
    const QString name = fire.value(QLatin1String("source_name")).toString();
    const QString role = fire.value(QLatin1String("role")).toString();
    return role.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(role, name);
}

QString fireTimeText(qint64 atMs) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(atMs).toLocalTime();
    const QString time = at.toString(QStringLiteral("HH:mm:ss.zzz"));
    if (at.date() == QDate::currentDate()) {
        return time;
    }
    return QStringLiteral("%1 %2").arg(QLocale::system().toString(at.date(), QLocale::ShortFormat),
                                       time);
}

QIcon fireRowIcon(const QPixmap& picture) {
    QPixmap icon(144, 56);
    icon.setDevicePixelRatio(2);
    icon.fill(Qt::transparent);
    if (!picture.isNull()) {
        const QPixmap scaled =
            picture.scaled(144, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&icon);
        const QSizeF size(scaled.width() / 2.0, scaled.height() / 2.0);
        painter.drawPixmap(QRectF(QPointF((72 - size.width()) / 2, (28 - size.height()) / 2), size),
                           scaled, QRectF(scaled.rect()));
    }
    return QIcon(icon);
}

QString runnerUpText(const QJsonObject& score) {
    const QJsonValue value = score.value(QLatin1String("score"));
    return DetectFiresDialog::tr("%1 \u2014 %2")
        .arg(matchedText(score).toHtmlEscaped(), value.isDouble()
                                                     ? percentText(value.toDouble())
                                                     : DetectFiresDialog::tr("can't tell"));
}

QString detailRow(const QString& label, const QString& valueHtml) {
    return QStringLiteral("<tr><td style='padding-right:12px'><b>%1</b></td><td>%2</td></tr>")
        .arg(label.toHtmlEscaped(), valueHtml);
}

QRectF outlineRect(const QPixmap& picture, const QJsonArray& region) {
    const double w = picture.width() / picture.devicePixelRatio();
    const double h = picture.height() / picture.devicePixelRatio();
    return {region.at(0).toDouble() * w, region.at(1).toDouble() * h, region.at(2).toDouble() * w,
            region.at(3).toDouble() * h};
}

DetectFiresDialog* DetectFiresDialog::showFor(CoreClient& core, const QString& detectorId,
                                              QWidget* parent) {
    QPointer<DetectFiresDialog>& window = openWindow();
    if (window) {
        window->setDetector(detectorId);
    } else {
        window = new DetectFiresDialog(core, detectorId, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

DetectFiresDialog::DetectFiresDialog(CoreClient& core, const QString& detectorId, QWidget* parent)
    : QDialog(parent), core_(core), filter_(detectorId) {
    setWindowTitle(tr("Recent fires"));
    resize(900, 620);
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* intro = new QLabel(tr("Each time a source started or stopped seeing a detector's "
                                "picture: which picture matched, how well, and what its "
                                "automations did."),
                             this);
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    top->addWidget(intro, 1);
    detectors_ = new QComboBox(this);
    detectors_->setMinimumWidth(240);
    detectors_->setToolTip(tr("One detector's fires, or every detector's"));
    top->addWidget(detectors_);
    outer->addLayout(top);

    pages_ = new QStackedWidget(this);
    empty_ = new QLabel(pages_);
    empty_->setObjectName(QStringLiteral("EmptyState"));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(empty_);
    auto* splitter = new QSplitter(Qt::Vertical, pages_);
    list_ = new QTreeWidget(splitter);
    list_->setHeaderLabels(
        {tr("Time"), tr("What"), tr("Detector"), tr("Source"), tr("Matched"), tr("Score")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setIconSize(QSize(72, 28));
    list_->setAlternatingRowColors(true);
    QHeaderView* header = list_->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    const int widths[] = {200, 60, 0, 120, 210, 150};
    for (int column = 0; column < 6; ++column) {
        if (widths[column] > 0) {
            header->resizeSection(column, widths[column]);
        }
    }
    auto* below = new QWidget(splitter);
    auto* belowLayout = new QHBoxLayout(below);
    belowLayout->setContentsMargins(0, 6, 0, 0);
    auto* pictures = new QVBoxLayout;
    frame_ = new QLabel(below);
    frame_->setFixedWidth(kPictureWidth);
    frame_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    frame_->setToolTip(tr("The whole frame when it was seen, the matched part outlined"));
    pictures->addWidget(frame_);
    matched_ = new QLabel(below);
    matched_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    matched_->setToolTip(tr("Exactly the part of the frame that matched, at full size"));
    pictures->addWidget(matched_);
    pictures->addStretch(1);
    belowLayout->addLayout(pictures);
    details_ = new QLabel(below);
    details_->setTextFormat(Qt::RichText);
    details_->setWordWrap(true);
    details_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    belowLayout->addWidget(details_, 1);
    splitter->addWidget(list_);
    splitter->addWidget(below);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 320});
    pages_->addWidget(splitter);
    outer->addWidget(pages_, 1);

    droppedNote_ = new QLabel(this);
    droppedNote_->setObjectName(QStringLiteral("Caption"));
    droppedNote_->setWordWrap(true);
    droppedNote_->hide();
    outer->addWidget(droppedNote_);

    auto* bottom = new QHBoxLayout;
    logSwitch_ = new QCheckBox(tr("Keep a log of why detectors fire"), this);
    logSwitch_->setToolTip(
        tr("Saves each fire with a picture of what matched (the newest 50, at most 50 MB)"));
    logSwitch_->setChecked(CoreClient::fireLogEnabled());
    bottom->addWidget(logSwitch_);
    bottom->addStretch(1);
    openFolder_ = new QPushButton(ThemeManager::instance().icon(QStringLiteral("folder-open")),
                                  tr("Open folder"), this);
    openFolder_->setToolTip(tr("Where the log (events.jsonl) and its pictures are kept"));
    bottom->addWidget(openFolder_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    bottom->addWidget(buttons);
    outer->addLayout(bottom);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(logSwitch_, &QCheckBox::toggled, this, [this](bool on) {
        core_.setFireLog(on);
        reload(true);
    });
    connect(openFolder_, &QPushButton::clicked, this, [this] {
        QDir().mkpath(folder_);
        QString message;
        revealPath(folder_, &message);
        if (!message.isEmpty()) {
            QToolTip::showText(openFolder_->mapToGlobal(QPoint(0, openFolder_->height())), message,
                               openFolder_);
        }
    });
    connect(detectors_, &QComboBox::currentIndexChanged, this, [this] {
        filter_ = detectors_->currentData().toString();
        reload(true);
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        showFire(item == nullptr ? QJsonObject()
                                 : fires_.value(item->data(0, kFireIdRole).toString()));
    });
    connect(&core_, &CoreClient::changed, this, &DetectFiresDialog::refreshDetectors);
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(1000);
    connect(pollTimer_, &QTimer::timeout, this, [this] { reload(false); });
    pollTimer_->start();
    refreshDetectors();
    reload(true);
}

void DetectFiresDialog::setDetector(const QString& detectorId) {
    filter_ = detectorId;
    refreshDetectors();
    reload(true);
}

void DetectFiresDialog::refreshDetectors() {
    const QJsonArray detectors =
        core_.readers().collection().value(QLatin1String("detectors")).toArray();
    QString signature;
    for (const QJsonValue& entry : detectors) {
        signature += entry.toObject().value(QLatin1String("id")).toString() +
                     entry.toObject().value(QLatin1String("name")).toString();
    }
    if (detectors_->property("shape").toString() == signature &&
        detectors_->currentData().toString() == filter_) {
        return;
    }
    const QSignalBlocker blocker(detectors_);
    detectors_->clear();
    detectors_->addItem(tr("All detectors"), QString());
    for (const QJsonValue& entry : detectors) {
        detectors_->addItem(entry.toObject().value(QLatin1String("name")).toString(),
                            entry.toObject().value(QLatin1String("id")).toString());
    }
    detectors_->setProperty("shape", signature);
    const int found =
        detectors_->findData(filter_, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
        detectors_->setCurrentIndex(found);
    } else {
        detectors_->setCurrentIndex(0);
        filter_.clear();
    }
}

void DetectFiresDialog::reload(bool force) {
    const QJsonObject status = core_.fireLogStatus();
    folder_ = status.value(QLatin1String("folder")).toString();
    openFolder_->setEnabled(!folder_.isEmpty());
    const bool enabled =
        status.value(QLatin1String("enabled")).toBool(CoreClient::fireLogEnabled());
    if (logSwitch_->isChecked() != enabled) {
        const QSignalBlocker blocker(logSwitch_);
        logSwitch_->setChecked(enabled);
    }
    const int dropped = status.value(QLatin1String("dropped")).toInt(0);
    droppedNote_->setVisible(dropped > 0);
    droppedNote_->setText(
        tr("%n fire(s) weren't saved: Studio was busy writing the ones before.", nullptr, dropped));

    const QJsonArray fires = core_.recentFires(filter_);
    QString signature = filter_;
    for (const QJsonValue& entry : fires) {
        const QJsonObject fire = entry.toObject();
        signature +=
            fire.value(QLatin1String("id")).toString() +
            (fire.value(QLatin1String("saved")).toBool(true) ? QLatin1Char('1') : QLatin1Char('0'));
    }
    if (!force && signature == listSignature_) {
        return;
    }
    listSignature_ = signature;
    if (fires.isEmpty()) {
        pages_->setCurrentIndex(0);
        empty_->setText(enabled
                            ? tr("Nothing has fired yet. Each time a detector starts or stops "
                                 "seeing its picture, it's listed here with the picture that "
                                 "matched and its score.")
                            : tr("The log is off. Turn it on below to see why detectors fire."));
        fires_.clear();
        const QSignalBlocker blocker(list_);
        list_->clear();
        pictures_.clear();
        showFire({});
        return;
    }
    pages_->setCurrentIndex(1);
    QString noted;
    if (QTreeWidgetItem* current = list_->currentItem()) {
        noted = current->data(0, kFireIdRole).toString();
    }
    const QSignalBlocker blocker(list_);
    list_->clear();
    fires_.clear();
    // Only the pictures of the fires listed stay in memory.
    QSet<QString> listed;
    for (const QJsonValue& entry : fires) {
        const QJsonObject fire = entry.toObject();
        for (const char* key : {"region_png", "frame_jpg"}) {
            const QString name = fire.value(QLatin1String(key)).toString();
            if (!name.isEmpty() && !folder_.isEmpty()) {
                listed.insert(QDir(folder_).filePath(name));
            }
        }
    }
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        it = listed.contains(it.key()) ? std::next(it) : pictures_.erase(it);
    }
    QTreeWidgetItem* select = nullptr;
    for (const QJsonValue& entry : fires) {
        const QJsonObject fire = entry.toObject();
        const QString id = fire.value(QLatin1String("id")).toString();
        fires_.insert(id, fire);
        auto* item = new QTreeWidgetItem(list_);
        item->setData(0, kFireIdRole, id);
        item->setText(
            0, fireTimeText(static_cast<qint64>(fire.value(QLatin1String("at_ms")).toDouble())));
        item->setIcon(0, fireRowIcon(picture(fire.value(QLatin1String("region_png")).toString())));
        if (!fire.value(QLatin1String("saved")).toBool(true)) {
            item->setToolTip(0, tr("Not saved: Studio was busy writing the ones before"));
        }
        item->setText(1, enterKind(fire) ? tr("Seen") : tr("Gone"));
        const QString detector = fire.value(QLatin1String("detector_name")).toString();
        item->setText(2, detector);
        item->setToolTip(2, detector);
        item->setText(3, fireSourceText(fire));
        const QString matched = matchedText(fire.value(QLatin1String("matched")).toObject());
        item->setText(4, matched);
        item->setToolTip(4, matched);
        item->setText(5, fireScoreText(fire));
        if (!noted.isEmpty() && id == noted) {
            select = item;
        }
    }
    if (select == nullptr) {
        select = list_->topLevelItem(0);
    }
    list_->setCurrentItem(select);
    showFire(fires_.value(select->data(0, kFireIdRole).toString()));
}

QPixmap DetectFiresDialog::picture(const QString& fileName) {
    if (fileName.isEmpty() || folder_.isEmpty()) {
        return {};
    }
    const QString path = QDir(folder_).filePath(fileName);
    if (const auto found = pictures_.constFind(path); found != pictures_.constEnd()) {
        return *found;
    }
    // Read on a pool thread: the window shows the fire at once and its pictures once read.
    if (!loading_.contains(path)) {
        loading_.insert(path);
        QThreadPool::globalInstance()->start([path, window = QPointer<DetectFiresDialog>(this)] {
            QImage image;
            if (QFileInfo::exists(path)) {
                image.load(path);
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [window, path, image] {
                    if (window) {
                        window->pictureRead(path, image);
                    }
                },
                Qt::QueuedConnection);
        });
    }
    return {};
}

void DetectFiresDialog::pictureRead(const QString& path, const QImage& image) {
    if (!loading_.remove(path)) {
        return;
    }
    if (pictures_.size() > 200) {
        pictures_.clear();
    }
    const QPixmap picture = QPixmap::fromImage(image);
    pictures_.insert(path, picture);
    const QDir folder(folder_);
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        const QJsonObject fire = fires_.value(item->data(0, kFireIdRole).toString());
        const QString region = fire.value(QLatin1String("region_png")).toString();
        if (!region.isEmpty() && folder.filePath(region) == path) {
            item->setIcon(0, fireRowIcon(picture));
        }
    }
    if (QTreeWidgetItem* current = list_->currentItem()) {
        const QJsonObject fire = fires_.value(current->data(0, kFireIdRole).toString());
        for (const char* key : {"region_png", "frame_jpg"}) {
            const QString name = fire.value(QLatin1String(key)).toString();
            if (!name.isEmpty() && folder.filePath(name) == path) {
                showFire(fire);
                break;
            }
        }
    }
}

bool DetectFiresDialog::picturesPending() const {
    return !loading_.isEmpty();
}

void DetectFiresDialog::showFire(const QJsonObject& fire) {
    if (fire.isEmpty()) {
        frame_->clear();
        matched_->clear();
        details_->clear();
        return;
    }
    const QJsonObject matched = fire.value(QLatin1String("matched")).toObject();
    const QPixmap frame = picture(fire.value(QLatin1String("frame_jpg")).toString());
    if (frame.isNull()) {
        frame_->setText(enterKind(fire) ? tr("(no picture kept)") : QString());
    } else {
        QPixmap shown = frame.scaledToWidth(kPictureWidth, Qt::SmoothTransformation);
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme& theme = ThemeManager::instance().current();
        const QJsonArray region = matched.value(QLatin1String("region")).toArray();
        if (fourNumbers(region)) {
            painter.setPen(QPen(theme.color(QStringLiteral("color.text")), 1, Qt::DashLine));
            painter.drawRect(outlineRect(shown, region));
        }
        const QJsonArray found = matched.value(QLatin1String("found_at")).toArray();
        if (fourNumbers(found)) {
            painter.setPen(QPen(theme.color(QStringLiteral("color.accent.strong")), 2));
            painter.drawRect(outlineRect(shown, found));
        }
        painter.end();
        frame_->setPixmap(shown);
    }
    const QPixmap part = picture(fire.value(QLatin1String("region_png")).toString());
    if (part.isNull()) {
        matched_->clear();
    } else {
        matched_->setPixmap(part.width() <= kPictureWidth
                                ? part
                                : part.scaledToWidth(kPictureWidth, Qt::SmoothTransformation));
    }

    QString rows;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(
                             static_cast<qint64>(fire.value(QLatin1String("at_ms")).toDouble()))
                             .toLocalTime();
    rows +=
        detailRow(enterKind(fire) ? tr("Seen") : tr("Gone"),
                  tr("%1 \u00b7 %2")
                      .arg(fire.value(QLatin1String("detector_name")).toString().toHtmlEscaped(),
                           at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
    rows += detailRow(tr("Source"), fireSourceText(fire).toHtmlEscaped());
    rows += detailRow(tr("Matched"), matchedText(matched).toHtmlEscaped());
    rows += detailRow(tr("Score"), fireScoreText(fire).toHtmlEscaped());
    if (fire.value(QLatin1String("runner_up")).isObject()) {
        rows += detailRow(tr("Runner-up"),
                          runnerUpText(fire.value(QLatin1String("runner_up")).toObject()));
    }
    QStringList lines;
    const QString tertiary =
        ThemeManager::instance().color(QStringLiteral("color.text.tertiary")).name();
    for (const QJsonValue& entry : fire.value(QLatin1String("references")).toArray()) {
        const QJsonObject reference = entry.toObject();
        lines.append(QStringLiteral("%1 <span style='color:%3'>(%2)</span>")
                         .arg(runnerUpText(reference),
                              regionText(reference.value(QLatin1String("region")).toArray()),
                              tertiary));
    }
    rows += detailRow(fire.value(QLatin1String("all_pictures")).toBool(false) ? tr("All of these")
                                                                              : tr("Any of these"),
                      lines.join(QStringLiteral("<br>")));
    rows += detailRow(tr("Margin"), percentText(fire.value(QLatin1String("margin")).toDouble()));
    rows += detailRow(tr("Steadiness"),
                      tr("%1: %2 in a row to count as seen, %3 to count as gone")
                          .arg(fire.value(QLatin1String("steadiness")).toString().toHtmlEscaped())
                          .arg(fire.value(QLatin1String("enter_samples")).toInt())
                          .arg(fire.value(QLatin1String("exit_samples")).toInt()));
    const QJsonArray size = fire.value(QLatin1String("frame_size")).toArray();
    if (size.size() == 2) {
        rows += detailRow(tr("Frame"),
                          tr("%1 \u00d7 %2").arg(size.at(0).toInt()).arg(size.at(1).toInt()));
    }
    QStringList rules;
    for (const QJsonValue& entry : fire.value(QLatin1String("rules")).toArray()) {
        const QJsonObject rule = entry.toObject();
        const QString name = rule.value(QLatin1String("name")).toString();
        rules.append(tr("%1 \u2014 %2")
                         .arg((name.isEmpty() ? tr("(an automation)") : name).toHtmlEscaped(),
                              rule.value(QLatin1String("action")).toString().toHtmlEscaped()));
    }
    rows += detailRow(tr("Automations"), rules.isEmpty() ? tr("none use this detector")
                                                         : rules.join(QStringLiteral("<br>")));
    const int droppedBefore = fire.value(QLatin1String("dropped_before")).toInt(0);
    if (droppedBefore > 0) {
        rows += detailRow(tr("Note"),
                          tr("%n fire(s) before this weren't saved", nullptr, droppedBefore));
    }
    details_->setText(QStringLiteral("<table cellspacing=2>") + rows + QStringLiteral("</table>"));
}

}  // namespace tandra

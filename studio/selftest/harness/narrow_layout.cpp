#include "selftest/harness/narrow_layout.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "theme/theme_manager.h"

namespace tandra::selftest {

int roundHalfAway(double value) {
    return int(value >= 0 ? value + 0.5 : value - 0.5);
}

QByteArray typeSizeDocument(const QString& id, const QString& name, const QString& extends, int px,
                            const TypeSizes& base) {
    const double scale = double(px) / double(std::max(base.body, 1));
    const QJsonObject tokens{{"font.size.body", px},
                             {"font.size.small", roundHalfAway(base.small * scale)},
                             {"font.size.caption", roundHalfAway(base.caption * scale)},
                             {"font.size.title", roundHalfAway(base.title * scale)}};
    const QJsonObject document{{"format", "tandra-theme/1"},
                               {"id", id},
                               {"name", name},
                               {"extends", extends},
                               {"tokens", tokens}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

TypeSizeOverride::TypeSizeOverride(QString id, QString name, QStringList& failures, bool zeroRestores)
    : id_(std::move(id)), name_(std::move(name)), failures_(failures), zeroRestores_(zeroRestores) {
    const ThemeManager& themes = ThemeManager::instance();
    previous_ = themes.currentId();
    base_ = {themes.number(QStringLiteral("font.size.body")), themes.number(QStringLiteral("font.size.small")),
             themes.number(QStringLiteral("font.size.caption")), themes.number(QStringLiteral("font.size.title"))};
}

void TypeSizeOverride::apply(int px) {
    ThemeManager& themes = ThemeManager::instance();
    if (px == base_.body || (px == 0 && zeroRestores_)) {
        themes.clearDraft(id_);
        themes.apply(previous_);
        return;
    }
    if (!themes.applyDraft(id_, typeSizeDocument(id_, name_, previous_, px, base_))) {
        failures_ << QStringLiteral("couldn't apply %1 px type").arg(px);
    }
}

void pumpEvents(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

QString rectText(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

void saveWidgetShot(QWidget* widget, const QString& folder, const QString& name) {
    if (widget) {
        widget->grab(QRect(QPoint(0, 0), QSize(-1, -1))).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}

int reportFailures(const QString& failWord, const QStringList& failures, const QString& okLine, int failCode) {
    if (failures.isEmpty()) {
        qInfo().noquote() << okLine;
        return 0;
    }
    for (const QString& failure : failures) {
        qInfo().noquote() << failWord << failure;
    }
    return failCode;
}

}  // namespace tandra::selftest

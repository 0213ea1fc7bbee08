// The rows check: a message with an author badge and two announcement cards painted by the dock's
// row painter at four text sizes and five screen scales, saved and measured.

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <cmath>

#include "chat/chat_delegate.h"
#include "chat/rows/emote_pictures.h"
#include "chat/selftest/chat_self_test.h"
#include "chat/selftest/self_check_support.h"
#include "theme/theme_manager.h"

namespace tandra::chat {
namespace {

struct Box {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    void add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
};

bool yellowPixel(QRgb p) {
    return qRed(p) >= 201 && qGreen(p) >= 201 && qBlue(p) <= 59;
}
bool magentaPixel(QRgb p) {
    return qRed(p) >= 201 && qBlue(p) >= 201 && qGreen(p) <= 59;
}

QString hexOf(QRgb p) {
    return QColor(p).name();
}

QString oneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

QImage paintedRow(const ChatDelegate& delegate, const QJsonObject& event, double scale, const QColor& surface) {
    const int height = std::max(1, delegate.rowHeight(event, 360));
    QImage picture(int(std::ceil(360 * scale)), int(std::ceil(height * scale)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(surface);
    QPainter painter(&picture);
    delegate.paintRow(&painter, QRect(0, 0, 360, height), event, false);
    painter.end();
    return picture;
}

void checkMessage(const QImage& picture, int textPx, double scale, const QString& label, QJsonArray& failures) {
    Box badge;
    Box centre;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (magentaPixel(p)) {
                badge.add(x, y);
                centre.add(x, y);
            } else if (yellowPixel(p)) {
                badge.add(x, y);
            }
        }
    }
    if (badge.empty() || centre.empty()) {
        failures.append(QStringLiteral("%1: no badge drawn").arg(label));
        return;
    }
    const double expected = textPx * 16.0 / 14.0 * scale;
    const double ring = expected / 6;
    if (badge.width() < expected - 3.5 || badge.width() > expected + 1.5 || badge.height() < expected - 3.5 ||
        badge.height() > expected + 1.5) {
        failures.append(QStringLiteral("%1: badge %2x%3, should be %4 square")
                            .arg(label)
                            .arg(badge.width())
                            .arg(badge.height())
                            .arg(oneDecimal(expected)));
    }
    const int top = centre.top - badge.top;
    const int bottom = badge.bottom - centre.bottom;
    const int left = centre.left - badge.left;
    const int right = badge.right - centre.right;
    if (std::min({top, bottom, left, right}) < ring - 2 || std::abs(top - bottom) > 2 || std::abs(left - right) > 2) {
        failures.append(QStringLiteral("%1: badge cut off (its ring: top %2, bottom %3, left %4, right %5 of %6)")
                            .arg(label)
                            .arg(top)
                            .arg(bottom)
                            .arg(left)
                            .arg(right)
                            .arg(oneDecimal(ring)));
    }
    if (badge.top < 1 || badge.bottom > picture.height() - 2) {
        failures.append(QStringLiteral("%1: badge at rows %2-%3 of a %4 px row")
                            .arg(label)
                            .arg(badge.top)
                            .arg(badge.bottom)
                            .arg(picture.height()));
    }
}

void checkCard(const QImage& card, const QString& name, const QColor& accent, const QColor& surface, int textPx,
               double scale, int messageHeight, QJsonArray& failures) {
    const QRgb bar = card.pixel(std::min(card.width() - 1, int(scale * 7)), card.height() / 2);
    if (std::abs(qRed(bar) - accent.red()) > 6 || std::abs(qGreen(bar) - accent.green()) > 6 ||
        std::abs(qBlue(bar) - accent.blue()) > 6) {
        failures.append(QStringLiteral("%1: bar is %2, not %3").arg(name, hexOf(bar), accent.name()));
    }
    const int tintX = std::clamp(int(card.width() - scale * 20), 0, card.width() - 1);
    const int tintY = std::clamp(int(scale * 5), 0, card.height() - 1);
    if (QColor(card.pixel(tintX, tintY)).rgb() == surface.rgb()) {
        failures.append(QStringLiteral("%1: the card isn't tinted").arg(name));
    }
    bool badgeDrawn = false;
    for (int y = 0; y < card.height() && !badgeDrawn; ++y) {
        for (int x = 0; x < card.width() && !badgeDrawn; ++x) {
            const QRgb p = card.pixel(x, y);
            badgeDrawn = qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) > 200;
        }
    }
    if (badgeDrawn) {
        failures.append(QStringLiteral("%1: a badge drawn on the card").arg(name));
    }
    if (card.height() < int(textPx * scale) + messageHeight) {
        failures.append(QStringLiteral("%1: %2 px tall, not the label line over the words (a message is %3)")
                            .arg(name)
                            .arg(card.height())
                            .arg(messageHeight));
    }
}

double screenScale() {
    double highest = qApp->devicePixelRatio();
    for (const QScreen* screen : QGuiApplication::screens()) {
        highest = std::max(highest, screen->devicePixelRatio());
    }
    return highest;
}

}  // namespace

QJsonObject chatRowsCheck(const QString& folder, const ChatCoreEntries& core) {
    QDir().mkpath(folder);
    QJsonArray failures;
    const QDir dir(folder);

    // A yellow ring one sixth of the badge's width around a magenta square.
    QImage badgePicture(96, 96, QImage::Format_ARGB32);
    badgePicture.fill(QColor(255, 255, 0));
    {
        QPainter painter(&badgePicture);
        painter.fillRect(QRect(16, 16, 64, 64), QColor(255, 0, 255));
    }
    const QString badgePath = dir.filePath(QStringLiteral("check-badge.png"));
    badgePicture.save(badgePath, "PNG");
    const QString badge = selfcheck::allowedAddress(core, badgePath);
    EmotePictures pictures(core);
    QElapsedTimer clock;
    clock.start();
    bool loaded = pictures.frameIndex(badge, 0, true) >= 0;
    // A core without a picture store never loads it.
    while (!loaded && core.imageFrameIndex != nullptr && clock.elapsed() < 15000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
        loaded = pictures.frameIndex(badge, 0, true) >= 0;
    }
    if (!loaded) {
        failures.append(QStringLiteral("the check's badge picture never loaded"));
    }

    QString login = QStringLiteral("viewer");
    if (core.sampleEvent != nullptr) {
        const QString sampled =
            core.readJson(core.sampleEvent("message", 0)).value("author").toObject().value("login").toString();
        login = sampled.isEmpty() ? login : sampled;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QJsonObject message{
        {"eid", 1},
        {"platform", "orbisk"},
        {"kind", "message"},
        {"ts", now},
        {"author", QJsonObject{{"login", login},
                               {"display", login},
                               {"color", "#F5C451"},
                               {"badges", QJsonArray{QJsonObject{{"id", "check"}, {"label", "Check"}, {"image", badge}}}}}},
        {"text", "refresh!"},
        {"parts", QJsonArray{QJsonObject{{"t", "text"}, {"text", "refresh!"}}}}};
    QJsonObject orbiskCard = message;
    orbiskCard.insert("eid", 2);
    orbiskCard.insert("kind", "announcement");
    orbiskCard.insert("accent", "#22C55E");
    orbiskCard.insert("title", "Announcement");
    orbiskCard.insert("meta", QJsonObject{{"announcement", QJsonObject{{"tone", "green"}, {"sender", login}}}});
    QJsonObject twitchCard = orbiskCard;
    twitchCard.insert("eid", 3);
    twitchCard.insert("platform", "twitch");
    twitchCard.insert("accent", "#9146FF");

    const bool heldBefore = pictures.motionHeld();
    pictures.setMotionHeld(true);
    const QColor surface = ThemeManager::instance().color(QStringLiteral("color.surface"));
    for (int textPx : {12, 14, 17, 21}) {
        for (double scale : {1.0, 1.25, 1.5, 2.0, screenScale()}) {
            ChatDelegate delegate;
            delegate.setFontPx(textPx);
            delegate.setShowPlatforms(false);
            delegate.setPictures(&pictures);
            pictures.setDevicePixelRatio(scale);
            const QString label = QStringLiteral("%1px@%2x").arg(textPx).arg(QString::number(scale));
            const QImage row = paintedRow(delegate, message, scale, surface);
            row.save(dir.filePath(QStringLiteral("message-%1.png").arg(label)), "PNG");
            checkMessage(row, textPx, scale, label, failures);
            for (const QJsonObject& card : {orbiskCard, twitchCard}) {
                const QString name = QStringLiteral("announcement-%1-%2.png").arg(card.value("platform").toString(), label);
                const QImage painted = paintedRow(delegate, card, scale, surface);
                painted.save(dir.filePath(name), "PNG");
                checkCard(painted, name, QColor(card.value("accent").toString()), surface, textPx, scale, row.height(),
                          failures);
            }
        }
    }
    pictures.setDevicePixelRatio(0);
    pictures.setMotionHeld(heldBefore);
    return {{"ok", failures.isEmpty()}, {"failures", failures}, {"dir", folder}, {"screen_scale", screenScale()}};
}

}  // namespace tandra::chat

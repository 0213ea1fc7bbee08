#include "live/promo/orbisk_card.h"

#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

#include "theme/colour_contrast.h"
#include "theme/platform_marks.h"

namespace tandra::orbisk {
namespace {

const char* const kNudgeKey = "destinations/orbiskNudgeDismissed";

QColor withAlpha(const QColor& colour, double alpha) {
    QColor made = colour;
    made.setAlphaF(static_cast<float>(alpha));
    return made;
}

// The contrast of a text colour on a background, both composited down to opaque first.
double contrast(const QColor& text, const QColor& background) {
    const QColor opaqueBackground = over(background, Qt::black);
    return colour::contrastRatio(over(text, opaqueBackground), opaqueBackground);
}

std::function<void(const QUrl&)>& opener() {
    static std::function<void(const QUrl&)> current = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return current;
}

}  // namespace

QColor brandGold() {
    return {212, 175, 55};
}

QColor over(const QColor& top, const QColor& bottom) {
    const double ta = top.alphaF();
    const double ba = bottom.alphaF();
    const double a = ta + (1 - ta) * ba;
    if (a <= 0) {
        return QColor(0, 0, 0, 0);
    }
    auto channel = [&](double t, double b) { return (t * ta + b * ba * (1 - ta)) / a; };
    QColor made;
    made.setRgbF(static_cast<float>(channel(top.redF(), bottom.redF())),
                 static_cast<float>(channel(top.greenF(), bottom.greenF())),
                 static_cast<float>(channel(top.blueF(), bottom.blueF())), static_cast<float>(a));
    return made;
}

QColor pickReadable(const QList<QColor>& candidates, const QList<QColor>& backgrounds, double minimum) {
    QColor best;
    double bestScore = -1;
    for (const QColor& candidate : candidates) {
        if (!candidate.isValid()) {
            continue;
        }
        double score = backgrounds.isEmpty() ? 21.0 : 1e9;
        for (const QColor& background : backgrounds) {
            score = std::min(score, contrast(candidate, background));
        }
        if (score >= minimum) {
            return candidate;
        }
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

CardColors cardColors(const ThemeHooks& hooks, const QString& surfaceToken) {
    auto token = [&hooks](const char* name) { return hooks.color ? hooks.color(QLatin1String(name)) : QColor(); };
    QColor window = token("color.window");
    if (!window.isValid()) {
        window = Qt::black;
    }
    window.setAlpha(255);
    QColor surface = hooks.color ? hooks.color(surfaceToken) : QColor();
    if (!surface.isValid()) {
        surface = window;
    }
    CardColors colors;
    colors.base = over(surface, window);
    const bool dark = colour::relativeLuminance(colors.base) < 0.18;
    const QColor gold = brandGold();
    colors.fill = over(withAlpha(gold, dark ? 0.075 : 0.085), colors.base);
    const QColor hover = over(withAlpha(gold, dark ? 0.1 : 0.11), colors.fill);
    colors.border = over(withAlpha(gold, dark ? 0.42 : 0.6), colors.base);
    const QColor text = token("color.text");
    const QColor secondary = token("color.text.secondary");
    const QColor accentStrong = token("color.accent.strong");
    const QList<QColor> tints{colors.fill, hover};
    colors.text = pickReadable({text}, tints, 4.5);
    colors.secondary = pickReadable({secondary, text}, tints, 4.5);
    colors.link = pickReadable({gold, accentStrong, text}, tints, 4.5);
    const QColor markGold(226, 175, 0);
    colors.markIsGold = contrast(markGold, colors.fill) >= 3.0 && contrast(markGold, hover) >= 3.0;
    colors.mark = colors.markIsGold ? markGold : pickReadable({accentStrong, text}, tints, 3.0);
    colors.gold = gold;
    colors.onGold = pickReadable({token("color.accent.text"), window, text}, {gold}, 4.5);
    colors.focus = token("color.focus").isValid() ? token("color.focus") : colors.link;
    return colors;
}

QPixmap markPixmap(const CardColors& colors, int size, qreal ratio) {
    const int side = static_cast<int>(std::lround(size * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer mark(orbiskMarkPath());
    if (mark.isValid()) {
        mark.render(&painter, QRectF(0, 0, side, side));
    }
    if (!colors.markIsGold) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colors.mark);
    }
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QString rgbaCss(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

QUrl siteUrl() {
    return QUrl(QStringLiteral("https://orbisk.tv"));
}

void openUrl(const QUrl& url) {
    opener()(url);
}

void setUrlOpener(std::function<void(const QUrl&)> replacement) {
    if (replacement) {
        opener() = std::move(replacement);
    } else {
        opener() = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
}

bool shouldNudge(QSettings& settings, bool signedIn, bool hasOtherDestinations) {
    return !signedIn && hasOtherDestinations && !settings.value(QLatin1String(kNudgeKey), false).toBool();
}

void dismissNudge(QSettings& settings) {
    settings.setValue(QLatin1String(kNudgeKey), true);
}

void fitWidth(QWidget* widget, int width) {
    widget->setFixedWidth(width);
    QLayout* layout = widget->layout();
    widget->setFixedHeight(layout && layout->hasHeightForWidth() ? layout->heightForWidth(width)
                                                                 : widget->sizeHint().height());
}

Card::Card(ThemeHooks hooks, const QString& surfaceToken, QWidget* parent)
    : QFrame(parent), hooks_(std::move(hooks)), surfaceToken_(surfaceToken) {
    setAttribute(Qt::WA_TranslucentBackground);
    colors_ = cardColors(hooks_, surfaceToken_);
}

void Card::restyle() {
    colors_ = cardColors(hooks_, surfaceToken_);
    for (const auto& [label, size] : marks_) {
        label->setPixmap(markPixmap(colors_, size, label->devicePixelRatioF()));
    }
    for (QLabel* link : links_) {
        renderLink(link);
    }
    update();
}

void Card::addMark(QLabel* label, int size) {
    label->setFixedSize(size, size);
    label->setAccessibleName(tr("Orbisk"));
    label->setPixmap(markPixmap(colors_, size, label->devicePixelRatioF()));
    marks_.append({label, size});
}

QLabel* Card::makeLink(const QString& sentence, const QString& linkText) {
    auto* link = new QLabel;
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(false);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setFocusPolicy(Qt::StrongFocus);
    link->setProperty("orbiskText", sentence);
    link->setProperty("orbiskLinkText", linkText);
    link->setAccessibleName(linkText);
    link->setToolTip(siteUrl().toString());
    connect(link, &QLabel::linkActivated, this, [this](const QString& address) {
        openUrl(QUrl(address));
        emit linkOpened();
    });
    links_.append(link);
    renderLink(link);
    return link;
}

void Card::renderLink(QLabel* link) {
    const QString anchor =
        QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: none; font-weight: 600;\">%3&nbsp;\u2197</a>")
            .arg(siteUrl().toString(), colors_.link.name(), link->property("orbiskLinkText").toString().toHtmlEscaped());
    link->setText(link->property("orbiskText").toString().toHtmlEscaped().arg(anchor));
    link->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(rgbaCss(colors_.secondary)));
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int radius = hooks_.number ? std::max(4, hooks_.number(QStringLiteral("radius.control")) + 2) : 8;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (gradient_) {
        QLinearGradient fill(rect().topLeft(), rect().topRight());
        const bool dark = colour::relativeLuminance(colors_.base) < 0.18;
        fill.setColorAt(0, over(withAlpha(brandGold(), dark ? 0.1 : 0.11), colors_.fill));
        fill.setColorAt(0.55, colors_.fill);
        fill.setColorAt(1, colors_.fill);
        painter.fillPath(path, fill);
    } else {
        painter.fillPath(path, colors_.fill);
    }
    painter.setPen(QPen(colors_.border, 1));
    painter.drawPath(path);
}

}  // namespace tandra::orbisk

#pragma once
// The shared look of the small cards that present the Orbisk service inside other windows: a
// rounded card whose colours come from the active theme's tokens with contrast checks, a tinted
// Orbisk mark, and links to the service's site opened through a replaceable opener.

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QSettings;

namespace tandra::orbisk {

struct ThemeHooks {
    // An invalid colour counts as a missing token.
    std::function<QColor(const QString&)> color{};
    std::function<int(const QString&)> number{};
};

struct CardColors {
    QColor base{};
    QColor fill{};
    QColor border{};
    QColor text{};
    QColor secondary{};
    QColor link{};
    QColor mark{};
    bool markIsGold = false;
    QColor gold{};
    QColor onGold{};
    QColor focus{};
};

// The brand gold #D4AF37.
QColor brandGold();
// Source-over: `top` composited onto `bottom`.
QColor over(const QColor& top, const QColor& bottom);
// The first candidate whose worst contrast against the backgrounds reaches `minimum`, else the
// one with the best worst contrast (the earlier on a tie).
QColor pickReadable(const QList<QColor>& candidates, const QList<QColor>& backgrounds, double minimum);
CardColors cardColors(const ThemeHooks& hooks, const QString& surfaceToken);
QPixmap markPixmap(const CardColors& colors, int size, qreal ratio);
QString rgbaCss(const QColor& colour);

QUrl siteUrl();
void openUrl(const QUrl& url);
// An empty opener restores the desktop's.
void setUrlOpener(std::function<void(const QUrl&)> opener);

bool shouldNudge(QSettings& settings, bool signedIn, bool hasOtherDestinations);
void dismissNudge(QSettings& settings);
void fitWidth(QWidget* widget, int width);

class Card : public QFrame {
    Q_OBJECT

  public:
    Card(ThemeHooks hooks, const QString& surfaceToken, QWidget* parent = nullptr);

    virtual void restyle();
    void addMark(QLabel* label, int size);
    QLabel* makeLink(const QString& sentence, const QString& linkText);
    void renderLink(QLabel* link);
    CardColors colors() const { return colors_; }

  signals:
    void linkOpened();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void clearMarks() { marks_.clear(); }
    void setGradient(bool on) { gradient_ = on; }
    const ThemeHooks& hooks() const { return hooks_; }

  private:
    ThemeHooks hooks_;
    QString surfaceToken_;
    CardColors colors_;
    bool gradient_ = false;
    QList<QPair<QLabel*, int>> marks_;
    QList<QLabel*> links_;
};

}  // namespace tandra::orbisk

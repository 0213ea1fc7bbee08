#pragma once
// The gallery's painted widgets: an item's card, the grid that wraps cards into as many columns
// as fit, a rounded picture, a creator's wide banner and square logo, and an item icon that hides
// itself while there is none. Every colour, radius and font size is the active theme's, read on
// every paint; pictures come from providers that read the dialog's caches.

#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

namespace tandra {

class GalleryCard : public QWidget {
  public:
    GalleryCard(const QJsonObject& item, std::function<QImage()> art,
                std::function<QPixmap(QSize, double)> icon, std::function<QString()> status,
                QWidget* parent = nullptr);

    std::function<void()> activate;
    std::function<bool()> isBeta;
    std::function<QString()> notice;
    std::function<bool()> isNew;
    QJsonObject item;
    std::function<QImage()> art;
    std::function<QPixmap(QSize, double)> icon;
    std::function<QString()> status;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class GalleryCardGrid : public QWidget {
  public:
    explicit GalleryCardGrid(int minCardWidth, QWidget* parent = nullptr);

    void addCard(QWidget* card);
    void relayout();
    const QList<QWidget*>& cards() const { return cards_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int columns(int width) const;
    int cardWidth(int width) const;
    int cardHeight(int width) const;

    QList<QWidget*> cards_;
    int minCardWidth_;
    int spacing_ = 18;
};

class ArtView : public QWidget {
  public:
    ArtView(std::function<QImage()> image, QSize size, QWidget* parent = nullptr);

    std::function<void()> activate;
    QString glyph;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<QImage()> image_;
};

class BannerView : public QWidget {
  public:
    explicit BannerView(std::function<QImage()> image, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<QImage()> image_;
};

class LogoView : public QWidget {
  public:
    LogoView(std::function<QImage()> image, const QString& name, int side, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<QImage()> image_;
    QString name_;
};

class IconArtView : public QWidget {
  public:
    IconArtView(std::function<QPixmap(QSize, double)> pixmap, QSize size, QWidget* parent = nullptr);
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<QPixmap(QSize, double)> pixmap_;
};

// Up to two upper-case initials of the words of a name; "?" when it has none.
QString logoInitials(const QString& name);
// A copy of the font at that pixel size (rounded half away from zero) and weight.
QFont sizedFont(const QFont& base, double pixelSize, int weight);
// The source scaled to fit the size at the ratio and centred on a clear tile, cached per key.
QPixmap iconTile(const QPixmap& source, QSize size, double ratio, bool lightSurface);

}  // namespace tandra

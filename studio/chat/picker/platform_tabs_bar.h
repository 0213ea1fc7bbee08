#pragma once
// The emote picker's row of platform tabs: each connected platform's mark and name, the selected
// one in a pill of its accent with its emote count. Tabs that don't all fit shrink to their marks,
// except the selected one. A press only reports; the picker selects.

#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tandra::chat {

// "Orbisk", "Twitch", "Kick", "YouTube", "Owncast"; any other key as it is.
QString platformLabel(const QString& key);
// The theme's window colour is dark.
bool isDarkTheme();

class PlatformTabsBar : public QWidget {
  public:
    PlatformTabsBar(const QStringList& platforms, QWidget* parent = nullptr);

    std::function<void(const QString& platform)> onTabClicked;

    void setCurrent(const QString& platform);
    void setAccent(const QString& platform, const QColor& accent);
    void setCount(const QString& platform, int count);
    // The platform's accent, else the theme's.
    QColor accentFor(const QString& platform) const;

    const QList<QRectF>& tabRects() const { return tabRects_; }
    bool compact() const { return compact_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    double tabWidth(const QString& platform, bool selected) const;
    void layoutTabs();

    QStringList platforms_;
    QString current_;
    QList<QRectF> tabRects_;
    QHash<QString, int> counts_;
    QHash<QString, QColor> accents_;
    int hoverIndex_ = -1;
    bool compact_ = false;
};

}  // namespace tandra::chat

#pragma once
// A push or tool button that shows its icon only while it is wide enough for text and icon; it can
// shrink to its text alone and no further. Buttons tied into a group show their icons all together
// or not at all, so a row of actions stays even.

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QToolButton>

namespace tandra {

template <typename Base>
class RoomyIconButton : public Base {
  public:
    explicit RoomyIconButton(const QString& text, QWidget* parent = nullptr);
    ~RoomyIconButton() override = default;

    void setOptionalIcon(const QIcon& icon);
    // Every button of the list decides with every other one; a later call naming a button again
    // replaces its group.
    static void linkIconGroup(const QList<RoomyIconButton*>& buttons);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The width the button has room for its icon from, and whether it has it now.
    int textOnlyWidth() const;
    bool hasIconRoom() const;
    bool iconShown() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int iconRoom() const;
    void refitIcon();

    QIcon optionalIcon_;
    QList<QPointer<RoomyIconButton>> peers_;
};

using RoomyPushButton = RoomyIconButton<QPushButton>;
using RoomyToolButton = RoomyIconButton<QToolButton>;

extern template class RoomyIconButton<QPushButton>;
extern template class RoomyIconButton<QToolButton>;

}  // namespace tandra

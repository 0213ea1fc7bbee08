#pragma once
// The value editor of a font family: a button showing the family in its own face, opening a
// searchable popup of every family the studio can draw, the recent ones first. It edits
// nothing: its owner turns `familyChosen` into an edit and shows the stored family again with
// `setFamily`, which emits nothing.

#include <QPointer>
#include <QString>
#include <QToolButton>

#include "widgets/font_popup.h"

namespace tandra {

class FontPicker : public QToolButton {
    Q_OBJECT

  public:
    explicit FontPicker(QWidget* parent = nullptr);
    ~FontPicker() override;

    void setFamily(const QString& family);
    QString family() const { return family_; }
    void openPopup();
    // The popup open now, or null.
    FontPopup* popup() const { return popup_; }
    // Where a popup of that size goes for a picker at `picker` (global) on a screen whose
    // available area is `area`: below it, or above when it would pass the bottom; kept inside.
    static QPoint popupPosition(const QRect& picker, QSize popup, const QRect& area);
    QSize sizeHint() const override;

  signals:
    void familyChosen(const QString& family);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString family_;
    QPointer<FontPopup> popup_;
};

}  // namespace tandra

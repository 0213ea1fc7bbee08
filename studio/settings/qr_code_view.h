#pragma once
// The pairing QR code: the core encodes the pairing link and hands over the finished matrix; the
// view only paints it, dark modules on a white square with four light modules of quiet zone.

#include <QString>
#include <QWidget>

namespace tandra {

class QrCodeView : public QWidget {
    Q_OBJECT

  public:
    explicit QrCodeView(QWidget* parent = nullptr);

    // `size` modules a side; `modules` holds size × size characters, row by row from the top, "1"
    // a dark module and any other character a light one. Any other length shows no code.
    void setModules(int size, const QString& modules);

    int moduleCount() const { return size_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int size_ = 0;
    QString modules_;
};

}  // namespace tandra

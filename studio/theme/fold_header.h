#pragma once
// Foldable sections of a long column (the inspector's): the heading row of a section, a chevron
// and the section label, with a caption shown beside the label while folded. A header never
// changes its own state on input: it asks through its signals and the section registry answers.

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tandra::fold {

// A section widget that folds its own content instead of having it moved into a body.
class Foldable {
  public:
    virtual ~Foldable() = default;
    virtual void setFolded(bool folded) = 0;
};

class Header : public QWidget {
    Q_OBJECT

  public:
    Header(const QString& key, QWidget* parent = nullptr);
    ~Header() override;

    QString key() const { return key_; }
    bool isFolded() const { return folded_; }
    void setFolded(bool folded);
    QString caption() const;
    void setCaption(const QString& text);
    // Puts a section label into the row.
    void adoptLabel(QWidget* label);
    // Puts a whole heading row into the header; pressing one of its buttons unfolds first.
    void adoptRow(QHBoxLayout* row);
    void refresh();
    QToolButton* chevron() const { return chevron_; }
    static void setIconProvider(std::function<QIcon(const QString&)> provider);

  signals:
    void toggleRequested();
    void foldAllRequested(bool fold);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QString key_;
    bool folded_ = false;
    bool keyboardFocus_ = false;
    QToolButton* chevron_ = nullptr;
    QLabel* caption_ = nullptr;
    QPointer<QLabel> sectionLabel_;
    QHBoxLayout* row_ = nullptr;
};

}  // namespace tandra::fold

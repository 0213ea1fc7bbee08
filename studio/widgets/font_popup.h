#pragma once
// The font picker's popup: a search field that keeps the focus and a list of the recent and all
// families (or those matching the search), each drawn in its own face. Choosing one remembers it
// among the recent families and closes the popup.

#include <QFrame>
#include <QString>

class QLineEdit;
class QListView;

namespace tandra {

class FontListModel;

class FontPopup : public QFrame {
    Q_OBJECT

  public:
    FontPopup(const QString& current, QWidget* parent);
    ~FontPopup() override;

    void rebuild();
    void choose(const QModelIndex& index);

    QLineEdit* search() const { return search_; }
    QListView* list() const { return list_; }
    FontListModel* model() const { return model_; }

  signals:
    void chosen(const QString& family);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void step(int steps);

    QString current_;
    QLineEdit* search_ = nullptr;
    QListView* list_ = nullptr;
    FontListModel* model_ = nullptr;
};

}  // namespace tandra

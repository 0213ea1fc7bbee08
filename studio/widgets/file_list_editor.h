#pragma once
// The ordered files of a slideshow (pictures) or a playlist (videos and sounds): add files or a
// folder, remove rows, drag or Alt+arrow them into a new order, show an entry in its folder.
// Each change is one "set_property" of "files"; entries the source keeps hidden stay stored.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidgetItem;
class QPushButton;

namespace tandra {

class CoreClient;
class ReorderList;

class FileListEditor : public QWidget {
    Q_OBJECT

  public:
    FileListEditor(CoreClient* client, const QString& sourceId, bool media,
                   QWidget* parent = nullptr);
    ~FileListEditor() override;

    void refresh();
    // The paths of the rows, top to bottom.
    QStringList files() const;
    void commit(const QStringList& paths, const QString& label);

    ReorderList* list() const { return list_; }
    QPushButton* removeButton() const { return remove_; }
    QLabel* caption() const { return caption_; }

  signals:
    void itemActivated(int index);

  private:
    void addFiles();
    void addFolder();
    void removeSelected();
    void moved(const QString& row, const QString& target, int where);
    void reveal(QListWidgetItem* item);
    void showContextMenu(const QPoint& at);

    CoreClient* client_;
    QString sourceId_;
    bool media_;
    ReorderList* list_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* caption_ = nullptr;
};

}  // namespace tandra

#pragma once
// The scenes dock: the collection's scenes in scene-list order. One click puts a scene on air,
// or into the preview while studio mode is on.

#include <QList>
#include <QListWidget>
#include <QString>
#include <QWidget>

namespace tandra {

class CoreClient;

class ScenesPanel : public QWidget {
    Q_OBJECT

  public:
    explicit ScenesPanel(CoreClient& core, QWidget* parent = nullptr);
    ~ScenesPanel() override;

    void rebuild();
    QListWidget* list() const { return list_; }

    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kDividerRole = Qt::UserRole + 2;

  private:
    // What one list row shows.
    struct Row {
        QString id;
        QString text;
        bool divider = false;
        bool operator==(const Row&) const = default;
    };
    void fill(const QList<Row>& rows);
    static void show(QListWidgetItem* row, const Row& shown);
    void switchTo(QListWidgetItem* row);
    void rename(QListWidgetItem* row);

    CoreClient& core_;
    QListWidget* list_;
    bool rebuilding_ = false;
    QList<Row> shown_;
};

}  // namespace tandra

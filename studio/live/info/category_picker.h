#pragma once
// The button that picks a stream category: it shows the chosen category's picture and name, and
// opens a search popup of the recent categories and, as the streamer types, what the platforms'
// search finds. Pictures come only from the core's image cache, polled.

#include <QJsonArray>
#include <QJsonObject>
#include <QToolButton>

class QListWidget;
class QTimer;

namespace tandra {

class CategoryPicker : public QToolButton {
    Q_OBJECT

  public:
    explicit CategoryPicker(QWidget* parent = nullptr);

    void setCategory(const QString& slug, const QString& name, const QString& art);
    // {"name", "source", "slug"?, "id"?, "art"?, "game"?}
    void setCategoryRecord(const QJsonObject& record);
    // The category as a record; {} when none is chosen.
    QJsonObject categoryRecord() const;

    QString slug() const { return slug_; }
    QString name() const { return name_; }
    QString art() const { return art_; }
    QString id() const { return id_; }
    QString source() const { return source_; }
    bool game() const { return game_; }

    QSize sizeHint() const override;

    // Fills a popup list from platform category objects (recent or search answers alike).
    static void fillList(QListWidget* list, const QJsonArray& categories, const QString& source);
    // The label above the list for a search answer.
    static QString searchLabel(const QJsonObject& answer);

  signals:
    void chosen();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void open();

    QString slug_;
    QString name_;
    QString art_;
    QString id_;
    QString source_;
    bool game_ = false;
    QTimer* artPoll_ = nullptr;
};

}  // namespace tandra

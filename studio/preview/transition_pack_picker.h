#pragma once
// The chooser of one transition from the core's pack (the gl-transitions collection), as a
// scene transition or as a layer's show and hide transition: a searchable list whose rows show
// small animated pictures of what each transition does. The core's renderer draws them one row
// at a time while a chooser is open; the process keeps them.

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTimer;
struct TandraRenderer;

namespace tandra {

// What the chosen transition is for.
enum class PackPickerMode : int { Scene = 0, Layer = 1 };

// The renderer the pack's pictures are drawn with (the main window installs the preview's);
// null while none is installed or it has none.
void setPackRenderer(std::function<TandraRenderer*()> provider);
TandraRenderer* packRenderer();
// The progress of picture i of n of a layer's transition: held still at both ends.
double packLayerProgress(int i, int n);
// A sample picture the layer pictures show arriving: a rounded card with "Aa".
QImage packSamplePicture(QSize size);

class TransitionPackPicker : public QDialog {
    Q_OBJECT

  public:
    static constexpr int PackIdRole = Qt::UserRole + 1;
    static constexpr int PackSearchRole = Qt::UserRole + 2;

    TransitionPackPicker(PackPickerMode mode, const QString& currentId, QWidget* parent = nullptr);
    ~TransitionPackPicker() override;

    // Modal: the chosen transition's id; empty when cancelled or no listed row is current.
    static QString pick(QWidget* parent, PackPickerMode mode, const QString& currentId);
    // The id of the current row when it is shown, else empty.
    QString chosenId() const;
    void setSearchText(const QString& text);
    QListWidget* entryList() const { return entryList_; }
    QLabel* countLabel() const { return countLabel_; }

  public slots:
    // Shows the rows whose name, author and id hold every word of `text`.
    void filter(const QString& text);
    // Draws the pictures of one row: a shown one first, then the others.
    void renderNext();
    // The next picture of the shown rows.
    void animate();

  private:
    QString cacheKey(const QString& id) const;

    PackPickerMode mode_;
    QLineEdit* searchEdit_ = nullptr;
    QListWidget* entryList_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QTimer* renderTimer_ = nullptr;
    QTimer* animTimer_ = nullptr;
    int renderRetries_ = 0;
    int animFrame_ = 0;
};

}  // namespace tandra

#pragma once
// The program's name and version, and a browsable list of the license notices: the program's
// own, FFmpeg's, the separate x264 encoder program's, Qt's and NDI's, then one per license file
// shipped in the program's license folder.

#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;
class QTextBrowser;

namespace tandra {

// "licenses" beside the program, else "../share/tandra-studio/licenses"; empty when neither is a
// folder.
QString licenseFolder();
// The list title of a license file: a known file's name, else the name without its extension.
QString licenseTitle(const QString& fileName);

class AboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Makes the entry with that key current; a key no entry has changes nothing.
    void selectEntry(const QString& key);
    QListWidget* entries() const { return list_; }
    QTextBrowser* page() const { return page_; }
    QPushButton* sourceButton() const { return sourceButton_; }

  private:
    void showEntry(int row);
    void addEntry(const QString& title, const QString& key);

    QListWidget* list_ = nullptr;
    QTextBrowser* page_ = nullptr;
    QPushButton* sourceButton_ = nullptr;
};

}  // namespace tandra

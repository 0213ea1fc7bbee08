#pragma once
// The widget inside a web panel's dock: the panel's page in a browser view of its own on the
// panel's profile folder, its events taken every 250 ms, "Loading…" or the failure painted while
// no page covers it. Built without a web engine, every page fails to open and says why.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tandra {

class PanelPage;

class WebView : public QWidget {
    Q_OBJECT

  public:
    WebView(const QString& address, const QString& profileFolder, QWidget* parent = nullptr);
    ~WebView() override;

    void setAddress(const QString& address);
    // Reloads the page, or opens it afresh after a failure.
    void reload();
    void sendCommand(const QString& command);

    // One event of the page ("address", "loaded" or "load_error" decides, in that order).
    void handlePageEvent(const QJsonObject& event);

    bool pageOpen() const;
    // The address the page is opened (or navigated) with.
    const QString& address() const { return address_; }
    const QString& errorText() const { return errorText_; }
    const QString& currentAddress() const { return currentAddress_; }
    QWidget* pageWidget() const { return container_.data(); }

  signals:
    void loaded(bool ok, const QString& message);
    void addressChanged(const QString& address);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void openPage();
    void closePage();
    void pollPage();
    void setPageVisible(bool visible);

    QString address_;
    QString profileFolder_;
    QString currentAddress_;
    QString errorText_;
    std::unique_ptr<PanelPage> page_;
    QTimer* pollTimer_ = nullptr;
    QPointer<QWidget> container_;
    bool pageVisible_ = false;
};

}  // namespace tandra

#pragma once
// The one shared copy of what captures can show: the displays, the open windows (games among
// them), who chooses a capture's target, and the cameras and capture cards. Listings run on a pool
// thread and are kept on the GUI thread until the next one.

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <functional>

namespace tandra::capture {

// Where listings come from; any callable may be empty. They are called off the GUI thread.
struct ListSources {
    std::function<QJsonArray()> displays{};
    std::function<QJsonArray()> windows{};
    // 0 the studio lists the targets, 1 the desktop's dialog chooses, 2 it offers screens only.
    std::function<int()> chooser{};
    // The video capture devices: [{"about","id","identity","instance","kind","name"}].
    std::function<QJsonArray()> cameras{};

    // The core's lists and chooser.
    static ListSources system();
};

// What one listing produced; the entries belong to the core and are only kept and compared.
struct Lists {
    QJsonArray displays{};
    QJsonArray windows{};
    int chooser{0};
    QJsonArray cameras{};
};

// The array in a text the core returned (null: []); anything but an array gives []. A non-null
// text is given back to the core.
QJsonArray arrayFromCore(char* text);

// The target list of one capture source over the kept lists, made by the core; {} for no answer.
QJsonObject targetsFor(const QJsonObject& source, const Lists& lists);

// Whether the system lets the studio look at the screen and capture app audio now.
bool screenCaptureAllowed();

class CaptureLists : public QObject {
    Q_OBJECT
public:
    static CaptureLists& instance();

    // Starts a listing, or asks for one more after the running one.
    void refresh();
    // `refresh` until a listing has been accepted; then nothing.
    void refreshIfIdle();
    // New list sources: the kept lists are emptied and a running listing's result is dropped.
    void setSources(ListSources sources, bool ignoresPermission);

    bool isLoaded() const { return loaded_; }
    const Lists& lists() const { return lists_; }
    // The cameras of the kept listing; before the first one, those the sources list now.
    QJsonArray camerasNow() const;
    bool ignoresPermission() const { return ignoresPermission_; }
    // How long the last accepted listing took on its thread; -1 before the first.
    double listingMs() const { return listingMs_; }

    CaptureLists() = default;

signals:
    // A listing was accepted and differs from the kept one, or is the first.
    void changed();
    // A listing was accepted; after `changed`.
    void arrived();

private:
    void accept(int generation, Lists lists, double ms);

    ListSources sources_;
    bool ignoresPermission_ = false;
    Lists lists_;
    bool loaded_ = false;
    bool busy_ = false;
    bool again_ = false;
    int generation_ = 0;
    double listingMs_ = -1.0;
};

}  // namespace tandra::capture

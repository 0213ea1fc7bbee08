#pragma once
// TANDRA_PREVIEW set (or, given no value, unset) while a test's switch lives, and put back after.
// The test programs keep previews off the renderer ("cpu"); a test that needs the renderer holds
// a switch of no value.

#include <QByteArray>
#include <QtGlobal>

namespace tandra::testing_support {

class PreviewDrawingSwitch {
  public:
    explicit PreviewDrawingSwitch(const char* value) : saved_(qgetenv("TANDRA_PREVIEW")) {
        if (value) {
            qputenv("TANDRA_PREVIEW", value);
        } else {
            qunsetenv("TANDRA_PREVIEW");
        }
    }
    ~PreviewDrawingSwitch() { qputenv("TANDRA_PREVIEW", saved_); }
    PreviewDrawingSwitch(const PreviewDrawingSwitch&) = delete;
    PreviewDrawingSwitch& operator=(const PreviewDrawingSwitch&) = delete;

  private:
    QByteArray saved_;
};

}  // namespace tandra::testing_support

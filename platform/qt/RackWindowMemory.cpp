#include "platform/qt/RackWindowMemory.h"

#include <QSettings>

namespace tarvo::qt {

namespace {
constexpr const char* kKey = "rack-window/open";
} // namespace

bool rackWindowWasOpen() {
    const QSettings s(QSettings::IniFormat, QSettings::UserScope, "tarvo", "tarvo");
    return s.value(kKey, true).toBool();
}

void rememberRackWindow(bool open) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "tarvo", "tarvo");
    s.setValue(kKey, open);
}

} // namespace tarvo::qt

#pragma once
// Test helpers: a dialog that records every notification it receives, and a Qt host over a
// virtual clock.
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Dialog.h"

#include <QString>

#include <utility>
#include <vector>

namespace tarvo::qt::test {

using Notification = std::pair<int, ui::Notify>;

class ProbeDialog : public ui::Dialog {
public:
    ProbeDialog(ui::EventLoop& loop, const ui::DialogTemplate& tpl) : ui::Dialog(loop, tpl) {
        for (const auto& row : tpl.controls) {
            if (row.id == ui::kStaticId) continue;
            for (ui::Notify n : {ui::Notify::Clicked, ui::Notify::SelChange, ui::Notify::Change,
                                 ui::Notify::TreeSelChanged})
                on(row.id, n, [this, id = row.id, n] { log.emplace_back(id, n); });
        }
    }
    std::vector<Notification> log;
};

struct QtFixture {
    ui::VirtualClock clock;
    QtHost host;
    ui::EventLoop loop{clock, host};
    QtFixture() { host.attach(loop); }
};

// A probe dialog over a template, created and shown on the Qt host.
struct ShownProbe {
    QtFixture fx;
    ProbeDialog dialog;
    DialogWindow* window;
    explicit ShownProbe(const ui::DialogTemplate& tpl) : dialog{fx.loop, tpl} {
        dialog.create(nullptr);
        dialog.show();
        window = fx.host.window(dialog);
    }
};

// A travel bar as the Rack window's: four switch marks (the soft limit not shown), a range of
// -1000 to 1000, the limits at -900 and 900.
inline void setUpTravelBar(ui::Control& bar) {
    bar.addMark("LMT-", true);
    bar.addMark("HOME", true);
    bar.addMark("LMT+", true);
    bar.addMark("SLMT+", false);
    bar.setRange(-1000, 1000);
    bar.setMark(0, -900, true);
    bar.setMark(2, 900, true);
}

} // namespace tarvo::qt::test

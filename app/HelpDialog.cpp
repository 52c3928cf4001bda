/*
 * Fills and shows the help window with texts taken from the about functions, so that it agrees
 * with the command line's help. open() creates the window if needed and then shows or raises it;
 * the contents are set once, in onInitDialog(), and stay as they are while the window is hidden
 * and shown again.
 */
#include "app/HelpDialog.h"

#include "app/About.h"
#include "resources/HelpLayout.h"
#include "resources/MainLayout.h"

namespace tarvo::app {

namespace ids = layout::help;

namespace {

void addFacts(std::string& out, std::string_view heading, std::span<const about::Fact> facts) {
    out += heading;
    out += '\n';
    for (const about::Fact& f : facts) {
        out += f.name;
        out += " \u2014 ";  // an em dash
        out += f.what;
        out += '\n';
    }
}

} // namespace

std::string helpFacts() {
    std::string s;
    s += about::kCopyright;
    s += '\n';
    s += about::kLicence;
    s += '\n';
    s += about::kNoWarranty;
    s += "\n\n";
    addFacts(s, "Working dialogs (" + std::string(about::kWorkingDialogsNote) + "):",
             about::workingDialogs());
    s += '\n';
    addFacts(s, "Keys:", about::keys());
    return s;
}

HelpDialog::HelpDialog(ui::EventLoop& loop) : ui::Dialog(loop, ids::dialogTemplate()) {
    // Hides instead of destroying, so the next open() can show the same window.
    on(ids::kClose, ui::Notify::Clicked, [this] { hide(); });
}

void HelpDialog::open(ui::Dialog& owner) {
    create(&owner);
    if (visible()) bringToFront();
    else show();  // a window shown comes to the front by itself
}

void HelpDialog::onInitDialog() {
    setIcon(layout::main_window::kAppIcon);
    control(ids::kProgram).setText(std::string(about::kName) + " " + std::string(about::version()));
    ui::Control& link = control(ids::kDocumentation);
    link.setText(about::documentationFile());
    // The label is the readable path; the target is its percent-encoded form, so a folder name
    // with spaces still links.
    link.setTarget(about::documentationUrl());
    control(ids::kFacts).setText(helpFacts());
    centerWindow();
}

} // namespace tarvo::app

// The help window: F1 in any window shows the one help window, owned by the main window, with the
// facts of app/About; F1 again raises the same window; Close and its close box hide it; Esc in it
// stops every axis as in every window. It adds no call, row or timer to the program.
#include "app/About.h"
#include "app/Session.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/HelpLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tarvo::app {
namespace {

namespace hl = layout::help;

// What the front end would be told about the help window.
struct RecordingView : ui::DialogView {
    std::vector<ui::DialogChange> changes;
    void controlChanged(ui::Control&, ui::ControlChange) override {}
    void dialogChanged(ui::DialogChange what) override { changes.push_back(what); }
    int raised() const { return static_cast<int>(std::count(changes.begin(), changes.end(), ui::DialogChange::Raised)); }
};

// The program on a rack of every family, with every working dialog shown.
struct Running {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    Session session;
    Running() : session(clock, host, SessionOptions{"/nonexistent-folder/", rack()}) {
        session.start();
        for (ui::Dialog* d : working()) d->show();
        wait(200);
        session.recorder().takeNew();
    }
    static backplane::Rack rack() {
        backplane::Rack r{};
        r[1] = 'R';
        r[3] = 'E';
        r[5] = 'D';
        return r;
    }
    Program& program() { return *session.program(); }
    MainDialog& main() { return *program().application().mainDialog(); }
    HelpDialog& help() { return program().helpDialog(); }
    std::vector<ui::Dialog*> working() {
        return {&program().configurationDialog(), &program().basicOperationDialog(),
                &program().advancedFeatureDialog()};
    }
    ui::Dialog& dialog(const std::string& word) {
        if (word == "config") return program().configurationDialog();
        if (word == "basic") return program().basicOperationDialog();
        if (word == "advanced") return program().advancedFeatureDialog();
        if (word == "help") return help();
        return main();
    }
    void wait(int ms) { session.loop().advanceTo(clock.nowMs() + ms); }
    // Rows of every command list and whether each window timer of the program runs: what the
    // help window must leave as it was.
    std::string others() {
        std::string s;
        const std::pair<ui::Dialog*, int> lists[] = {
            {&program().configurationDialog(), layout::configuration::kCommandList},
            {&program().basicOperationDialog(), layout::basic_operation::kCommandList},
            {&program().advancedFeatureDialog(), layout::advanced_feature::kCommandList}};
        for (auto [d, id] : lists) s += std::to_string(d->control(id).rows().size()) + " ";
        for (ui::Dialog* d : {static_cast<ui::Dialog*>(&main()), working()[0], working()[1], working()[2]}) {
            s += d->visible() ? "V" : "-";
            for (int t = 1; t <= 3; ++t) s += session.loop().hasTimer(*d, t) ? "t" : ".";
        }
        return s;
    }
};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(HelpWindow, F1InEveryWindowShowsTheOneHelpWindowWithTheAboutFacts) {
    for (const char* where : {"main", "config", "basic", "advanced"}) {
        SCOPED_TRACE(where);
        Running r, twin;  // the twin gets no F1
        EXPECT_FALSE(r.help().created());  // made on the first F1 only

        ASSERT_EQ(r.dialog(where).key(ui::Key::F1), ui::InputResult::Delivered);
        HelpDialog& help = r.help();
        EXPECT_TRUE(help.visible());
        EXPECT_EQ(help.owner(), &r.main());  // above the main window, whichever window asked
        EXPECT_EQ(help.control(hl::kProgram).text(), "Tarvo " + std::string(about::version()));
        const ui::Control& link = help.control(hl::kDocumentation);
        EXPECT_EQ(link.kind(), ui::ControlKind::Link);
        EXPECT_EQ(link.text(), about::documentationFile());
        EXPECT_EQ(link.target(), about::documentationUrl());
        const std::string facts = help.control(hl::kFacts).text();
        EXPECT_EQ(facts, helpFacts());
        for (std::string_view part : {about::kCopyright, about::kLicence, about::kNoWarranty})
            EXPECT_TRUE(contains(facts, part)) << part;
        for (auto list : {about::keys(), about::workingDialogs()})
            for (const about::Fact& f : list)
                EXPECT_TRUE(contains(facts, std::string(f.name) + " \u2014 " + std::string(f.what))) << f.name;

        // No call, row, timer or window of the program differs from the twin's.
        r.wait(2000);
        twin.wait(2000);
        EXPECT_EQ(r.session.recorder().takeNew(), twin.session.recorder().takeNew());
        EXPECT_EQ(r.others(), twin.others());
        for (int t = 0; t <= 3; ++t) EXPECT_FALSE(r.session.loop().hasTimer(help, t));
    }
}

TEST(HelpWindow, F1AgainRaisesTheSameWindowAndCloseOrItsCloseBoxHidesIt) {
    Running r;
    r.main().key(ui::Key::F1);
    HelpDialog& help = r.help();
    RecordingView view;
    help.setView(&view);
    const ui::Control* facts = &help.control(hl::kFacts);

    // F1 again, from another window or from the help window itself: the same window, in front.
    for (const char* where : {"basic", "help", "main"}) {
        SCOPED_TRACE(where);
        const int before = view.raised();
        EXPECT_EQ(r.dialog(where).key(ui::Key::F1), ui::InputResult::Delivered);
        EXPECT_TRUE(help.visible());
        EXPECT_EQ(view.raised(), before + 1);
        EXPECT_EQ(&help.control(hl::kFacts), facts);  // not made again
    }

    struct Closing {
        const char* how;
        std::function<ui::InputResult(ui::Dialog&)> close;
    };
    const Closing closings[] = {{"Close", [](ui::Dialog& d) { return d.click(hl::kClose); }},
                                {"close box", [](ui::Dialog& d) { return d.requestClose(); }}};
    for (const Closing& c : closings) {
        SCOPED_TRACE(c.how);
        const std::string before = r.others();
        EXPECT_EQ(c.close(help), ui::InputResult::Delivered);
        EXPECT_FALSE(help.visible());
        EXPECT_FALSE(help.destroyed());
        EXPECT_EQ(c.close(help), ui::InputResult::Ignored);  // already hidden
        EXPECT_EQ(help.key(ui::Key::F1), ui::InputResult::Ignored);
        EXPECT_EQ(r.others(), before);
        EXPECT_TRUE(r.main().visible());
        // F1 shows it again, as it was.
        r.dialog("config").key(ui::Key::F1);
        EXPECT_TRUE(help.visible());
        EXPECT_EQ(&help.control(hl::kFacts), facts);
    }
    EXPECT_TRUE(r.session.recorder().takeNew().empty());
}

TEST(HelpWindow, EscInItStopsEveryAxisAndTheWindowGoesWithTheMainWindow) {
    Running r;
    r.dialog("advanced").key(ui::Key::F1);
    ASSERT_EQ(r.help().key(ui::Key::Escape), ui::InputResult::Delivered);
    EXPECT_EQ(r.session.recorder().takeNew(),
              (std::vector<std::string>{"mcx2MF_STOP_SLOWLY(1,3)", "mcx2MF_CLEAR_STOP(1)", "mcx4MF_STOP_SLOWLY(3,15)",
                                        "mcx4MF_CLEAR_STOP(3)", "mcx4H_STOP_SLOWLY(5,15)", "mcx4H_CLEAR_STOP(5)"}));
    // Echoed in the Basic Operation dialog's list, as for the main window.
    EXPECT_EQ(r.program().basicOperationDialog().control(layout::basic_operation::kCommandList).rows().size(), 7u);
    EXPECT_TRUE(r.help().visible());

    // The main window's end takes the help window along; F1 then opens nothing.
    ASSERT_EQ(r.main().requestClose(), ui::InputResult::Delivered);
    EXPECT_TRUE(r.help().destroyed());
    EXPECT_FALSE(r.help().visible());
    EXPECT_EQ(r.help().key(ui::Key::F1), ui::InputResult::Ignored);
    r.help().open(r.main());
    EXPECT_FALSE(r.help().visible());
}

TEST(HelpWindow, TheDocumentationLinkIsAFileUrlWithItsPathEncoded) {
    struct Case {
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"/usr/share/doc/tarvo/README.md", "file:///usr/share/doc/tarvo/README.md"},
        {"/opt/my docs/v1.0~2/README.md", "file:///opt/my%20docs/v1.0~2/README.md"},
        {"/home/\xC3\xA4/#1?x=%\"<>/README.md", "file:///home/%C3%A4/%231%3Fx%3D%25%22%3C%3E/README.md"},
    };
    for (const Case& c : cases) EXPECT_EQ(about::fileUrl(c.path), c.url) << c.path;
    EXPECT_EQ(about::documentationUrl(), about::fileUrl(about::documentationFile()));
}

} // namespace
} // namespace tarvo::app

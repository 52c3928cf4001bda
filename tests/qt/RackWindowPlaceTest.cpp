// The Rack window between runs of the desktop program, on the offscreen platform: at the first
// start open beside the main window, not over it; later open or closed, where and as large as it
// was left (windows.conf), never off the screen; the open state of earlier versions taken over.
#include "Probe.h"

#include "app/Session.h"
#include "instruments/RackDialog.h"
#include "platform/qt/RackWindowMemory.h"
#include "platform/qt/WindowPlaces.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace tarvo::qt::test {
namespace {

constexpr int kRack = instruments::rack_layout::kDialogId;

struct ProgramRun {
    bool rackShown = false;
    QRect rack, main;  // frames
};

// One run of the program with its windows kept in `folder`, as the desktop program starts and
// ends; `act` runs with the windows open, before the main window is closed.
ProgramRun runProgram(const QString& folder, const std::function<void(app::Program&, QtHost&)>& act = {}) {
    ui::VirtualClock clock;
    QtHost host;
    host.rememberPlaces(folder);
    app::SessionOptions options;
    options.rackWindowAtStart = rackWindowOpensAtStart(*host.places(), kRack);
    app::Session session(clock, host, options);
    host.attach(session.loop());
    ProgramRun run;
    // Looked at once the windows are up: a Rack window open at start follows the main window's
    // first paint.
    int looks = 0;
    std::function<void()> look = [&] {
        app::Program& program = *session.program();
        DialogWindow* main = host.window(*program.application().mainDialog());
        DialogWindow* rack = host.window(*program.rackDialog());
        if (options.rackWindowAtStart && !rack->isVisible() && ++looks < 10'000) {
            QTimer::singleShot(0, look);
            return;
        }
        run.rackShown = rack->isVisible();
        run.rack = rack->frameGeometry();
        run.main = main->frameGeometry();
        if (act) act(program, host);
        main->close();
    };
    QTimer::singleShot(0, look);
    session.start();
    keepRackWindow(*host.places(), kRack, session.program()->rackDialog()->leftOpen());
    return run;
}

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(RackWindowPlace, FirstBesideTheMainWindowThenAsItWasLeftOpenOrClosed) {
    // The two side by side need a wide screen (the CMake file gives the offscreen platform one).
    ASSERT_GE(available().width(), 1600);
    QTemporaryDir dir;
    const ProgramRun first = runProgram(dir.path(), [](app::Program& p, QtHost& host) {
        // Moved by the operator, then closed.
        DialogWindow* w = host.window(*p.rackDialog());
        w->move(w->pos() + QPoint(-40, 30));
        p.rackDialog()->close();
    });
    EXPECT_TRUE(first.rackShown);
    EXPECT_FALSE(first.rack.intersects(first.main)) << "beside the main window, not over it";
    const QRect kept = *WindowPlaces(dir.path()).place(kRack);
    EXPECT_EQ(kept.topLeft(), first.rack.topLeft() + QPoint(-40, 30));
    EXPECT_EQ(WindowPlaces(dir.path()).open(kRack), false);

    QRect reopened;
    const ProgramRun second = runProgram(dir.path(), [&](app::Program& p, QtHost& host) {
        p.rackDialog()->open();  // F2: where it was left
        reopened = host.window(*p.rackDialog())->frameGeometry();
    });
    EXPECT_FALSE(second.rackShown) << "it was left closed";
    EXPECT_EQ(reopened.topLeft(), kept.topLeft());

    const ProgramRun third = runProgram(dir.path());
    EXPECT_TRUE(third.rackShown) << "it was left open";
    EXPECT_EQ(third.rack.topLeft(), kept.topLeft());
    EXPECT_EQ(third.rack.size(), first.rack.size());
    EXPECT_EQ(third.main, second.main) << "the main window is not moved for a window with a place";
}

TEST(RackWindowPlace, AKeptPlaceOffTheScreenIsBroughtOntoIt) {
    const QRect screen = available();
    const QPoint offScreen[] = {{screen.right() + 600, 50}, {50, -3000}, {-5000, screen.bottom() + 900}};
    for (const QPoint& at : offScreen) {
        SCOPED_TRACE(at.x());
        QTemporaryDir dir;
        {
            WindowPlaces places(dir.path());
            places.remember(kRack, QRect(at, QSize(600, 400)));
            places.rememberOpen(kRack, true);
            ASSERT_TRUE(places.save());
        }
        const ProgramRun run = runProgram(dir.path());
        EXPECT_TRUE(run.rackShown);
        EXPECT_TRUE(screen.intersects(run.rack)) << run.rack.x() << ',' << run.rack.y();
        EXPECT_GE(run.rack.left(), screen.left());
        EXPECT_GE(run.rack.top(), screen.top());
    }
}

TEST(RackWindowPlace, TheOpenStateOfAnEarlierVersionIsTakenOverOnce) {
    struct Case {
        const char* name;
        bool open;
        bool otherKey;  // the old file holds something else too: it stays, without the key
    };
    const Case cases[] = {{"closed", false, false}, {"open", true, false}, {"closed, with more", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString old = dir.filePath(kOldSettingsFile);
        {
            QSettings s(old, QSettings::IniFormat);
            s.setValue(kOldRackWindowKey, c.open);
            if (c.otherKey) s.setValue("other/key", 1);
        }
        WindowPlaces places(dir.path());
        EXPECT_EQ(rackWindowOpensAtStart(places, kRack), c.open);
        EXPECT_EQ(QFile::exists(old), c.otherKey);
        if (c.otherKey) {
            EXPECT_FALSE(QSettings(old, QSettings::IniFormat).contains(kOldRackWindowKey));
        }
        // Once windows.conf says, the old file is not read again.
        places.remember(kRack, {10, 10, 300, 200});
        keepRackWindow(places, kRack, !c.open);
        EXPECT_EQ(rackWindowOpensAtStart(*std::make_unique<WindowPlaces>(dir.path()), kRack), !c.open);
    }
    QTemporaryDir fresh;
    WindowPlaces none(fresh.path());
    EXPECT_TRUE(rackWindowOpensAtStart(none, kRack)) << "the first start";
}

TEST(RackWindowPlace, TheOpenWordIsReadAndWrittenWithThePlace) {
    struct Case {
        const char* text;
        bool valid;
        std::optional<bool> open;
    };
    const Case cases[] = {
        {"400 1 2 300 200\n", true, std::nullopt},
        {"400 1 2 300 200 open\n", true, true},
        {"400 1 2 300 200 closed\n", true, false},
        {"400 1 2 300 200 ajar\n", false, std::nullopt},
        {"400 1 2 300 open\n", false, std::nullopt},
        {"400 1 2 300 200 open closed\n", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto file = parseWindowFile(c.text);
        ASSERT_EQ(file.has_value(), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(file->places.at(400), QRect(1, 2, 300, 200));
        EXPECT_EQ(file->open.count(400) ? std::optional<bool>(file->open.at(400)) : std::nullopt, c.open);
    }
}

} // namespace
} // namespace tarvo::qt::test

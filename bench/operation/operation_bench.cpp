// Long runs stay small and fast (Google Benchmark, headless, on the virtual clock):
//  - TimerTick: one tick of the dialogs' timers with a full rack (seven four-axis modules) and the
//    Basic Operation dialog shown on an axis with its status monitor running: CPU per tick and
//    the library calls a tick makes;
//  - AppendRow: adding a command-list row with 10 and with 100,000 rows already in the list, in
//    the list control and (with the desktop front end) rendered;
//  - VirtualDay: a day of every timer with the calls passing through as in the desktop program:
//    resident memory growth.
#include "app/Application.h"
#include "modules/CommandList.h"
#include "platform/backplane/SimulatedBackplane.h"
#include "platform/files/FileSystem.h"
#include "platform/motion/CallRecorder.h"
#include "platform/motion/Generic.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Clock.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/BasicOperationLayout.h"

#ifdef TARVO_BENCH_QT
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/ReportList.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <array>
#include <deque>
#endif

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tarvo;

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

std::size_t residentBytes() {
    std::ifstream in("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    in >> size >> resident;
    return resident * 4096;
}

// Counts the calls on their way to the simulated modules.
struct Counting final : motion::CallHandler {
    explicit Counting(motion::CallHandler& next) : next_(next) {}
    std::int32_t handle(motion::Family f, motion::Op op, const motion::CallArgs& a) override {
        ++calls;
        return next_.handle(f, op, a);
    }
    std::uint64_t calls = 0;

private:
    motion::CallHandler& next_;
};

// The whole program on seven four-axis modules, with the desktop's call path (nothing recorded).
struct FullRack {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    ui::EventLoop loop{clock, host};
    backplane::SimulatedBackplane slots{rack()};
    files::FileSystem files;
    motion::sim::SimulatedModules sim{clock};
    Counting counting{sim};
    motion::CallRecorder recorder{&counting, false};
    motion::GenericLibraries generic{recorder};
    std::unique_ptr<app::Program> program;

    static backplane::Rack rack() {
        backplane::Rack r;
        const char codes[] = "EDSUEDS";
        for (int s = 1; s <= 7; ++s) r[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(codes[s - 1]);
        return r;
    }

    FullRack() {
        files.setProgramFolder("/nonexistent-folder/");
        motion::Libraries libs = generic.libraries();
        libs.doEventsFn = [](void* l) { static_cast<ui::EventLoop*>(l)->doEvents(); };
        libs.doEventsContext = &loop;
        program = std::make_unique<app::Program>(app::PlatformParts{loop, libs, slots, files});
        program->application().run();
        auto& basic = program->basicOperationDialog();
        basic.show();
        ui::Control& tree = basic.control(layout::basic_operation::kTree);
        basic.selectNode(layout::basic_operation::kTree, tree.node(tree.roots()[3])->children[1]);
        basic.click(layout::basic_operation::kForward);  // the status monitor runs from here on
        loop.advanceTo(clock.nowMs() + 1000);
    }
    // Lets time pass to the next due tick and delivers what is due then; the number of ticks.
    int nextTick() {
        const auto due = loop.nextDue();
        clock.advanceTo(*due);
        return loop.deliverDueTicks();
    }
};

void TimerTick(benchmark::State& state) {
    FullRack r;
    std::uint64_t ticks = 0;
    const std::uint64_t calls0 = r.counting.calls;
    const double cpu0 = threadCpuUs();
    for (auto _ : state) ticks += static_cast<std::uint64_t>(r.nextTick());
    const double cpu = threadCpuUs() - cpu0;
    state.counters["cpu_us_per_tick"] = ticks ? cpu / static_cast<double>(ticks) : 0;
    state.counters["calls_per_tick"] =
        ticks ? static_cast<double>(r.counting.calls - calls0) / static_cast<double>(ticks) : 0;
    state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(TimerTick);

// A bare dialog holding only a command list.
const ui::DialogTemplate& listTemplate() {
    static const ui::DialogTemplate t = [] {
        ui::DialogTemplate d;
        d.id = 901;
        d.caption = "Command list";
        d.w = 200;
        d.h = 200;
        d.font = {"System", 10};
        d.controls = {ui::listView(10, 7, 7, 180, 180, ui::style::ListReport | ui::style::Border)};
        return d;
    }();
    return t;
}

struct ListDialog {
    std::unique_ptr<ui::Dialog> dialog;
    std::unique_ptr<modules::CommandList> commands;
    void build(ui::EventLoop& loop, std::int64_t rows, bool show) {
        commands.reset();
        dialog = std::make_unique<ui::Dialog>(loop, listTemplate());
        dialog->create(nullptr);
        if (show) dialog->show();
        commands = std::make_unique<modules::CommandList>(*dialog, 10, modules::CommandListVariant::Configuration);
        commands->setupCommandList();
        for (std::int64_t i = 0; i < rows; ++i) {
            commands->commandText = "mcx4MF_SET_V(3,2,20000)";
            commands->appendCommand();
        }
    }
};

// The list is built once at its size, then each iteration adds one row at the top (the 10-row list
// ends the run with 10 + warm-up + iterations rows, still small beside 100,000). Building the list
// again during the run would measure the allocator's state after freeing 100,000 rows instead.
constexpr int kWarmUp = 100;

void AppendRowModel(benchmark::State& state) {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    ui::EventLoop loop(clock, host);
    ListDialog l;
    l.build(loop, state.range(0) + kWarmUp, false);
    for (auto _ : state) {
        l.commands->commandText = "mcx4MF_SET_AO(3,2,9)";
        l.commands->appendCommand();
    }
    state.counters["rows_at_end"] = static_cast<double>(l.commands->list().rows().size());
    l.commands.reset();
    l.dialog.reset();
}
BENCHMARK(AppendRowModel)->Arg(10)->Arg(100000)->Iterations(2000);

#ifdef TARVO_BENCH_QT
// Rendered: the row added, the events handled and the list's viewport painted.
void AppendRowRendered(benchmark::State& state) {
    ui::VirtualClock clock;
    qt::QtHost host;
    ui::EventLoop loop(clock, host);
    host.attach(loop);
    ListDialog l;
    l.build(loop, state.range(0) + kWarmUp, true);
    auto* view = static_cast<qt::ReportList*>(host.window(*l.dialog)->widget(10));
    QApplication::processEvents();
    for (auto _ : state) {
        l.commands->commandText = "mcx4MF_SET_AO(3,2,9)";
        l.commands->appendCommand();
        QApplication::processEvents();
        view->viewport()->repaint();
    }
    state.counters["rows_at_end"] = static_cast<double>(l.commands->list().rows().size());
    l.commands.reset();
    l.dialog.reset();
}
BENCHMARK(AppendRowRendered)->Arg(10)->Arg(100000)->Iterations(500);

// The baseline of AppendRowRendered: a bare QTableView over a minimal model of two text columns,
// at the size, font, column widths and row height of the rendered command list (so that both
// paint the same rows), one row inserted at the top, the events handled and the viewport painted.
class BareRows final : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    }
    void insertTop(QString tag, QString text) {
        beginInsertRows({}, 0, 0);
        rows_.push_front({std::move(tag), std::move(text)});
        endInsertRows();
    }

private:
    std::deque<std::array<QString, 2>> rows_;
};

void AppendRowBareTable(benchmark::State& state) {
    // The command list's size, font and columns, taken from the rendered list itself.
    QSize size;
    QFont font;
    int rowHeight = 0;
    std::vector<int> widths;
    {
        ui::VirtualClock clock;
        qt::QtHost host;
        ui::EventLoop loop(clock, host);
        host.attach(loop);
        ListDialog l;
        l.build(loop, 0, true);
        auto* view = static_cast<qt::ReportList*>(host.window(*l.dialog)->widget(10));
        size = view->size();
        font = view->font();
        rowHeight = view->verticalHeader()->defaultSectionSize();
        for (const auto& c : l.commands->list().columns()) widths.push_back(c.width);
        l.commands.reset();
        l.dialog.reset();
    }
    BareRows model;
    QTableView view;
    view.setModel(&model);
    view.setFont(font);
    view.resize(size);
    view.verticalHeader()->hide();  // as the command list: no row numbers
    view.verticalHeader()->setDefaultSectionSize(rowHeight);
    for (std::size_t i = 0; i < widths.size(); ++i) view.setColumnWidth(static_cast<int>(i), widths[i]);
    for (std::int64_t i = 0; i < state.range(0) + kWarmUp; ++i)
        model.insertTop(QStringLiteral("Fun %1").arg(i), QStringLiteral("mcx4MF_SET_V(3,2,20000)"));
    view.show();
    QApplication::processEvents();
    std::int64_t n = state.range(0) + kWarmUp;
    for (auto _ : state) {
        model.insertTop(QStringLiteral("Fun %1").arg(n++), QStringLiteral("mcx4MF_SET_AO(3,2,9)"));
        QApplication::processEvents();
        view.viewport()->repaint();
    }
    state.counters["rows_at_end"] = static_cast<double>(model.rowCount());
}
BENCHMARK(AppendRowBareTable)->Arg(10)->Arg(100000)->Iterations(500);
#endif

void VirtualDay(benchmark::State& state) {
    for (auto _ : state) {
        FullRack r;
        r.loop.advanceTo(r.clock.nowMs() + 60'000);  // a warm minute first
        const std::size_t before = residentBytes();
        const std::uint64_t calls0 = r.counting.calls;
        r.loop.advanceTo(r.clock.nowMs() + 24LL * 3600 * 1000);
        const std::size_t after = residentBytes();
        state.counters["rss_growth_kb"] = (static_cast<double>(after) - static_cast<double>(before)) / 1024;
        state.counters["calls"] = static_cast<double>(r.counting.calls - calls0);
    }
}
BENCHMARK(VirtualDay)->Iterations(1)->Unit(benchmark::kSecond);

// The ratios the targets are about: a rendered row over a bare table's row (target 1.2 at most)
// and each row benchmark at 100,000 rows over 10 (target 1.5 at most).
void printRatios(tarvo::bench::RatioReporter& r) {
    for (const char* n : {"10", "100000"})
        r.ratio(std::string("AppendRowRendered/") + n, std::string("AppendRowBareTable/") + n, 1.2);
    for (const char* f : {"AppendRowModel", "AppendRowRendered", "AppendRowBareTable"})
        r.ratio(std::string(f) + "/100000", std::string(f) + "/10", 1.5);
}

} // namespace

int main(int argc, char** argv) {
#ifdef TARVO_BENCH_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    return tarvo::bench::runWithRatios(argc, argv, printRatios);
}

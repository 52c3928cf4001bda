#pragma once
// A small dialog over a hand-made template with one control of every kind, two radio groups and
// three integer fields. Every notification and timer tick is written to `events`, with the state the
// handler saw, so a test can tell both what was dispatched and in which order state changed.
#include "platform/ui/Clock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/HeadlessHost.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::ui::testing {

inline constexpr int kOk = 1;
inline constexpr int kCheck = 10;
inline constexpr int kRadioA1 = 20;
inline constexpr int kRadioA2 = 21;
inline constexpr int kRadioA3 = 22;
inline constexpr int kRadioB1 = 23;  // Group style: starts the second group right after the first
inline constexpr int kRadioB2 = 24;
inline constexpr int kEditA = 30;
inline constexpr int kEditB = 31;
inline constexpr int kEditC = 32;
inline constexpr int kReadOnlyEdit = 33;
inline constexpr int kCombo = 40;
inline constexpr int kTree = 50;
inline constexpr int kList = 60;
inline constexpr int kPicture = 70;        // no Notify: not clickable
inline constexpr int kNotifyPicture = 71;
inline constexpr int kNotifyIcon = 72;
inline constexpr int kPlainIcon = 73;
inline constexpr int kDisabledButton = 80;  // Disabled in the template
inline constexpr int kHiddenButton = 81;    // Hidden in the template

inline DialogTemplate makeTemplate(int points) {
    DialogTemplate t;
    t.id = 500;
    t.caption = "Test";
    t.w = 200;
    t.h = 96;
    t.font = {"System", points};
    t.controls = {
        button(kOk, "OK", 140, 7, 50, 14, style::DefaultButton),
        checkBox(kCheck, "Check", 7, 7, 60, 10),
        groupBox("Group A", 5, 20, 70, 50),
        radio(kRadioA1, "A1", 7, 30, 40, 10, style::Group),
        radio(kRadioA2, "A2", 7, 40, 40, 10),
        radio(kRadioA3, "A3", 7, 50, 40, 10),
        radio(kRadioB1, "B1", 80, 30, 40, 10, style::Group),
        radio(kRadioB2, "B2", 80, 40, 40, 10),
        edit(kEditA, 7, 75, 40, 12),
        edit(kEditB, 50, 75, 40, 12),
        edit(kEditC, 93, 75, 40, 12),
        edit(kReadOnlyEdit, 136, 75, 40, 12, style::Border | style::ReadOnly),
        comboBox(kCombo, {"one", "two", "three"}, 140, 25, 50, 60),
        treeView(kTree, 7, 90, 60, 40, style::TreeLines),
        listView(kList, 70, 90, 60, 40, style::ListReport),
        picture(kPicture, 7, 140, 7, 20, 20),
        picture(kNotifyPicture, 8, 165, 7, 20, 20, style::Notify),
        icon(kNotifyIcon, 9, 140, 30, 20, 20, style::Notify),
        icon(kPlainIcon, 9, 165, 30, 20, 20),
        button(kDisabledButton, "Off", 140, 50, 50, 14, style::Disabled),
        button(kHiddenButton, "Gone", 140, 65, 50, 14, style::Hidden),
        label("Label", 7, 135, 40, 8),
    };
    return t;
}

inline const DialogTemplate& testTemplate() {
    static const DialogTemplate t = makeTemplate(8);
    return t;
}

class TestDialog : public Dialog {
public:
    explicit TestDialog(EventLoop& loop, const DialogTemplate& tpl = testTemplate()) : Dialog(loop, tpl) {
        for (int id : {kOk, kNotifyPicture, kNotifyIcon, kPicture, kPlainIcon, kDisabledButton, kHiddenButton})
            on(id, Notify::Clicked, [this, id] { record("clicked " + std::to_string(id)); });
        for (int id : {kRadioA1, kRadioA2, kRadioA3, kRadioB1, kRadioB2})
            on(id, Notify::Clicked, [this, id] { record("clicked " + std::to_string(id) + " radios=" + radios()); });
        on(kCheck, Notify::Clicked, [this] {
            record("clicked " + std::to_string(kCheck) + " checked=" + (control(kCheck).checked() ? "1" : "0"));
        });
        on(kCombo, Notify::SelChange, [this] {
            record("selchange " + std::to_string(kCombo) + " sel=" + std::to_string(control(kCombo).selection()));
        });
        for (int id : {kEditA, kEditB, kEditC, kReadOnlyEdit})
            on(id, Notify::Change, [this, id] { record("change " + std::to_string(id) + " text=" + control(id).text()); });
        on(kTree, Notify::TreeSelChanged, [this] {
            record("tree sel=" + std::to_string(control(kTree).selectedItem()));
            if (onTreeSelection) onTreeSelection();
        });
    }

    std::vector<std::string> events;
    std::vector<std::pair<std::int64_t, int>> ticks;  // (clock time, timer id)
    std::function<void(int)> onTick;
    std::function<void()> onTreeSelection;

    // Members bound by data exchange, in field order A, B, C, then the check box.
    std::int32_t a = 0, b = 0, c = 0;
    int flag = 0;

protected:
    void onTimer(int timerId) override {
        ticks.emplace_back(loop().now(), timerId);
        if (onTick) onTick(timerId);
    }
    void doDataExchange(DataExchange& dx) override {
        dx.integer(kEditA, a);
        dx.integer(kEditB, b);
        dx.integer(kEditC, c);
        dx.check(kCheck, flag);
    }

private:
    void record(std::string e) { events.push_back(std::move(e)); }
    // The checked radio buttons, e.g. "21,24".
    std::string radios() {
        std::string out;
        for (int id : {kRadioA1, kRadioA2, kRadioA3, kRadioB1, kRadioB2})
            if (control(id).checked()) out += (out.empty() ? "" : ",") + std::to_string(id);
        return out;
    }
};

// Virtual clock, headless host and loop, with one created and shown test dialog.
struct UiFixture {
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    TestDialog dialog{loop};

    UiFixture() {
        dialog.create(nullptr);
        dialog.show();
    }
    Control& ctl(int id) { return dialog.control(id); }
};

} // namespace tarvo::ui::testing

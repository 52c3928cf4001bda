/*
 * Ties the controls of the dialog to the configuration table and the module. The shared state's
 * currentSlot and axisIndex choose the record; showAxisSettings copies it to the controls, and a
 * user's change goes the other way, through a handler that reads the controls, calls settings_ and
 * passes the result to echo. A timer follows selection changes flagged in the shared state. The
 * two number edits and the filter boxes also have members, kept in step by data exchange, so the
 * members must be set before updateData(false) and read after updateData(true).
 */
#include "config/ConfigurationDialog.h"

#include "config/ConfigFiles.h"
#include "modules/ModuleTree.h"
#include "resources/ConfigurationLayout.h"

namespace tarvo::config {

namespace ids = layout::configuration;

namespace {

// Filter boxes in bit order: bit value 1 << i for box kFilterBoxes[i].
constexpr std::array<int, 5> kFilterBoxes{ids::kFilterEmgLmtOrgSd, ids::kFilterIndex, ids::kFilterInpAlm,
                                          ids::kFilterExp, ids::kFilterIn3};

} // namespace

ConfigurationDialog::ConfigurationDialog(ui::EventLoop& loop, modules::ProgramServices& services)
    : ui::Dialog(loop, ids::dialogTemplate()), services_(services),
      commandList_(*this, ids::kCommandList, modules::CommandListVariant::Configuration),
      settings_(services.configTable, services.modules) {
    using ui::Notify;
    on(ids::kTree, Notify::TreeSelChanged, [this] { onTreeSelectionChanged(); });
    // A button and its icon share one handler here and in the next three lines.
    on({ids::kReturn, ids::kReturnIcon}, Notify::Clicked, [this] { onReturn(); });
    on({ids::kSwitchToTest, ids::kSwitchToTestIcon}, Notify::Clicked, [this] { onSwitchToTest(); });
    on({ids::kLoadConfig, ids::kLoadConfigIcon}, Notify::Clicked, [this] { onLoadConfig(); });
    on({ids::kSaveConfig, ids::kSaveConfigIcon}, Notify::Clicked, [this] { onSaveConfig(); });

    on(ids::kPulseMode, Notify::SelChange, [this] { onPulseMode(); });
    on({ids::kEncoderMode, ids::kZPhaseLogic}, Notify::SelChange, [this] { onEncoder(); });
    on(ids::kServoOn, Notify::Clicked, [this] { onServoOn(); });
    on(ids::kLimitLogic, Notify::SelChange, [this] { onLimitLogic(); });
    on(ids::kHomeLogic, Notify::SelChange, [this] { onHomeLogic(); });
    on(ids::kNearHomeLogic, Notify::SelChange, [this] { onNearHomeLogic(); });
    on(ids::kLimitStopMode, Notify::SelChange, [this] { onLimitStopMode(); });
    on(ids::kInpEnable, Notify::Clicked, [this] { onInpEnable(); });
    on(ids::kInpLogic, Notify::SelChange, [this] { onInpLogic(); });
    on(ids::kAlarmEnable, Notify::Clicked, [this] { onAlarmEnable(); });
    on(ids::kAlarmLogic, Notify::SelChange, [this] { onAlarmLogic(); });
    // i is captured by value because the click comes long after the loop has ended. It is also the
    // bit number that onFilterBox works with.
    for (std::size_t i = 0; i < kFilterBoxes.size(); ++i)
        on(kFilterBoxes[i], Notify::Clicked, [this, i] { onFilterBox(static_cast<int>(i)); });
    on(ids::kFilterDelay, Notify::SelChange, [this] { onFilterDelay(); });
    on(ids::kVringEnable, Notify::Clicked, [this] { onVringEnable(); });
    on(ids::kSetRingCounter, Notify::Clicked, [this] { onSetRingCounter(); });
    on(ids::kAvtriEnable, Notify::Clicked, [this] { onAvtriEnable(); });
    on(ids::kMaxVEnable, Notify::Clicked, [this] { onMaxVEnable(); });
    on(ids::kSetMaxSpeed, Notify::Clicked, [this] { onSetMaxSpeed(); });
}

// Runs in both directions, as updateData asks. With exchangeOnly_ at 0 all seven fields take part;
// with a control id only that field does, so reading one edit never stumbles over unfinished text
// in the other.
void ConfigurationDialog::doDataExchange(ui::DataExchange& dx) {
    for (std::size_t i = 0; i < kFilterBoxes.size(); ++i)
        if (exchangeOnly_ == 0 || exchangeOnly_ == kFilterBoxes[i]) dx.check(kFilterBoxes[i], filterChecks_[i]);
    if (exchangeOnly_ == 0 || exchangeOnly_ == ids::kRingCounterValue)
        dx.integer(ids::kRingCounterValue, ringCounterValue_);
    if (exchangeOnly_ == 0 || exchangeOnly_ == ids::kMaxSpeedValue) dx.integer(ids::kMaxSpeedValue, maxSpeedValue_);
}

void ConfigurationDialog::onInitDialog() {
    updateData(false);  // the default initialisation: the members go to their controls
    centerWindow();
    commandList_.setupCommandList(ui::ImageList{32, {ids::kCommandIconLarge}, 0xFFFFFFFF},
                                  ui::ImageList{16, {ids::kCommandIconSmall}, 0xFFFFFFFF});
    ui::Control& tree = control(ids::kTree);
    tree.setImageList(ui::ImageList{16, {ids::kModuleIcon, ids::kAxisIcon}, ui::rgb(255, 255, 255)});
    // Discovery comes before the selection below, which needs a filled tree, and before
    // showSelectionSettings, which needs the module codes.
    modules::discoverModules(services_.state, services_.slots, services_.modules, tree);
    const ui::TreeItem first = tree.firstVisibleItem();
    tree.selectItem(first);
    // When there is no such node, the selection text and flag in the shared state stay as they
    // were.
    if (const ui::TreeNode* node = tree.node(first)) {
        services_.state.selectedModuleText = node->text;
        services_.state.selectionIsModule = true;
    }
    showSelectionSettings();
    // Started last, so that the first resync finds the tree already built.
    setTimer(kSyncTimer, kSyncPeriodMs);
}

void ConfigurationDialog::onTreeSelectionChanged() {
    // The refresh is handed over as a callback, so applySelection decides when the controls are
    // redrawn.
    modules::applySelection(services_.state, control(ids::kTree), modules::SelectionOwner::Configuration,
                            [this] { showSelectionSettings(); });
}

void ConfigurationDialog::onTimer(int timerId) {
    if (timerId != kSyncTimer) return;
    AppState& s = services_.state;
    // One resync answers both flags. They are cleared afterwards, or the tree would be
    // synchronised again on each 50 ms tick.
    if (s.basicSelectionChanged || s.advancedSelectionChanged) {
        modules::resyncTree(s, control(ids::kTree), modules::SelectionOwner::Configuration);
        s.basicSelectionChanged = false;
        s.advancedSelectionChanged = false;
    }
}

// ---- Showing the stored settings ------------------------------------------------------------

void ConfigurationDialog::showAxisSettings() {
    const AppState& s = services_.state;
    // Accepts slots 1 to 7 and axes 0 to 3, although the table has nine slot blocks. Outside that
    // range the controls keep what they show.
    if (s.currentSlot < 1 || s.currentSlot > 7 || s.axisIndex < 0 ||
        s.axisIndex >= static_cast<int>(kRecordsPerSlot))
        return;
    const AxisConfig r = services_.configTable.axisRecord(s.currentSlot, s.axisIndex);

    control(ids::kZPhaseLogic).setSelection(r.zPhaseLogic);
    filterBits_ = static_cast<std::uint16_t>(r.filterInputs);
    // Bit i belongs to box i: filterInputs 5 (binary 00101) checks boxes 0 and 2.
    for (std::size_t i = 0; i < kFilterBoxes.size(); ++i) filterChecks_[i] = (filterBits_ >> i) & 1u;
    control(ids::kFilterDelay).setSelection(r.filterDelay);
    // Puts filterChecks_ on the boxes. It has to happen here because the loop over the boxes
    // further down reads the controls, not the members.
    updateData(false);

    control(ids::kInpEnable).setChecked(r.inpEnabled != 0);
    control(ids::kInpLogic).setEnabled(r.inpEnabled != 0);
    control(ids::kInpLogic).setSelection(r.inpLogic);
    control(ids::kServoOn).setChecked(r.servoOn != 0);
    control(ids::kAlarmEnable).setChecked(r.alarmEnabled != 0);
    control(ids::kAlarmLogic).setEnabled(r.alarmEnabled != 0);

    bool anyFilter = false;
    // The delay list is usable only while at least one filter box is checked.
    for (int id : kFilterBoxes) anyFilter = anyFilter || control(id).checked();
    control(ids::kFilterDelay).setEnabled(anyFilter);
    control(ids::kFilterDelay).setSelection(r.filterDelay);

    // A value member that holds 0 shows its default whatever the record holds.
    control(ids::kVringEnable).setChecked(r.vringEnabled != 0);
    // With 5000 stored and the member still 0, the first showing gives 10000; the member is then
    // no longer 0, so the next showing gives 5000. A stored 0 always gives 10000.
    ringCounterValue_ = (r.vringValue != 0 && ringCounterValue_ != 0) ? r.vringValue : kDefaultRingCounter;
    control(ids::kRingCounterValue).setEnabled(r.vringEnabled != 0);
    control(ids::kSetRingCounter).setEnabled(r.vringEnabled != 0);

    control(ids::kMaxVEnable).setChecked(r.maxVEnabled != 0);
    // Same rule as for the ring counter, with 2000000 as the default.
    maxSpeedValue_ = (r.maxV != 0 && maxSpeedValue_ != 0) ? r.maxV : kDefaultMaxSpeed;
    control(ids::kMaxSpeedValue).setEnabled(r.maxVEnabled != 0);
    control(ids::kSetMaxSpeed).setEnabled(r.maxVEnabled != 0);

    control(ids::kAvtriEnable).setChecked(r.avtriEnabled != 0);

    control(ids::kPulseMode).setSelection(r.pulseMode);
    control(ids::kEncoderMode).setSelection(r.encoderChoice);
    // The record keeps a plus and a minus limit logic, while the dialog has one list; the plus
    // value is the one shown.
    control(ids::kLimitLogic).setSelection(r.limitPlusLogic);
    control(ids::kHomeLogic).setSelection(r.homeLogic);
    control(ids::kNearHomeLogic).setSelection(r.nearHomeLogic);
    control(ids::kLimitStopMode).setSelection(r.limitStopMode);
    control(ids::kAlarmLogic).setSelection(r.alarmLogic);

    // A second exchange is needed because ringCounterValue_ and maxSpeedValue_ were set after the
    // first; without it the edits would keep the previous numbers.
    updateData(false);
}

void ConfigurationDialog::showSelectionSettings() {
    AppState& s = services_.state;
    // A slot outside moduleCodes counts as having no axes, and the controls are left alone.
    const int count = s.currentSlot < s.moduleCodes.size() ? modules::axisCount(s.moduleCodes[s.currentSlot]) : 0;
    if (count == 0) return;
    if (s.axisIndex >= 0 && s.axisIndex < count) {
        showAxisSettings();
        return;
    }
    // showAxisSettings takes its axis from the shared state, so the loop borrows axisIndex and
    // must give it back, or the whole-module selection would turn into a single axis. On a
    // four-axis module the controls end up showing axis 3. Each pass also updates the two number
    // members, so from the second axis on they are no longer 0 and stored values can appear.
    const std::int32_t previous = s.axisIndex;
    for (int i = 0; i < count; ++i) {
        s.axisIndex = i;
        showAxisSettings();
    }
    s.axisIndex = previous;
}

// ---- Commands -------------------------------------------------------------------------------

void ConfigurationDialog::onReturn() { hide(); }

void ConfigurationDialog::onSwitchToTest() {
    hide();
    AppState& s = services_.state;
    // The question appears only while settingsSaved is false. The flag is set after either answer,
    // so a No is not asked again until something clears it.
    if (!s.settingsSaved) {
        const auto answer = messageBox("Save all of settings?", "Information", ui::MessageButtons::YesNo,
                                       ui::MessageIcon::Question);
        if (answer == ui::MessageAnswer::Yes) save();
        s.settingsSaved = true;
    }
    // basic_ stays null until setBasicOperationDialog is called; until then this command just
    // hides the dialog.
    if (basic_) basic_->show();
}

void ConfigurationDialog::onLoadConfig() {
    // The result is not needed: loadConfiguration shows its own messages, and after a failure the
    // table is unchanged, so the refresh shows the same records again.
    loadConfiguration(services_, *this, services_.state.currentSlot);
    showSelectionSettings();
}

int ConfigurationDialog::save() { return saveConfiguration(services_, *this, services_.state.currentSlot); }

void ConfigurationDialog::onSaveConfig() {
    const int result = save();
    services_.state.settingsSaved = true;
    // Only success is announced here, because saveConfiguration has already shown a message for
    // each failure.
    if (result == 0) messageBox("All of the settings saved !!", loop().applicationName());
}

// ---- Setting handlers -----------------------------------------------------------------------

int ConfigurationDialog::item(int id) const { return control(id).selection(); }
bool ConfigurationDialog::box(int id) const { return control(id).checked(); }

// An empty text means that there is nothing to list. Otherwise commandText has to be set first,
// since appendCommand takes no argument.
void ConfigurationDialog::echo(const Echo& text) {
    if (!text) return;
    commandList_.commandText = *text;
    commandList_.appendCommand();
}

// exchangeOnly_ must return to 0 afterwards. If it kept the id, the next updateData(false) in
// showAxisSettings would refresh this one field and leave the filter boxes and the other edit
// stale.
void ConfigurationDialog::readEdit(int id) {
    exchangeOnly_ = id;
    updateData(true);  // bad text: the framework's prompt, and the member stays as it is
    exchangeOnly_ = 0;
}

// The list position itself is the value passed on, just as showAxisSettings selects the entry by
// r.pulseMode. The order of the list entries therefore carries meaning, here and for the other
// lists.
void ConfigurationDialog::onPulseMode() { echo(settings_.setPulseMode(item(ids::kPulseMode))); }

// Serves both lists: whichever one changed, the encoder mode and the Z phase logic go out
// together.
void ConfigurationDialog::onEncoder() {
    echo(settings_.setEncoder(item(ids::kEncoderMode), item(ids::kZPhaseLogic)));
}

void ConfigurationDialog::onServoOn() { echo(settings_.setServoOn(box(ids::kServoOn))); }
void ConfigurationDialog::onLimitLogic() { echo(settings_.setLimitLogic(item(ids::kLimitLogic))); }
void ConfigurationDialog::onHomeLogic() { echo(settings_.setHomeLogic(item(ids::kHomeLogic))); }
void ConfigurationDialog::onNearHomeLogic() { echo(settings_.setNearHomeLogic(item(ids::kNearHomeLogic))); }
void ConfigurationDialog::onLimitStopMode() { echo(settings_.setLimitStopMode(item(ids::kLimitStopMode))); }

// The logic list follows the check box, and its current entry is sent along with the new state,
// even when the box was just cleared.
void ConfigurationDialog::onInpEnable() {
    const bool on = box(ids::kInpEnable);
    control(ids::kInpLogic).setEnabled(on);
    echo(settings_.setInpEnabled(on, item(ids::kInpLogic)));
}

// Passes the state of the enable box as well, so the operation knows whether the logic is changing
// on an enabled input.
void ConfigurationDialog::onInpLogic() {
    echo(settings_.setInpLogic(box(ids::kInpEnable), item(ids::kInpLogic)));
}

// Works like onInpEnable, for the alarm input and its logic list.
void ConfigurationDialog::onAlarmEnable() {
    const bool on = box(ids::kAlarmEnable);
    control(ids::kAlarmLogic).setEnabled(on);
    echo(settings_.setAlarmEnabled(on, item(ids::kAlarmLogic)));
}

void ConfigurationDialog::onAlarmLogic() {
    echo(settings_.setAlarmLogic(box(ids::kAlarmEnable), item(ids::kAlarmLogic)));
}

// Rereads all five boxes, since the delay list depends on whether any is checked, but changes only
// the clicked box's bit in filterBits_.
void ConfigurationDialog::onFilterBox(int index) {
    bool any = false;
    for (std::size_t i = 0; i < kFilterBoxes.size(); ++i) {
        filterChecks_[i] = box(kFilterBoxes[i]) ? 1 : 0;
        any = any || filterChecks_[i] != 0;
    }
    control(ids::kFilterDelay).setEnabled(any);
    const auto bit = static_cast<std::uint16_t>(1u << index);
    // Adding and subtracting is right only if filterBits_ matched the boxes before the click,
    // which showAxisSettings sets up. From 5 (boxes 0 and 2), checking box 1 adds 2 and gives 7;
    // clearing box 0 then gives 6. Adding a bit that is already set would carry into the next one.
    filterBits_ = static_cast<std::uint16_t>(filterChecks_[static_cast<std::size_t>(index)] ? filterBits_ + bit
                                                                                         : filterBits_ - bit);
    // Bits and delay belong to one setting, so a box click sends both through the delay handler.
    onFilterDelay();
}

void ConfigurationDialog::onFilterDelay() { echo(settings_.setFilter(filterBits_, item(ids::kFilterDelay))); }

// Switches the edit and its Set button together with the box. Only the on/off state is passed; the
// number goes out through onSetRingCounter.
void ConfigurationDialog::onVringEnable() {
    const bool on = box(ids::kVringEnable);
    control(ids::kRingCounterValue).setEnabled(on);
    control(ids::kSetRingCounter).setEnabled(on);
    echo(settings_.setVringEnabled(on));
}

// The edit is read when Set is clicked, so typing alone changes nothing. readEdit has to run
// first, because the operation takes the member and not the control.
void ConfigurationDialog::onSetRingCounter() {
    readEdit(ids::kRingCounterValue);
    echo(settings_.setRingCounter(ringCounterValue_));
}

void ConfigurationDialog::onAvtriEnable() { echo(settings_.setAvtriEnabled(box(ids::kAvtriEnable))); }

// Same pattern as onVringEnable: the speed itself is not passed here.
void ConfigurationDialog::onMaxVEnable() {
    const bool on = box(ids::kMaxVEnable);
    control(ids::kMaxSpeedValue).setEnabled(on);
    control(ids::kSetMaxSpeed).setEnabled(on);
    echo(settings_.setMaxVEnabled(on));
}

// Reads only the speed edit, so text in the ring counter edit cannot cause a prompt here.
void ConfigurationDialog::onSetMaxSpeed() {
    readEdit(ids::kMaxSpeedValue);
    echo(settings_.setMaxSpeed(maxSpeedValue_));
}

} // namespace tarvo::config

#include "modules/CommandList.h"

namespace tarvo::modules {

void CommandList::setupCommandList(std::optional<ui::ImageList> large,
                                   std::optional<ui::ImageList> small) {
    ui::Control& l = list();
    if (large) l.setLargeImages(std::move(*large));
    if (small) l.setSmallImages(std::move(*small));
    const int w = dialog_.controlRect(id_).w;  // outer width in pixels
    l.setTextColor(kCommandTextColor);
    if (variant_ == CommandListVariant::BasicOperation) {
        l.insertColumn(0, "NO", w / 6);
        l.insertColumn(1, "Command", 5 * w / 6);
    } else {
        const bool config = variant_ == CommandListVariant::Configuration;
        // Integer division rounds down, so the columns stay within the outer width: 303 gives 60
        // and 242.
        l.insertColumn(0, config ? "Type" : "NO", w / 5);
        l.insertColumn(1, "Command", 4 * w / 5);
    }
}

// The counter is a signed 32-bit that goes on past its largest value to its smallest, as it
// would on the module's controller; counted in unsigned, so that doing so is defined.
void CommandList::countOn() {
    funCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(funCounter) + 1u);
}

void CommandList::appendCommand() {
    ui::Control& l = list();
    const int row = l.insertRow(0, "Fun " + std::to_string(funCounter), 0);
    l.setRowText(row, 1, commandText);
    countOn();
}

void CommandList::addRow(int n, std::optional<std::string> text) {
    ui::Control& l = list();
    const int row = l.insertRow(n, " " + std::to_string(n));
    // Rows 0, 2, 4 and so on are selected, which stripes the run.
    l.setRowSelected(row, n % 2 == 0);
    if (text) l.setRowText(n, 1, std::move(*text));
}

void CommandList::addRun(const std::vector<std::string>& texts) {
    if (texts.empty()) return;
    if (variant_ != CommandListVariant::Configuration) {
        addRow(0);
        for (std::size_t i = 0; i < texts.size(); ++i) addRow(static_cast<int>(i) + 1, texts[i]);
        return;
    }
    ui::Control& l = list();
    const std::string tag = "Fun " + std::to_string(funCounter);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int row = l.insertRow(static_cast<int>(i), tag, 0);
        l.setRowText(row, 1, texts[i]);
    }
    countOn();
}

} // namespace tarvo::modules

#pragma once
// The command lists as text: the operator selects rows (click, Shift, Ctrl, Ctrl+A), copies them
// (Ctrl+C or the context menu) as tab-separated lines, tag and command text as shown, and saves
// the whole list as tab-separated text (.txt) or as CSV (.csv, RFC 4180). Only the view does this;
// the control's rows stay as they are.
#include "platform/ui/Control.h"

#include <QString>

#include <string>
#include <vector>

namespace tarvo::qt {

class ReportList;

// The rows shown selected, from the top (the operator's selection, or the control's states).
std::vector<int> rowsToCopy(const ReportList& list);
// Those rows as the clipboard gets them: one line a row ending in '\n', its cells joined by tabs.
// A tab or line break inside a cell becomes a blank, so that a row stays one line.
QString rowsAsTabText(const ui::Control& list, const std::vector<int>& rows);
// Copies the rows shown selected to the clipboard; false (clipboard untouched) when none is.
bool copySelectedRows(const ReportList& list);

// The whole list with its column titles as the first line: tab-separated, '\n' line ends.
std::string listAsText(const ui::Control& list);
// The same as CSV (RFC 4180): fields with a comma, a double quote or a line break are quoted,
// quotes doubled, lines end in CR LF.
std::string listAsCsv(const ui::Control& list);
// One CSV field as RFC 4180 has it.
std::string csvField(const std::string& text);

// Asks for a file (.txt or .csv, offered in the data folder) and saves the whole list into it
// atomically; tells the operator when that fails. False when cancelled or failed.
bool saveListAs(ReportList& list);

// The context menu (Copy, Select All, Save List As...) and Ctrl+C for the list.
void installListCopy(ReportList& list);

} // namespace tarvo::qt

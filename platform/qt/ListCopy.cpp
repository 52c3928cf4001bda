/*
 * Turns a list control into text for the clipboard and for files. Rows pass through appendRow(),
 * whose join argument supplies the separator, the line end and the treatment of a cell, so tab
 * text and CSV share one path. Copying takes the rows selected in the view but reads their cells
 * from the control, while saving writes the whole list under its titles. installListCopy() ties
 * both to the widget, with an event filter for the copy key and actions for the context menu.
 */
#include "platform/qt/ListCopy.h"

#include "platform/qt/ReportList.h"
#include "platform/qt/SaveFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace tarvo::qt {

namespace {

std::string oneLine(const std::string& cell) {
    std::string s = cell;
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

// The widest of the title row and the data rows, so that extra cells are not lost: 2 titles and a
// row of 3 cells give 3 columns.
std::size_t columnCount(const ui::Control& list) {
    std::size_t n = list.columns().size();
    for (const ui::ListRow& r : list.rows()) n = std::max(n, r.cells.size());
    return n;
}

// The cells of a row, as many as the list has columns (a row without command text has an empty one).
template <typename Join>
void appendRow(std::string& out, const std::vector<std::string>& cells, std::size_t columns, Join join) {
    // Short rows are padded with empty fields, so that lines of one list have the same number of
    // separators: with 3 columns, the cells a and b are followed by an empty third field.
    for (std::size_t c = 0; c < columns; ++c) {
        if (c) out += join.separator;
        out += join.field(c < cells.size() ? cells[c] : std::string());
    }
    out += join.end;
}

struct TabJoin {
    const char* separator = "\t";
    const char* end = "\n";
    std::string field(const std::string& s) const { return oneLine(s); }
};

struct CsvJoin {
    const char* separator = ",";
    const char* end = "\r\n";
    std::string field(const std::string& s) const { return csvField(s); }
};

std::vector<std::string> titles(const ui::Control& list) {
    std::vector<std::string> t;
    for (const ui::ListColumn& c : list.columns()) t.push_back(c.title);
    return t;
}

template <typename Join>
std::string wholeList(const ui::Control& list, Join join) {
    const std::size_t columns = columnCount(list);
    std::string out;
    appendRow(out, titles(list), columns, join);
    for (const ui::ListRow& r : list.rows()) appendRow(out, r.cells, columns, join);
    return out;
}

// Ctrl+C on the list: its rows, not the one cell the item view would copy.
class CopyKey final : public QObject {
public:
    // The list is the parent, so the filter is deleted with the list it refers to.
    explicit CopyKey(ReportList& list) : QObject(&list), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != &list_) return false;
        // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes
        // the key arrive as a normal KeyPress, which the next branch handles.
        if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
            e->accept();  // the list's own, before any window shortcut
            return true;
        }
        // The key is consumed even when no row is selected, otherwise the view would go on to copy
        // its current cell.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
            copySelectedRows(list_);
            return true;
        }
        return false;
    }

private:
    ReportList& list_;
};

// Characters other than letters and numbers become hyphens, so a title cannot bring a path
// separator into the file name: "Pump 1/2" gives "pump-1-2-commands-" and the time stamp.
QString offeredName(const ReportList& list) {
    QString title = list.window() ? list.window()->windowTitle() : QString();
    QString name;
    for (const QChar c : title.trimmed().toLower())
        name += c.isLetterOrNumber() ? c : QChar('-');
    if (name.isEmpty()) name = QStringLiteral("command-list");
    return name + QStringLiteral("-commands-") + timeStampForName();
}

} // namespace

std::vector<int> rowsToCopy(const ReportList& list) {
    std::vector<int> rows;
    const int n = list.model()->rowCount();
    for (int r = 0; r < n; ++r)
        if (list.rowSelected(r)) rows.push_back(r);
    return rows;
}

QString rowsAsTabText(const ui::Control& list, const std::vector<int>& rows) {
    const std::size_t columns = columnCount(list);
    std::string out;
    // The numbers come from the view's model and the cells from the control, so a number outside
    // the control's rows is skipped.
    for (int r : rows)
        if (r >= 0 && r < static_cast<int>(list.rows().size()))
            appendRow(out, list.rows()[static_cast<std::size_t>(r)].cells, columns, TabJoin{});
    return QString::fromStdString(out);
}

bool copySelectedRows(const ReportList& list) {
    const std::vector<int> rows = rowsToCopy(list);
    if (rows.empty()) return false;
    QApplication::clipboard()->setText(rowsAsTabText(list.reportModel().control(), rows));
    return true;
}

std::string listAsText(const ui::Control& list) { return wholeList(list, TabJoin{}); }

std::string listAsCsv(const ui::Control& list) { return wholeList(list, CsvJoin{}); }

std::string csvField(const std::string& text) {
    // Text without a special character is returned as it is. Otherwise it is wrapped and its
    // quotes doubled: 5" pipe becomes "5"" pipe".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

bool saveListAs(ReportList& list) {
    const QStringList filters{QStringLiteral("Text, tab-separated (*.txt)"), QStringLiteral("CSV (*.csv)")};
    const std::optional<SaveChoice> choice =
        chooseSaveFile(&list, QStringLiteral("Save List As"), dataFolder() + offeredName(list) + ".txt", filters);
    if (!choice) return false;
    // Keeps the index inside the list of filters: -1 would select the first one, text.
    const int filter = std::clamp(choice->filter, 0, static_cast<int>(filters.size()) - 1);
    const QString path = withSuffix(choice->path, filters[filter]);
    // The ending of the final path decides the format, in upper or lower case, so what is written
    // agrees with the name of the file.
    const bool csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    const ui::Control& control = list.reportModel().control();
    const std::string problem = saveFileAtomically(path, csv ? listAsCsv(control) : listAsText(control));
    if (problem.empty()) return true;
    tellSaveFailed(&list, problem);
    return false;
}

void installListCopy(ReportList& list) {
    list.installEventFilter(new CopyKey(list));
    auto* copy = new QAction(QStringLiteral("&Copy"), &list);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);  // the key goes through CopyKey
    QObject::connect(copy, &QAction::triggered, &list, [&list] { copySelectedRows(list); });
    auto* all = new QAction(QStringLiteral("Select &All"), &list);
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(all, &QAction::triggered, &list, [&list] { list.selectAll(); });
    auto* save = new QAction(QStringLiteral("&Save List As..."), &list);
    QObject::connect(save, &QAction::triggered, &list, [&list] { saveListAs(list); });
    list.addActions({copy, all, save});
    // With this policy Qt builds the menu from the widget's own actions, in the order in which
    // they were added.
    list.setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace tarvo::qt

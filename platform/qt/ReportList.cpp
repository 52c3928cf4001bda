/*
 * Shows a control's rows in a table view, reading each cell from the control when Qt asks for it.
 * ReportModel keeps the counts Qt has been told of; followRowChange compares them with the control
 * and reports one insertion, one change or a full reset. These signals lead to fitRows, which
 * widens the columns to their contents. Two selections exist side by side, the control's row flags
 * and the operator's in Qt's selection model, and the operator's hides the flags while it is not
 * empty. After the rows change, followRowChange or showAll must run before the view knows of it.
 */
#include "platform/qt/ReportList.h"

#include "platform/qt/ListCopy.h"
#include "platform/qt/Pictures.h"

#include <QColor>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tarvo::qt {

namespace {

QString toQt(const std::string& s) { return QString::fromStdString(s); }

// Draws a row selected when the control or the operator selected it, and only while the selection
// is shown.
class RowStateDelegate final : public QStyledItemDelegate {
public:
    explicit RowStateDelegate(ReportList& list) : QStyledItemDelegate(&list), list_(list) {}

protected:
    // The view has already put the operator's selection into the state. The control's flag is
    // added to it, and the hiding comes last so that it removes either kind. Dropping the focus
    // state leaves the current cell without a focus frame.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The control's states show until the operator selects rows; then the operator's do.
        if (!list_.operatorSelects() && index.data(ReportModel::kSelectedRole).toBool())
            option->state |= QStyle::State_Selected;
        if (!list_.selectionShown()) option->state &= ~QStyle::State_Selected;
        option->state &= ~QStyle::State_HasFocus;
    }

private:
    ReportList& list_;
};

} // namespace

ReportModel::ReportModel(const ui::Control& control, QObject* parent)
    : QAbstractTableModel(parent), control_(control) {}

// Returns the count Qt was last told, not the control's own: Qt must still see the old number
// until an insertion has been announced. A valid parent has no children, as the table is flat.
int ReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    const auto& rows = control_.rows();
    // Checked against the control's rows, since rows_ can differ from them until the change is
    // followed. A row with fewer cells than there are columns shows empty text in the rest.
    if (!index.isValid() || index.row() >= static_cast<int>(rows.size())) return {};
    const ui::ListRow& r = rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: {
        const auto c = static_cast<std::size_t>(index.column());
        return c < r.cells.size() ? toQt(r.cells[c]) : QString();
    }
    case Qt::DecorationRole: {
        const ui::ImageList& images = control_.smallImages();
        if (index.column() != 0 || r.image < 0 || r.image >= static_cast<int>(images.images.size())) return {};
        // Drawn at the view's icon size and device pixel ratio.
        return pictureIcon(images.images[static_cast<std::size_t>(r.image)]);
    }
    case Qt::ForegroundRole:
        // The control's text colour is the rows', not the header's or the scroll bars'.
        if (control_.textColor() != 0) return QColor::fromRgb(control_.textColor() & 0xFFFFFFu);
        return {};
    case kSelectedRole: return r.selected;
    default: return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto& columns = control_.columns();
    return section >= 0 && section < static_cast<int>(columns.size())
               ? toQt(columns[static_cast<std::size_t>(section)].title)
               : QString();
}

// Tells Qt as little as the last change allows. With 5 rows known and 6 now, an insertion at 2, or
// at 5 for an append, is reported alone. With 7 now, more than one change has happened,
// lastRowChange describes just the last of them, and everything is reset.
void ReportModel::followRowChange() {
    const int count = static_cast<int>(control_.rows().size());
    const ui::RowChange c = control_.lastRowChange();
    if (c.kind == ui::RowChange::Inserted && count == rows_ + 1 && c.row >= 0 && c.row <= rows_) {
        beginInsertRows({}, c.row, c.row);
        // Qt requires the count to change between the begin and end calls.
        rows_ = count;
        endInsertRows();
        return;
    }
    if (c.kind == ui::RowChange::Changed && count == rows_ && c.row >= 0 && c.row < rows_) {
        Q_EMIT dataChanged(index(c.row, 0), index(c.row, columns_ - 1));
        return;
    }
    // A reset also clears the operator's selection.
    resetAll();
}

void ReportModel::resetAll() {
    beginResetModel();
    rows_ = static_cast<int>(control_.rows().size());
    // Never below 1, so followRowChange always has a valid last column; headerData gives empty
    // text for a section without a column of the control.
    columns_ = std::max(1, static_cast<int>(control_.columns().size()));
    endResetModel();
}

ReportList::ReportList(const ui::Control& control, bool showSelectionAlways, QWidget* parent)
    : QTableView(parent), model_(control, this), showSelectionAlways_(showSelectionAlways) {
    // Creates the selection model that the connection further down needs, so it must come first.
    setModel(&model_);
    // The view does not own its delegate; the delegate is freed as a child of the list, the parent
    // its constructor sets.
    setItemDelegate(new RowStateDelegate(*this));
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Every row the same height, fixed: the header then never measures the rows.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A font height of 15 gives rows of 18 pixels, one of 20 gives 22.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 2, 18));
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setIconSize(QSize(16, 16));
    // The control's states are drawn or not as the operator's selection comes and goes.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, viewport(),
            [this] { viewport()->update(); });
    installListCopy(*this);
    // Each added or changed row is measured on its own: the cost does not grow with the list.
    connect(&model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                fittedRows_ += last - first + 1;
                fitRows(first, last);
            });
    connect(&model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { fitRows(from.row(), to.row()); });
    // Rows that reached the view without being measured (the list filled before the window was
    // built): measured once, all of them. Rows are never removed, so the widths stay valid.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        // Equal counts mean that the rows were measured already. With fittedRows_ at 0 and 1000
        // rows, rows 0 to 999 are measured; the next reset with 1000 rows and the same columns
        // returns here. An empty list gives fitRows a last row of -1, and it measures nothing.
        if (fittedRows_ == model_.rowCount() &&
            contentWidths_.size() == model_.control().columns().size())
            return;
        fittedRows_ = model_.rowCount();
        fitRows(0, fittedRows_ - 1);
    });
}

// The icon size is set first because it counts in the cell widths, which the reset then measures
// through modelReset. Each column then takes the greatest of its given width, its widest cell and
// its title: 80, 95 and 60 give 95. Unlike fitRows, this also replaces a width the operator chose.
void ReportList::showAll() {
    const ui::Control& c = model_.control();
    setIconSize(QSize(c.smallImages().size, c.smallImages().size));
    model_.resetAll();
    const auto& columns = c.columns();
    contentWidths_.resize(columns.size(), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        contentWidths_[i] = std::max(contentWidths_[i], horizontalHeader()->sectionSizeHint(column));
        setColumnWidth(column, std::max(columns[i].width, contentWidths_[i]));
    }
}

int ReportList::contentWidth(int column) const {
    return column >= 0 && column < static_cast<int>(contentWidths_.size())
               ? contentWidths_[static_cast<std::size_t>(column)]
               : 0;
}

// Raises the known content widths and never lowers them. With 95 known and the column narrowed to
// 50 by the operator, a new cell of 90 changes nothing, while one of 120 sets both the known width
// and the column to 120. A column already at 200 stays there.
void ReportList::fitRows(int first, int last) {
    const std::size_t columns = model_.control().columns().size();
    if (contentWidths_.size() < columns) contentWidths_.resize(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        const int column = static_cast<int>(c);
        int need = contentWidths_[c];
        for (int r = std::max(0, first); r <= last; ++r)
            need = std::max(need, sizeHintForIndex(model_.index(r, column)).width());
        if (need == contentWidths_[c]) continue;
        contentWidths_[c] = need;
        // Only widens: a column the operator made narrower stays so until a wider cell comes.
        if (columnWidth(column) < need) setColumnWidth(column, need);
    }
}

QString ReportList::cellText(int row, int column) const {
    return model_.data(model_.index(row, column), Qt::DisplayRole).toString();
}

bool ReportList::rowIcon(int row) const {
    return model_.data(model_.index(row, 0), Qt::DecorationRole).isValid();
}

// One row selected by the operator hides the control's flags in all rows, which is why the
// constructor repaints the whole viewport on a selection change.
bool ReportList::operatorSelects() const { return selectionModel()->hasSelection(); }

// Tells the state, not what is drawn: selectionShown is not asked.
bool ReportList::rowSelected(int row) const {
    if (operatorSelects()) return selectionModel()->isRowSelected(row, {});
    return model_.data(model_.index(row, 0), ReportModel::kSelectedRole).toBool();
}

void ReportList::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    // Rows flagged by the control are not in Qt's selection model, so the whole viewport is
    // repainted.
    if (!showSelectionAlways_) viewport()->update();
}

void ReportList::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    if (!showSelectionAlways_) viewport()->update();
}

} // namespace tarvo::qt

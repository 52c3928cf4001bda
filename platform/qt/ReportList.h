#pragma once
// The report list of the dialogs (the command lists): a table view over a model that reads the
// rows straight from the framework's control. A row inserted or changed is told to the view as
// that one row, so adding a row costs the same with 100,000 rows in the list as with 10, and only
// the visible rows are drawn. The rows' selected state is the control's until the operator selects
// rows (click, Shift, Ctrl, Ctrl+A); then the operator's selection is shown instead, as a click
// replaces a list's selection. Either shows only while the list has the focus, unless the list
// always shows its selection. Ctrl+C and the context menu copy and save the rows (ListCopy.h). Each column is at least the width the control gives it and
// widens to fit its header and its cells, so that a tag such as "Fun 2848" with its image is never
// cut; a row still cut by the edge of the view shows its whole text as its tooltip.
#include "platform/ui/Control.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <vector>

namespace tarvo::qt {

class ReportModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportModel(const ui::Control& control, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Role of a row's selected state in the control.
    static constexpr int kSelectedRole = Qt::UserRole + 1;

    // Follows the control after its latest Rows change (one row), or all of it.
    void followRowChange();
    void resetAll();
    const ui::Control& control() const { return control_; }

private:
    const ui::Control& control_;
    int rows_ = 0;     // rows the view knows of
    int columns_ = 1;  // columns the view knows of (at least one, for an empty header)
};

class ReportList final : public QTableView {
    Q_OBJECT
public:
    ReportList(const ui::Control& control, bool showSelectionAlways, QWidget* parent = nullptr);

    ReportModel& reportModel() { return model_; }
    const ReportModel& reportModel() const { return model_; }
    // The cells and states as shown: for tests and the front end's own checks.
    QString cellText(int row, int column) const;
    bool rowIcon(int row) const;        // whether column 0 shows an image
    bool rowSelected(int row) const;    // the operator's selection, or without one the control's state
    bool operatorSelects() const;       // the operator has selected rows
    bool selectionShown() const { return showSelectionAlways_ || hasFocus(); }
    // Shows the control's rows again from scratch: columns, their widths, images, every row.
    void showAll();
    // The width a column needs for its header and every cell measured so far, in pixels.
    int contentWidth(int column) const;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Measures the cells of these rows and widens the columns that they do not fit.
    void fitRows(int first, int last);

    ReportModel model_;
    bool showSelectionAlways_;
    std::vector<int> contentWidths_;  // by column
    int fittedRows_ = 0;              // rows measured into contentWidths_
};

} // namespace tarvo::qt

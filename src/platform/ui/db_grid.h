#pragma once

// A data-aware grid over a dataset: one line per record, whole-row selection, the current
// line following the dataset's current record and the other way round.

#include <QString>
#include <QTableView>
#include <functional>
#include <vector>

namespace db {
class DataSource;
class Dataset;
} // namespace db

namespace ui {

class DatasetModel;

// One column of a TDBGrid: {"Pc"}, {"Ba", "Banka"}, {"O5", {}, false}, ...
struct GridColumn {
    GridColumn(const QString &fieldName = {}, const QString &columnTitle = {}, bool isReadOnly = true,
               int pixelWidth = 0, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
        : field(fieldName), title(columnTitle), readOnly(isReadOnly), width(pixelWidth), titleAlignment(alignment)
    {
    }
    QString field;                   // field name
    QString title;                   // empty: the field's display label
    bool readOnly;                   // false: the cell can be edited in place
    int width;                       // pixels; 0: from the title and the texts (a long text: its width)
    Qt::Alignment titleAlignment;
};

// Data grid: the visible records of a data source's dataset in its current order (inside its
// range and filter). Cells show the fields' display texts; numbers are right-aligned.
// Dates, amounts, accounts, symbols and codes are never cut: their columns are as wide as
// their widest text (or, while there are no lines, the widest value the field can hold);
// long texts (names, notes) give up width when the grid is narrow and share what is left
// when it is wide; the user may drag a column's border, and the column then keeps that width.
// Moving in the grid moves the dataset (a pending edit is posted first, as any move does; a
// refusal is shown and the grid stays). Only the visible lines are read, so tables of
// hundreds of thousands of rows scroll without delay. Editable columns put the dataset into
// edit on the first change and store on leaving the cell, refusals shown through Msg.
// Enter in the grid emits enterPressed() and is not passed on (windows in pick mode close
// with OK on it); a double click on a line emits recordDoubleClicked().
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const;
    db::Dataset *dataset() const;
    // The columns, left to right; none: every field of the dataset, read-only.
    void setColumns(const std::vector<GridColumn> &columns);
    const std::vector<GridColumn> &columns() const;
    // Read-only grid: no cell can be edited whatever its column says.
    void setGridReadOnly(bool on);
    bool gridReadOnly() const { return m_readOnly; }

    // A check of the values shown (a mistyped account number, say): a cell whose text fails it
    // is tinted and carries the warning as its tool tip, and leaving it puts the warning into
    // the status bar. Nothing is refused. The check gets the column's field name and the text.
    using CellCheck = std::function<QString(const QString &field, const QString &text)>;
    void setCellCheck(CellCheck check);
    // The warning of a cell (empty: none).
    QString cellWarning(int row, int column) const;
    // The text a cell shows (line 0 is the first record); for tests and windows.
    QString cellText(int row, int column) const;
    // The line of the dataset's current record; -1 when there is none.
    int currentLine() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void enterPressed(Qt::KeyboardModifiers modifiers);
    void recordDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class DatasetModel;
    void followDataset();
    void applyColumnWidths();
    void fitColumns();
    void linesChanged();
    void noteTexts(const QStringList &texts);
    bool longText(int column) const;
    int cellWidth(const QString &text) const;
    int titleWidth(int column) const;
    QString widestValue(int column) const;
    bool m_measuredEmpty = false;
    std::vector<int> m_natural, m_least; // column widths by contents, and the least they give up to
    std::vector<bool> m_long;            // long texts: give up width, take what is left
    std::vector<bool> m_blank;           // nothing in the lines measured
    std::vector<int> m_userWidth;        // widths the user dragged a border to; 0: none
    bool m_fitting = false;              // the grid itself is setting widths
    bool m_refitPending = false;
    DatasetModel *m_model; // a child of the grid
    bool m_readOnly = false;
    bool m_syncing = false;
    CellCheck m_check;
};

} // namespace ui

#include "db_grid.h"

#include "msg.h"
#include "window_tools.h"

#include "platform/db/dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/formats.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QCoreApplication>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cmath>

namespace ui {

namespace {

bool numeric(db::FieldType t)
{
    return t == db::FieldType::Small || t == db::FieldType::Integer || t == db::FieldType::Float ||
           t == db::FieldType::AutoInc;
}

// Shows a refusal of the engine or the rules; false when there was one.

constexpr int kFetchBefore = 16;   // lines read above the one asked for
constexpr int kFetchAfter = 64;    // and below it (a page and more)
constexpr int kCacheLimit = 4096;  // lines kept before the cache starts afresh
constexpr int kMeasuredLines = 40; // lines whose texts size the columns
constexpr int kCellSlack = 4;      // room beside a text beyond the style's margins
constexpr int kShortText = 20;     // text fields up to this size hold accounts, symbols, codes
constexpr int kLongTextChars = 30; // a long text's width while there are no lines to measure
constexpr int kLeastLongChars = 10; // the least a long text gives up to
constexpr int kLeastBlankChars = 3; // and a long text with nothing in it

} // namespace

// The records of a dataset as table lines. Lines other than the current record are read by
// moving the dataset there and back with its controls disabled (the bound controls see
// nothing), a block of lines at a time, and kept until the dataset changes; so painting a
// page of a 200,000-row table reads only that page.
class DatasetModel : public QAbstractTableModel {
public:
    explicit DatasetModel(TDBGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}
    ~DatasetModel() override { disconnectSource(); }

    void setSource(db::DataSource *source)
    {
        beginResetModel();
        disconnectSource();
        m_source = source;
        if (m_source) {
            m_dataConn = m_source->dataChanged.connect([this]() { datasetChanged(); });
            m_stateConn = m_source->stateChanged.connect([this]() { datasetChanged(); });
        }
        resolveColumns();
        m_cache.clear();
        takeSnapshot();
        rememberCurrent();
        endResetModel();
    }
    db::DataSource *source() const { return m_source; }
    db::Dataset *dataset() const
    {
        return m_source && m_source->enabled() && m_source->dataset() && m_source->dataset()->active()
                   ? m_source->dataset()
                   : nullptr;
    }

    void setColumns(const std::vector<GridColumn> &columns)
    {
        beginResetModel();
        m_declared = columns;
        resolveColumns();
        m_cache.clear();
        rememberCurrent();
        endResetModel();
    }
    const std::vector<GridColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (parent.isValid()) return 0;
        db::Dataset *ds = dataset();
        if (!ds) return 0;
        return ds->recordCount() + (ds->state() == db::DatasetState::Insert ? 1 : 0);
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid()) return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (role == Qt::EditRole && index.row() == currentLine()) {
                if (db::Field *f = fieldOf(index.column())) return f->text();
            }
            return cellText(index.row(), index.column());
        }
        if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) {
            const QString warning = m_grid->cellWarning(index.row(), index.column());
            if (warning.isEmpty()) return {};
            // The soft orange of the entry controls' warnings.
            return role == Qt::ToolTipRole ? QVariant(warning) : QVariant(QColor(0xff, 0xe2, 0xb8));
        }
        if (role == Qt::TextAlignmentRole) {
            db::Field *f = fieldOf(index.column());
            if (f && numeric(f->dataType())) return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size())) return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return title(section);
        if (role == Qt::TextAlignmentRole) return int(m_columns[size_t(section)].titleAlignment);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable(index.column())) f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !editable(index.column())) return false;
        db::Field *f = fieldOf(index.column());
        db::Dataset *ds = dataset();
        if (!f || !ds) return false;
        if (index.row() != currentLine() && !moveTo(index.row())) return false;
        const QString text = value.toString();
        if (!ds->isEditing() && text == f->text()) return false; // nothing changed
        return guarded(m_grid, [ds, f, &text]() {
            if (!ds->isEditing()) ds->edit();
            f->setText(text);
        });
    }

    QString title(int column) const
    {
        const GridColumn &c = m_columns[size_t(column)];
        if (!c.title.isEmpty()) return c.title;
        if (db::Dataset *ds = m_source ? m_source->dataset() : nullptr)
            if (db::Field *f = ds->findField(c.field)) return f->displayLabel();
        return c.field;
    }

    db::Field *fieldOf(int column) const
    {
        db::Dataset *ds = dataset();
        if (!ds || column < 0 || column >= int(m_columns.size())) return nullptr;
        return ds->findField(m_columns[size_t(column)].field);
    }

    bool editable(int column) const
    {
        if (m_grid->gridReadOnly() || column < 0 || column >= int(m_columns.size())) return false;
        if (m_columns[size_t(column)].readOnly) return false;
        db::Field *f = fieldOf(column);
        return f && f->isStored() && !f->dataset().readOnly();
    }

    // The line of the current record (the new record while inserting); -1 when none.
    int currentLine() const
    {
        db::Dataset *ds = dataset();
        if (!ds) return -1;
        if (ds->state() == db::DatasetState::Insert) return m_insertLine;
        return ds->recNo() - 1;
    }

    // The record index (0-based, in the dataset's order) a line shows; -1 for the new record.
    int recordOfLine(int line) const
    {
        db::Dataset *ds = dataset();
        if (ds && ds->state() == db::DatasetState::Insert) {
            if (line == m_insertLine) return -1;
            return line > m_insertLine ? line - 1 : line;
        }
        return line;
    }

    bool moveTo(int line)
    {
        db::Dataset *ds = dataset();
        if (!ds) return false;
        const int rec = recordOfLine(line);
        if (rec < 0) return true;
        return guarded(m_grid, [ds, rec]() { ds->setRecNo(rec + 1); });
    }

    QString cellText(int line, int column) const
    {
        db::Dataset *ds = dataset();
        if (!ds || column < 0 || column >= int(m_columns.size())) return {};
        if (line == currentLine()) {
            db::Field *f = fieldOf(column);
            return f ? f->displayText() : QString();
        }
        const int rec = recordOfLine(line);
        if (rec < 0) return {};
        auto it = m_cache.constFind(rec);
        if (it == m_cache.constEnd()) {
            const_cast<DatasetModel *>(this)->fetchAround(rec);
            it = m_cache.constFind(rec);
            if (it == m_cache.constEnd()) return {};
        }
        return it->texts.value(column);
    }

private:
    struct Line {
        qint64 rowId = 0;
        QStringList texts;
    };
    struct Snapshot {
        db::DatasetState state = db::DatasetState::Inactive;
        int count = 0;
        qint64 rowId = 0;
    };

    void disconnectSource()
    {
        if (!m_source) return;
        m_source->dataChanged.disconnect(m_dataConn);
        m_source->stateChanged.disconnect(m_stateConn);
    }

    void resolveColumns()
    {
        m_columns = m_declared;
        if (m_columns.empty() && m_source && m_source->dataset()) {
            for (const auto &f : m_source->dataset()->fields()) {
                GridColumn c;
                c.field = f->fieldName();
                m_columns.push_back(c);
            }
        }
    }

    // Reads the lines around a record while the dataset is browsing; nothing while it edits
    // (a move would post), the lines then show what was read before.
    void fetchAround(int rec)
    {
        db::Dataset *ds = dataset();
        if (!ds || ds->isEditing() || m_fetching) return;
        if (m_cache.size() > kCacheLimit) m_cache.clear();
        const int count = ds->recordCount();
        const int from = std::max(0, rec - kFetchBefore);
        const int to = std::min(count - 1, rec + kFetchAfter);
        const int back = ds->recNo();
        m_fetching = true;
        ds->disableControls();
        try {
            for (int r = from; r <= to; ++r) {
                if (m_cache.contains(r)) continue;
                ds->setRecNo(r + 1);
                Line line;
                line.rowId = ds->rowId();
                for (const GridColumn &c : m_columns) {
                    db::Field *f = ds->findField(c.field);
                    line.texts << (f ? f->displayText() : QString());
                }
                m_grid->noteTexts(line.texts);
                m_cache.insert(r, line);
            }
        } catch (...) {
        }
        try {
            if (back >= 1) ds->setRecNo(back);
        } catch (...) {
        }
        ds->enableControls();
        m_fetching = false;
    }

    // Keeps the line of the current record while browsing. It is painted from the fields and
    // so never read into the cache otherwise; once an insert starts, moving is no longer
    // possible and the line would go blank (the only record of a table, for one).
    void rememberCurrent()
    {
        db::Dataset *ds = dataset();
        if (!ds || ds->isEditing() || ds->recNo() < 1) return;
        Line line;
        line.rowId = ds->rowId();
        for (const GridColumn &c : m_columns) {
            db::Field *f = ds->findField(c.field);
            line.texts << (f ? f->displayText() : QString());
        }
        m_grid->noteTexts(line.texts);
        m_cache.insert(ds->recNo() - 1, line);
    }

    void takeSnapshot()
    {
        db::Dataset *ds = dataset();
        m_last = Snapshot();
        if (!ds) return;
        m_last.state = ds->state();
        m_last.count = ds->recordCount();
        m_last.rowId = ds->rowId();
    }

    void datasetChanged()
    {
        if (m_fetching) return;
        db::Dataset *ds = dataset();
        const Snapshot before = m_last;
        const int linesBefore = before.count + (before.state == db::DatasetState::Insert ? 1 : 0);
        if (ds && ds->state() == db::DatasetState::Insert && before.state != db::DatasetState::Insert)
            m_insertLine = std::max(0, std::min(m_lastRecNo - 1, before.count));
        takeSnapshot();
        if (ds && ds->recNo() > 0) m_lastRecNo = ds->recNo();
        const bool editingNow = ds && ds->isEditing();
        const bool browsingBoth = ds && !editingNow && before.state == db::DatasetState::Browse;
        bool keepCache = false;
        if (editingNow && before.state != db::DatasetState::Inactive) {
            keepCache = true; // editing changes only the current line
        } else if (browsingBoth && before.count == m_last.count && before.rowId != m_last.rowId) {
            // A plain move: what the lines hold is unchanged when the cache agrees with it.
            auto it = m_cache.constFind(ds->recNo() - 1);
            keepCache = it == m_cache.constEnd() || it->rowId == m_last.rowId;
        }
        if (!keepCache) m_cache.clear();
        rememberCurrent();
        if (!ds || before.state == db::DatasetState::Inactive || linesBefore != rowCount()) {
            beginResetModel();
            endResetModel();
            m_grid->linesChanged();
        } else if (rowCount() > 0) {
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        }
        m_grid->followDataset();
    }

    TDBGrid *m_grid;
    db::DataSource *m_source = nullptr;
    int m_dataConn = 0, m_stateConn = 0;
    std::vector<GridColumn> m_declared, m_columns;
    mutable QHash<int, Line> m_cache;
    bool m_fetching = false;
    Snapshot m_last;
    int m_insertLine = 0;
    int m_lastRecNo = 1;
};

namespace {

// In-place editors: a list of the two display values for flags, the standard edit otherwise.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DatasetModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        db::Field *f = m_model->fieldOf(index.column());
        if (f && f->dataType() == db::FieldType::Boolean) {
            auto *box = new QComboBox(parent);
            const QStringList values = f->def().displayValues.split(QLatin1Char(';'));
            box->addItem(values.value(0, QStringLiteral("True")));
            box->addItem(values.value(1, QStringLiteral("False")));
            return box;
        }
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && f && f->dataType() == db::FieldType::Text)
            edit->setMaxLength(f->size());
        return w;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            db::Field *f = m_model->fieldOf(index.column());
            box->setCurrentIndex(f && f->asBoolean() ? 0 : 1);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, box->currentIndex() == 0 ? QStringLiteral("true") : QStringLiteral("false"));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    DatasetModel *m_model;
};

} // namespace

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent), m_model(new DatasetModel(this))
{
    setModel(m_model);
    setItemDelegate(new GridDelegate(m_model, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    setWordWrap(false);
    setAlternatingRowColors(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    // The user may drag a column's border; the grid then leaves that column's width alone.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (m_fitting || column < 0 || column >= int(m_userWidth.size()) || size <= 0) return;
        m_userWidth[size_t(column)] = size;
    });
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::setDataSource(db::DataSource *source)
{
    m_model->setSource(source);
    applyColumnWidths();
    followDataset();
}

db::DataSource *TDBGrid::dataSource() const { return m_model->source(); }
db::Dataset *TDBGrid::dataset() const { return m_model->dataset(); }

void TDBGrid::setColumns(const std::vector<GridColumn> &columns)
{
    m_userWidth.clear();
    m_model->setColumns(columns);
    applyColumnWidths();
    followDataset();
}

bool TDBGrid::longText(int column) const
{
    // Names, notes and the like: the columns that give up width when the grid is narrow and
    // take what is left over when it is wide. Dates, amounts, accounts, symbols and codes
    // are always shown whole.
    db::Dataset *ds = m_model->source() ? m_model->source()->dataset() : nullptr;
    db::Field *f = ds ? ds->findField(m_model->columns()[size_t(column)].field) : nullptr;
    if (!f) return false;
    return f->dataType() == db::FieldType::Memo || (f->dataType() == db::FieldType::Text && f->size() > kShortText);
}

int TDBGrid::cellWidth(const QString &text) const
{
    // The text, the item's margins on both sides and the grid line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * margin + 1 + kCellSlack;
}

int TDBGrid::titleWidth(int column) const
{
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    return horizontalHeader()->fontMetrics().horizontalAdvance(m_model->title(column)) + 2 * margin + kCellSlack;
}

QString TDBGrid::widestValue(int column) const
{
    // The widest text the column's field can hold, for a table with no lines to measure. Digits
    // are drawn in the widest digit of the font.
    db::Dataset *ds = m_model->source() ? m_model->source()->dataset() : nullptr;
    db::Field *f = ds ? ds->findField(m_model->columns()[size_t(column)].field) : nullptr;
    const QFontMetrics fm = fontMetrics();
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c)
        if (fm.horizontalAdvance(QLatin1Char(c)) > fm.horizontalAdvance(widest)) widest = QLatin1Char(c);
    auto digits = [widest](QString text) {
        for (QChar &c : text)
            if (c.isDigit()) c = widest;
        return text;
    };
    if (!f) return QString(10, widest);
    const db::FieldDef &def = f->def();
    auto limit = [&def](double fallback) {
        return def.hasRange ? std::max(std::abs(def.minValue), std::abs(def.maxValue)) : fallback;
    };
    const bool negative = !def.hasRange || def.minValue < 0;
    switch (f->dataType()) {
    case db::FieldType::Date: {
        const QDate sample(2888, 12, 28);
        return digits(def.displayFormat.isEmpty() ? db::dateText(sample) : db::formatDate(sample, def.displayFormat));
    }
    case db::FieldType::Float:
        return digits(db::formatFloat(negative ? -limit(9999999999.99) : limit(9999999999.99),
                                      def.displayFormat.isEmpty() ? QStringLiteral("0.00") : def.displayFormat));
    case db::FieldType::Small:
        return digits(QString::number(qint64(negative ? -limit(32768) : limit(32767))));
    case db::FieldType::Integer:
        return digits(QString::number(qint64(negative ? -limit(2147483648.0) : limit(2147483647.0))));
    case db::FieldType::AutoInc: return QString(10, widest);
    case db::FieldType::Boolean: {
        QString wide;
        const QStringList values = def.displayValues.isEmpty() ? QStringList{QStringLiteral("True"), QStringLiteral("False")}
                                                                : def.displayValues.split(QLatin1Char(';'));
        for (const QString &v : values)
            if (fm.horizontalAdvance(v) > fm.horizontalAdvance(wide)) wide = v;
        return wide;
    }
    case db::FieldType::Text:
        // Accounts, symbols and codes are digits; a long text is shown in part and stretched.
        return longText(column) ? QString(std::min(f->size(), kLongTextChars), QLatin1Char('x')) : QString(f->size(), widest);
    default: return QString(kLongTextChars, QLatin1Char('x'));
    }
}

void TDBGrid::applyColumnWidths()
{
    // Each column as wide as its title and its widest text among the first lines (the widest
    // value its field can hold while there are none); lines read later widen it when needed.
    // Columns the user has sized keep their width.
    const int n = int(m_model->columns().size());
    const int lines = std::min(m_model->rowCount(), kMeasuredLines);
    m_natural.assign(size_t(n), 0);
    m_least.assign(size_t(n), 0);
    m_long.assign(size_t(n), false);
    m_blank.assign(size_t(n), false);
    m_userWidth.resize(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const GridColumn &c = m_model->columns()[size_t(i)];
        m_long[size_t(i)] = longText(i);
        int content = 0;
        if (lines > 0) {
            for (int line = 0; line < lines; ++line) content = std::max(content, cellWidth(m_model->cellText(line, i)));
        } else {
            content = cellWidth(widestValue(i));
        }
        m_blank[size_t(i)] = content <= cellWidth(QString());
        content = std::max(content, cellWidth(QStringLiteral("000")));
        const int title = titleWidth(i);
        if (m_long[size_t(i)]) {
            // The title may be cut (the header's tool tip shows it whole); the text keeps a few
            // characters, a column with nothing in it fewer.
            m_natural[size_t(i)] = c.width > 0 ? c.width : std::max(content, title);
            const int least = cellWidth(QString(m_blank[size_t(i)] ? kLeastBlankChars : kLeastLongChars, QLatin1Char('x')));
            m_least[size_t(i)] = std::min(m_natural[size_t(i)], least);
        } else {
            m_natural[size_t(i)] = std::max({c.width, content, title});
            m_least[size_t(i)] = m_natural[size_t(i)];
        }
    }
    m_measuredEmpty = lines == 0;
    fitColumns();
    updateGeometry();
}

void TDBGrid::noteTexts(const QStringList &texts)
{
    // A line read for the first time with a wider value than its column: the column grows.
    const size_t n = m_model->columns().size();
    if (m_natural.size() != n || m_long.size() != n || m_userWidth.size() != n) return;
    bool wider = false;
    for (int i = 0; i < int(m_natural.size()) && i < int(texts.size()); ++i) {
        if (m_long[size_t(i)] || m_userWidth[size_t(i)] > 0) continue;
        const int w = cellWidth(texts[i]);
        if (w > m_natural[size_t(i)]) {
            m_natural[size_t(i)] = w;
            m_least[size_t(i)] = w;
            wider = true;
        }
    }
    if (!wider || m_refitPending) return;
    // Lines are read while painting: the columns change afterwards.
    m_refitPending = true;
    QTimer::singleShot(0, this, [this]() {
        m_refitPending = false;
        fitColumns();
        updateGeometry();
    });
}

void TDBGrid::fitColumns()
{
    // Narrower than the columns: the long texts give up width, first those with nothing in
    // them, each in proportion to what it has beyond its least, and the rest scrolls sideways.
    // Wider: the long texts share what is left over. Columns the user has sized stay as they are.
    const int n = int(std::min({m_natural.size(), m_least.size(), m_long.size(), m_blank.size(), m_userWidth.size(),
                                m_model->columns().size()}));
    std::vector<int> widths(size_t(std::max(n, 0)));
    int total = 0;
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        widths[k] = m_userWidth[k] > 0 ? m_userWidth[k] : m_natural[k];
        total += widths[k];
    }
    auto fitting = [this](size_t k) { return m_userWidth[k] == 0 && m_long[k]; };
    const int avail = isVisible() ? viewport()->width() : 0;
    int over = avail > 0 ? total - avail : 0;
    for (const bool blank : {true, false}) {
        int spare = 0;
        for (size_t k = 0; k < widths.size(); ++k)
            if (fitting(k) && m_blank[k] == blank) spare += widths[k] - m_least[k];
        int give = std::min(over, spare);
        over -= std::max(give, 0);
        for (size_t k = 0; k < widths.size() && give > 0 && spare > 0; ++k) {
            if (!fitting(k) || m_blank[k] != blank) continue;
            const int room = widths[k] - m_least[k];
            const int part = int((qint64(room) * give + spare - 1) / spare);
            widths[k] -= std::min(part, give);
            give -= std::min(part, give);
            spare -= room;
        }
    }
    int extra = avail > 0 ? avail - total : 0;
    int stretch = 0;
    for (size_t k = 0; k < widths.size(); ++k)
        if (fitting(k)) stretch += widths[k];
    for (size_t k = 0; k < widths.size() && extra > 0 && stretch > 0; ++k) {
        if (!fitting(k)) continue;
        const int part = int(qint64(widths[k]) * extra / stretch);
        stretch -= widths[k];
        widths[k] += part;
        extra -= part;
    }
    m_fitting = true;
    for (int i = 0; i < n; ++i)
        if (columnWidth(i) != widths[size_t(i)]) setColumnWidth(i, widths[size_t(i)]);
    m_fitting = false;
}

QSize TDBGrid::sizeHint() const
{
    // Wide enough for every column at its natural width, where the screen allows.
    QSize s = QTableView::sizeHint();
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2;
    for (size_t i = 0; i < m_natural.size() && i < m_userWidth.size(); ++i)
        width += m_userWidth[i] > 0 ? m_userWidth[i] : m_natural[i];
    const QScreen *screen = this->screen();
    const int most = screen ? screen->availableSize().width() * 9 / 10 : width;
    s.setWidth(std::max(s.width(), std::min(width, most)));
    return s;
}

void TDBGrid::linesChanged()
{
    // Columns sized while there were no lines take the width of the first ones read.
    if (m_measuredEmpty && isVisible() && m_model->rowCount() > 0 && !(dataset() && dataset()->isEditing())) applyColumnWidths();
}

void TDBGrid::showEvent(QShowEvent *e)
{
    QTableView::showEvent(e);
    applyColumnWidths();
}

void TDBGrid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    fitColumns();
}

const std::vector<GridColumn> &TDBGrid::columns() const { return m_model->columns(); }

void TDBGrid::setGridReadOnly(bool on) { m_readOnly = on; }

QString TDBGrid::cellText(int row, int column) const { return m_model->cellText(row, column); }

int TDBGrid::currentLine() const { return m_model->currentLine(); }

void TDBGrid::followDataset()
{
    const int line = m_model->currentLine();
    const QModelIndex cur = currentIndex();
    if (line < 0 || line >= m_model->rowCount()) return;
    if (cur.isValid() && cur.row() == line && selectionModel()->isRowSelected(line, {})) return;
    m_syncing = true;
    const int column = cur.isValid() ? cur.column() : 0;
    selectionModel()->setCurrentIndex(m_model->index(line, std::max(0, column)),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(m_model->index(line, std::max(0, column)));
    m_syncing = false;
}

void TDBGrid::setCellCheck(CellCheck check)
{
    m_check = std::move(check);
    viewport()->update();
}

QString TDBGrid::cellWarning(int row, int column) const
{
    if (!m_check || column < 0 || column >= int(m_model->columns().size())) return QString();
    return m_check(m_model->columns()[size_t(column)].field, cellText(row, column));
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (previous.isValid() && previous != current) {
        // Leaving a cell whose value fails a check says so in the status bar.
        const QString warning = cellWarning(previous.row(), previous.column());
        if (!warning.isEmpty()) {
            QStatusTipEvent tip(warning);
            QCoreApplication::sendEvent(this, &tip);
        }
    }
    if (m_syncing || !current.isValid() || current.row() == m_model->currentLine()) return;
    if (!m_model->moveTo(current.row())) {
        // Refused (a pending edit that cannot be posted): back to the dataset's record.
        QTimer::singleShot(0, this, [this]() { followDataset(); });
    }
}

void TDBGrid::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = keyModifiers(*e);
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        Q_EMIT enterPressed(mods);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
        // The grid's own delete of the current record (no question), unless it is read-only.
        db::Dataset *ds = dataset();
        if (ds && !m_readOnly && !ds->readOnly() && (ds->recordCount() > 0 || ds->isEditing()))
            guarded(this, [ds]() { ds->deleteRecord(); });
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTableView::mouseDoubleClickEvent(e);
    if (indexAt(e->position().toPoint()).isValid()) Q_EMIT recordDoubleClicked();
}

} // namespace ui

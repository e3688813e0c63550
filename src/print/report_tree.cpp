#include "report_tree.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

namespace print {

ReportTree::ReportTree(ReportPage page, QWidget *parent) : QTreeWidget(parent), m_page(page)
{
    setHeaderHidden(true);
    setIndentation(14);
    // Long captions are not cut: the tree scrolls sideways, as a tree view does.
    setTextElideMode(Qt::ElideNone);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leafIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QTreeWidgetItem *group = nullptr;
    for (const ReportEntry &e : reportsOf(page)) {
        const bool heading = !e.prints();
        QTreeWidgetItem *item = heading || !group ? new QTreeWidgetItem(this) : new QTreeWidgetItem(group);
        item->setText(0, QString::fromUtf8(e.caption));
        item->setToolTip(0, item->text(0));
        item->setData(0, Qt::UserRole, e.node);
        item->setIcon(0, heading ? groupIcon : leafIcon);
        if (heading) group = item;
    }
    expandAll();
    // As wide as its longest caption: none is cut and nothing scrolls sideways.
    setMinimumWidth(static_cast<QAbstractItemView *>(this)->sizeHintForColumn(0) + 2 * frameWidth() +
                    verticalScrollBar()->sizeHint().width() + 4);
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) { item->setExpanded(true); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this]() { Q_EMIT nodeChanged(); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!item) return;
        const ReportEntry *e = findReport(m_page, item->data(0, Qt::UserRole).toInt());
        if (e && e->prints()) Q_EMIT reportActivated();
    });
}

int ReportTree::selectedNode() const
{
    QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void ReportTree::selectNode(int node)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == node) {
            setCurrentItem(*it);
            return;
        }
}

const ReportEntry *ReportTree::selectedEntry() const { return findReport(m_page, selectedNode()); }

const ReportEntry *ReportTree::selectedReport() const
{
    const ReportEntry *e = selectedEntry();
    return e && e->prints() ? e : nullptr;
}

} // namespace print

#pragma once

#include "report_catalogue.h"

#include <QTreeWidget>

namespace print {

// The tree of the reports of one page of the print centre, made from the report catalogue:
// the headings as folders, always open, the reports as their leaves. As wide as its longest
// caption.
class ReportTree : public QTreeWidget {
    Q_OBJECT
public:
    ReportTree(ReportPage page, QWidget *parent);

    // The selected node (its number counted through the whole tree), -1.
    int selectedNode() const;
    void selectNode(int node);
    // The catalogue row of the selected node (a heading too); nullptr when none is selected.
    const ReportEntry *selectedEntry() const;
    // The selected report when it prints; nullptr for a heading or none.
    const ReportEntry *selectedReport() const;

Q_SIGNALS:
    void nodeChanged();
    // A double-click on a report that prints.
    void reportActivated();

private:
    ReportPage m_page;
};

} // namespace print

#include "paradox_import_window.h"

#include "data/dataset_registry.h"
#include "platform/db/paradox_table.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace maintenance {

namespace {

enum Column { ColName, ColFolder, ColRows, ColState };

// "1 řádek", "3 řádky", "7 řádků".
QString rowsText(int n)
{
    if (n == 1) return QStringLiteral("1 řádek");
    if (n >= 2 && n <= 4) return QStringLiteral("%1 řádky").arg(n);
    return QStringLiteral("%1 řádků").arg(n);
}

} // namespace

TPrevzetiForm::TPrevzetiForm(const QString &dataRoot, QWidget *parent) : QDialog(parent), m_dataRoot(dataRoot)
{
    setObjectName(QStringLiteral("PrevzetiForm"));
    setWindowTitle(QStringLiteral("Převzetí dat z Paradoxu"));
    auto *label = new QLabel(QStringLiteral("&Složka starých dat (s Data.DB) nebo složka jedné firmy"), this);
    EditFolder = new QLineEdit(this);
    EditFolder->setObjectName(QStringLiteral("EditFolder"));
    label->setBuddy(EditFolder);
    ButtonFolder = new QPushButton(QStringLiteral("..."), this);
    ButtonFolder->setObjectName(QStringLiteral("ButtonFolder"));
    ButtonFolder->setToolTip(QStringLiteral("Výběr adresáře"));
    ButtonFolder->setAutoDefault(false);
    ButtonFolder->setFixedWidth(ButtonFolder->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    ButtonLoad = new QPushButton(QStringLiteral("&Načíst"), this);
    ButtonLoad->setObjectName(QStringLiteral("ButtonLoad"));
    ButtonLoad->setToolTip(QStringLiteral("Načte seznam firem ze složky"));
    ButtonLoad->setAutoDefault(false);

    auto *listLabel = new QLabel(QStringLiteral("&Firmy (zaškrtnuté se převezmou)"), this);
    ListCompanies = new QTreeWidget(this);
    ListCompanies->setObjectName(QStringLiteral("ListCompanies"));
    ListCompanies->setColumnCount(4);
    ListCompanies->setHeaderLabels({QStringLiteral("Název"), QStringLiteral("Složka"), QStringLiteral("Řádků"), QStringLiteral("Stav")});
    ListCompanies->setRootIsDecorated(false);
    ListCompanies->header()->setStretchLastSection(true);
    ListCompanies->header()->setSectionResizeMode(ColName, QHeaderView::ResizeToContents);
    ListCompanies->header()->setSectionResizeMode(ColFolder, QHeaderView::ResizeToContents);
    ListCompanies->header()->setSectionResizeMode(ColRows, QHeaderView::ResizeToContents);
    ListCompanies->setMinimumHeight(ListCompanies->fontMetrics().height() * 9);
    ListCompanies->setMinimumWidth(ListCompanies->fontMetrics().averageCharWidth() * 80);
    listLabel->setBuddy(ListCompanies);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setVisible(false);
    MemoSummary = new QPlainTextEdit(this);
    MemoSummary->setObjectName(QStringLiteral("MemoSummary"));
    MemoSummary->setReadOnly(true);
    MemoSummary->setTabChangesFocus(true);
    MemoSummary->setMinimumHeight(MemoSummary->fontMetrics().height() * 6);
    MemoSummary->setPlaceholderText(QStringLiteral("Zde se objeví, co se převzalo a co ne."));
    OKButton = new QPushButton(QStringLiteral("&Převzít"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setToolTip(QStringLiteral("Převezme zaškrtnuté firmy jako nová Velorad"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(EditFolder, 1);
    row->addWidget(ButtonFolder);
    row->addWidget(ButtonLoad);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *l = new QVBoxLayout(this);
    l->addWidget(label);
    l->addLayout(row);
    l->addWidget(listLabel);
    l->addWidget(ListCompanies, 2);
    l->addWidget(ProgressBar);
    l->addWidget(MemoSummary, 1);
    l->addLayout(buttons);

    connect(ButtonFolder, &QPushButton::clicked, this, [this]() {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Složka starých dat"), EditFolder->text().trimmed());
        if (chosen.isEmpty()) return;
        EditFolder->setText(QDir::toNativeSeparators(chosen));
        load(chosen);
    });
    connect(ButtonLoad, &QPushButton::clicked, this, [this]() { load(QDir::fromNativeSeparators(EditFolder->text().trimmed())); });
    // A changed folder empties the list, so Enter loads it ("Načíst" is the default button
    // until companies are ticked) instead of taking over the companies of the previous folder.
    connect(EditFolder, &QLineEdit::textEdited, this, [this]() {
        ListCompanies->clear();
        m_companies.clear();
        updateButtons();
    });
    connect(ListCompanies, &QTreeWidget::itemChanged, this, [this]() { updateButtons(); });
    connect(OKButton, &QPushButton::clicked, this, [this]() {
        int ticked = 0;
        for (int i = 0; i < ListCompanies->topLevelItemCount(); ++i)
            if (ListCompanies->topLevelItem(i)->checkState(ColName) == Qt::Checked) ++ticked;
        if (ticked == 0) return;
        if (!ui::Msg::confirm(QStringLiteral("Opravdu chcete převzít %1 zaškrtnutých firem jako nová Velorad ?").arg(ticked), this)) return;
        takeOver();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::accept);
    EditFolder->setFocus();
    updateButtons();
}

void TPrevzetiForm::updateButtons()
{
    bool any = false;
    for (int i = 0; i < ListCompanies->topLevelItemCount(); ++i)
        if (ListCompanies->topLevelItem(i)->checkState(ColName) == Qt::Checked) any = true;
    OKButton->setEnabled(any);
    OKButton->setDefault(any);
    ButtonLoad->setDefault(!any);
}

void TPrevzetiForm::load(const QString &folder)
{
    ListCompanies->clear();
    m_companies.clear();
    MemoSummary->clear();
    if (folder.isEmpty()) return;
    try {
        m_companies = data::readParadoxCompanies(folder);
    } catch (const db::ParadoxError &e) {
        MemoSummary->setPlainText(e.message());
        updateButtons();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const data::DatasetRegistry registry(m_dataRoot);
    const bool registryThere = registry.exists();
    ListCompanies->blockSignals(true);
    for (const data::ParadoxCompany &c : m_companies) {
        QString problem;
        const int rows = QFileInfo(c.folder).isDir() ? data::paradoxRowCount(c.folder, &problem) : -1;
        QString state;
        bool tick = true;
        if (!QFileInfo(c.folder).isDir()) {
            state = QStringLiteral("složka chybí");
            tick = false;
        } else if (rows < 0) {
            state = problem;
            tick = false;
        } else if (const auto earlier = registryThere ? registry.findOrigin(c.origin) : std::nullopt) {
            state = QStringLiteral("převzato dříve jako č. %1 (%2)").arg(earlier->cislo).arg(earlier->adresar.trimmed());
            tick = false;
        } else if (!c.password.isEmpty()) {
            state = QStringLiteral("s heslem");
        }
        auto *item = new QTreeWidgetItem(ListCompanies, {c.name, QFileInfo(c.folder).fileName(), rows < 0 ? QStringLiteral("-") : QString::number(rows), state});
        item->setTextAlignment(ColRows, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(ColState, state);
        item->setToolTip(ColFolder, QDir::toNativeSeparators(c.folder));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColName, tick ? Qt::Checked : Qt::Unchecked);
        if (!tick && rows < 0) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    ListCompanies->blockSignals(false);
    if (ListCompanies->topLevelItemCount() > 0) ListCompanies->setCurrentItem(ListCompanies->topLevelItem(0));
    QApplication::restoreOverrideCursor();
    updateButtons();
    if (m_companies.empty()) MemoSummary->setPlainText(QStringLiteral("Seznam firem je prázdný."));
}

void TPrevzetiForm::takeOver()
{
    std::vector<size_t> chosen;
    for (int i = 0; i < ListCompanies->topLevelItemCount(); ++i)
        if (ListCompanies->topLevelItem(i)->checkState(ColName) == Qt::Checked) chosen.push_back(size_t(i));
    if (chosen.empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QWidget *w : std::initializer_list<QWidget *>{OKButton, CancelButton, ButtonLoad, ButtonFolder, EditFolder, ListCompanies})
        w->setEnabled(false);
    ProgressBar->setRange(0, int(chosen.size()) * 1000);
    ProgressBar->setValue(0);
    ProgressBar->setVisible(true);
    QStringList summary;
    int done = 0;
    for (size_t k = 0; k < chosen.size(); ++k) {
        const data::ParadoxCompany &c = m_companies[chosen[k]];
        QTreeWidgetItem *item = ListCompanies->topLevelItem(int(chosen[k]));
        data::ParadoxImportOptions options;
        options.progress = [this, k](int rows, int total) {
            ProgressBar->setValue(int(k) * 1000 + (total > 0 ? int(qint64(rows) * 1000 / total) : 1000));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        data::ParadoxImportResult r;
        try {
            r = data::importParadoxCompany(m_dataRoot, c, options);
        } catch (const std::exception &e) {
            r.company = c;
            r.refusal = QString::fromUtf8(e.what());
        }
        ProgressBar->setValue(int(k + 1) * 1000);
        if (r.done()) {
            ++done;
            m_created.push_back(r.number);
            summary << QStringLiteral("„%1“: převzato jako Velorad č. %2 (%3), %4.")
                           .arg(c.name)
                           .arg(r.number)
                           .arg(r.folder, rowsText(r.report.totalRows()));
            for (const QString &note : r.report.notes) summary << QStringLiteral("    ") + note;
            item->setText(ColState, QStringLiteral("převzato jako č. %1 (%2)").arg(r.number).arg(r.folder));
            item->setCheckState(ColName, Qt::Unchecked);
        } else {
            summary << QStringLiteral("„%1“: nepřevzato, nic z ní nebylo zapsáno.").arg(c.name);
            if (!r.refusal.isEmpty()) summary << QStringLiteral("    ") + r.refusal;
            for (const QString &line : r.report.problemLines()) summary << QStringLiteral("    ") + line;
            item->setText(ColState, QStringLiteral("nepřevzato"));
        }
        MemoSummary->setPlainText(summary.join(QLatin1Char('\n')));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{OKButton, CancelButton, ButtonLoad, ButtonFolder, EditFolder, ListCompanies})
        w->setEnabled(true);
    ProgressBar->setVisible(false);
    QApplication::restoreOverrideCursor();
    updateButtons();
    const QString head = QStringLiteral("Převzato %1 z %2 firem.").arg(done).arg(chosen.size());
    MemoSummary->setPlainText(head + QLatin1Char('\n') + summary.join(QLatin1Char('\n')));
    if (done == int(chosen.size())) ui::Msg::information(head, this);
    else ui::Msg::error(head + QStringLiteral("\nCo se nepřevzalo a proč, je vypsáno v okně."), this);
    CancelButton->setFocus();
}

} // namespace maintenance

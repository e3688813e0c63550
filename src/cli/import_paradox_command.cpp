#include "import_paradox_command.h"

#include "cli_support.h"

#include "data/paradox_import.h"
#include "platform/db/paradox_table.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

const QString kFrom = QStringLiteral("--from");

} // namespace

int importParadoxCommand(const QStringList &args, Console &console)
{
    Arguments a;
    QString error;
    if (!a.parse(args, {kDataRoot, kFrom}, {kDryRun}, &error)) {
        console.error(error);
        return kExitUsage;
    }
    if (!a.positional().isEmpty()) {
        console.error(QStringLiteral("Nadbytečný argument: %1.").arg(a.positional().first()));
        return kExitUsage;
    }
    const QString root = dataRootOption(a, console);
    if (root.isEmpty()) return kExitUsage;
    const QString from = a.value(kFrom);
    if (from.trimmed().isEmpty()) {
        console.error(QStringLiteral("Chybí volba --from se složkou dat v podobě tabulek Paradoxu."));
        return kExitUsage;
    }
    const bool dryRun = a.has(kDryRun);
    std::vector<data::ParadoxCompany> companies;
    try {
        companies = data::readParadoxCompanies(from);
    } catch (const db::ParadoxError &e) {
        console.error(e.message());
        return kExitFailed;
    }
    const QString oldRoot = QFileInfo(QDir::fromNativeSeparators(from)).absoluteFilePath();
    if (QFileInfo(root).exists() && QFileInfo(root).canonicalFilePath() == QFileInfo(oldRoot).canonicalFilePath()) {
        console.error(QStringLiteral("Data nelze převzít do téže složky, ze které se čtou (%1).").arg(QDir::toNativeSeparators(root)));
        return kExitUsage;
    }
    if (companies.empty()) {
        console.error(QStringLiteral("Seznam firem ve složce %1 je prázdný.").arg(QDir::toNativeSeparators(oldRoot)));
        return kExitFailed;
    }
    if (!dryRun && !QDir().mkpath(root)) {
        console.error(QStringLiteral("Adresář s daty %1 nelze vytvořit.").arg(QDir::toNativeSeparators(root)));
        return kExitFailed;
    }
    QTextStream &out = console.out();
    int failed = 0;
    for (const data::ParadoxCompany &c : companies) {
        data::ParadoxImportOptions options;
        options.dryRun = dryRun;
        data::ParadoxImportResult r;
        try {
            r = data::importParadoxCompany(root, c, options);
        } catch (const std::exception &e) {
            r.company = c;
            r.refusal = QString::fromUtf8(e.what());
        }
        if (!r.refusal.isEmpty()) {
            ++failed;
            out.flush();
            console.error(r.refusal);
            continue;
        }
        const QString where = dryRun ? QStringLiteral("zkouška, nic nezapsáno") : (r.report.ok() ? r.folder : QStringLiteral("nepřevzato"));
        out << c.name << '\t' << where << '\n';
        for (const data::ParadoxTableCount &t : r.report.counts)
            out << "  " << t.table << '\t' << (t.present ? QString::number(t.rows) : QStringLiteral("-")) << '\n';
        out.flush();
        for (const QString &note : r.report.notes) console.error(QStringLiteral("Upozornění (%1): %2").arg(c.name, note));
        if (!r.report.ok()) {
            ++failed;
            console.error(QStringLiteral("Firmu „%1“ (%2) nelze převzít, nic z ní nebylo zapsáno:")
                              .arg(c.name, QDir::toNativeSeparators(c.folder)));
            for (const QString &line : r.report.problemLines()) console.error(QStringLiteral("  ") + line);
        }
    }
    return failed == 0 ? kExitOk : kExitFailed;
}

} // namespace cli

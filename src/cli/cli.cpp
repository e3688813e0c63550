#include "cli.h"

#include "archive_commands.h"
#include "cli_support.h"
#include "check_command.h"
#include "close_run_command.h"
#include "dataset_commands.h"
#include "export_command.h"
#include "import_dos_command.h"
#include "import_paradox_command.h"
#include "invoice_command.h"
#include "pdf_command.h"
#include "purge_command.h"
#include "qr_command.h"
#include "statement_command.h"

#include "print/report_catalogue.h"

#include <QString>
#include <QStringList>
#include <cstring>
#include <exception>

namespace cli {

namespace {

// One headless subcommand: its name, the arguments it takes, what it does, and its handler.
struct Subcommand {
    const char *name;
    const char *usage;     // the arguments after the name
    const char *summary;   // one line for the list of subcommands
    int (*handler)(const QStringList &args, Console &console);
    // Text made at run time, put into the summary for "%1": the reports of the catalogue.
    QString (*details)() = nullptr;
};

QString summaryOf(const Subcommand &s)
{
    const QString summary = QString::fromUtf8(s.summary);
    return s.details ? summary.arg(s.details()) : summary;
}

bool isOrderReport(const print::ReportEntry &e) { return e.isOrder(); }
bool isListReport(const print::ReportEntry &e) { return e.isList(); }
bool usesListPeriod(const print::ReportEntry &e) { return e.panel == print::SettingsPanel::ListPeriod && e.statement && QByteArray(e.statement).contains(":ds"); }
bool usesObligationsPeriod(const print::ReportEntry &e)
{
    return e.kind == print::ReportKind::TitlePage || (e.statement && QByteArray(e.statement).contains(":od"));
}
bool usesSupplier(const print::ReportEntry &e) { return e.statement && QByteArray(e.statement).contains(":na"); }
bool usesNumbers(const print::ReportEntry &e) { return e.statement && QByteArray(e.statement).contains(":c1"); }

// The reports of the pdf command and the settings each option reaches, from the catalogue.
QString pdfDetails()
{
    using print::ReportPage;
    const QString indent = QStringLiteral("      ");
    return QStringLiteral("Sestavy stránky Velorad:\n%1\n      Sestavy stránky Závazky:\n%2\n"
                          "      Volby se uloží do nastavení tisku jako na stránkách tiskového centra (data se píší jako v programu,\n"
                          "      např. 22.3. nebo +1): --run-date datum předání bance a --account číslo vlastního účtu vybírají\n"
                          "      příkazy (%3); --from a --to období knihy příkazů a neuhrazených plateb (%4);\n"
                          "      --obligations-from a --obligations-to období sestav závazků (%5);\n"
                          "      --supplier název dodavatele (%6); --numbers rozsah pořadových čísel, např. 1-250 (%7);\n"
                          "      --copies počet kopií.\n"
                          "      Prázdná období dostanou jako v tiskovém centru celý letošní rok. Příkaz (%3) se odmítne,\n"
                          "      dokud chybí datum předání bance („Zadejte datum - Velorad“); seznamy a sestavy závazků je nepotřebují.")
        .arg(print::reportHelp(ReportPage::Orders, indent), print::reportHelp(ReportPage::Obligations, indent),
             print::reportNames(ReportPage::Orders, isOrderReport), print::reportNames(ReportPage::Orders, usesListPeriod),
             print::reportNames(ReportPage::Obligations, usesObligationsPeriod),
             print::reportNames(ReportPage::Obligations, usesSupplier), print::reportNames(ReportPage::Obligations, usesNumbers));
}

QString csvDetails()
{
    QStringList names{print::reportNames(print::ReportPage::Orders, isListReport),
                      print::reportNames(print::ReportPage::Obligations, isListReport), QStringLiteral("transferred-list")};
    return names.join(QStringLiteral(", "));
}

// Every subcommand of the program; a new one is one more row.
const Subcommand kSubcommands[] = {
    {"list", "--data-root ADRESÁŘ",
     "vypíše Velorad v adresáři s daty, na každém řádku číslo, název a adresář oddělené tabulátorem",
     &listDataSets},
    {"new", "--data-root ADRESÁŘ NÁZEV",
     "vytvoří nové Velorad ze vzoru (adresář s daty připraví, je-li nový) a vypíše jejich adresář",
     &newDataSet},
    {"export",
     "--data-root ADRESÁŘ --dataset SLOŽKA --file SOUBOR [--format abo|txt] [--empty-queue] [--force] "
     "[--password HESLO | --password-stdin]",
     "zapíše frontu elektronického přenosu příkazů do souboru pro banku a vypíše počet zapsaných příkazů; "
     "s --empty-queue frontu potom vyprázdní. Řádek, který neprojde kontrolou bank (číslo účtu modulo 11, kód\n"
     "      banky, symboly), zastaví zápis s návratovým kódem 3 a výpisem řádků; --force zapíše soubor přesto",
     &exportQueue},
    {"pdf",
     "--data-root ADRESÁŘ --dataset SLOŽKA --report SESTAVA --out SOUBOR [--run-date DATUM] [--account ČÍSLO] "
     "[--from DATUM] [--to DATUM] [--obligations-from DATUM] [--obligations-to DATUM] [--supplier NÁZEV] "
     "[--numbers OD-DO] [--copies POČET] [--password HESLO | --password-stdin]\n"
     "      nebo --data-root ADRESÁŘ --dataset SLOŽKA --transferred ČÍSLO|all --out SOUBOR [--mark-printed]",
     "vytiskne sestavu tiskového centra podle nastavení tisku Velorad do souboru PDF a vypíše počet stran.\n"
     "      %1\n"
     "      Přenesené příkazy: --transferred ČÍSLO vytiskne přenesený příkaz toho čísla, --transferred all\n"
     "      všechny, každý na svém tiskopisu s nastavením uloženým s ním (jako Tisk na stránce Přenos\n"
     "      příkazů); s --mark-printed se příkazy označí jako vytištěné. --report transferred-list je seznam\n"
     "      přenesených příkazů (Seznam). Datum předání bance se u nich nekontroluje.",
     &pdfCommand, &pdfDetails},
    {"csv",
     "--data-root ADRESÁŘ --dataset SLOŽKA --report SEZNAM --out SOUBOR [volby jako u pdf]",
     "zapíše řádky seznamu (%1) do souboru CSV pro tabulkový procesor\n"
     "      (UTF-8 s BOM, středníky, desetinná čárka, data dd.mm.rrrr, první řádek názvy sloupců, bez součtů)\n"
     "      a vypíše počet řádků; výběr a volby jako u příkazu pdf.",
     &csvCommand, &csvDetails},
    {"close-run",
     "--data-root ADRESÁŘ --dataset SLOŽKA --write orders|orders+obligations|nothing [--form TISKOPIS] "
     "[--password HESLO]",
     "uzavře tisk (datum předání bance a vlastní účet z nastavení tisku) jako nabídka po tisku v tiskovém\n"
     "      centru a vypíše počet uzavřených plateb: orders zapíše do knihy příkazů a do elektronického\n"
     "      přenosu, orders+obligations navíc do knihy závazků, nothing nezapíše nikam. Platby tisku se vždy\n"
     "      připraví pro další použití. --form je tiskopis, na kterém se tisklo (1–3, 5–7, jinak 1). Při\n"
     "      jakékoli chybě se nic nezmění.",
     &closeRunCommand},
    {"check", "--data-root ADRESÁŘ --dataset SLOŽKA [--password HESLO]",
     "zkontroluje čísla účtů (modulo 11), kódy bank a symboly vlastních účtů, plateb, elektronického přenosu,\n"
     "      dodavatelů a závazků; vypíše řádek na každý nález (tabulka, řádek, pole, hodnota, text oddělené\n"
     "      tabulátorem); návratový kód 0 bez nálezů, 3 s nálezy",
     &checkCommand},
    {"backup", "--data-root ADRESÁŘ --dataset SLOŽKA --file ZIP [--password HESLO]",
     "zazálohuje všech 50 datových souborů Velorad do archivu ZIP (předchozí archiv se nahradí až po úplném zápisu)",
     &backupCommand},
    {"restore", "--data-root ADRESÁŘ --dataset SLOŽKA --file ZIP [--password HESLO]",
     "obnoví Velorad z archivu ZIP; soubory se nahradí až po kontrole celého archivu, jinak zůstanou beze změny",
     &restoreCommand},
    {"orders-save", "--data-root ADRESÁŘ --dataset SLOŽKA --file ZIP [--clear] [--password HESLO]",
     "zazálohuje příkazy pro přenos na jiný počítač (frontu el. přenosu a přenesené příkazy, 10 souborů);\n"
     "      s --clear potom hotové příkazy vymaže (jen po úplném zápisu archivu)",
     &ordersSaveCommand},
    {"orders-load", "--data-root ADRESÁŘ --dataset SLOŽKA --file ZIP [--password HESLO]",
     "obnoví příkazy přenesené z jiného počítače (nahradí frontu el. přenosu a přenesené příkazy)",
     &ordersLoadCommand},
    {"orders-merge", "--data-root ADRESÁŘ --dataset SLOŽKA --file ZIP [--password HESLO]",
     "přihraje příkazy z jiného počítače: řádky fronty el. přenosu z archivu přidá k frontě těchto Velorad",
     &ordersMergeCommand},
    {"purge", "--data-root ADRESÁŘ --dataset SLOŽKA --to DATUM [--password HESLO]",
     "odmaže knihu příkazů a knihu závazků k datu (včetně; datum se píše jako v programu, např. 31.12.2003)\n"
     "      a vypíše počet odmazaných řádků každé knihy. Obě knihy se odmažou najednou, nebo při chybě žádná.",
     &purgeCommand},
    {"qr",
     "--data-root ADRESÁŘ --dataset SLOŽKA --file OBRÁZEK_NEBO_PDF [--as obligation|payment] [--code ČÍSLO] "
     "[--dry-run] [--password HESLO]",
     "přečte QR Platbu z obrázku (PNG, JPEG, BMP) nebo z PDF a zapíše ji jako nový závazek (obligation, výchozí)\n"
     "      nebo jednorázovou platbu (payment) přes tabulky a jejich pravidla a vypíše zapsané údaje; --dry-run\n"
     "      jen vypíše, co by zapsal. Je-li v souboru QR Plateb víc, vypíše je a zapíše tu, kterou určí --code.\n"
     "      Přijme jen platbu v Kč na český účet.",
     &qrCommand},
    {"statement", "--data-root ADRESÁŘ --dataset SLOŽKA --file VÝPIS [--dry-run] [--password HESLO]",
     "načte bankovní výpis (GPC/ABO nebo camt.053, pozná se podle obsahu) do knihy výpisů a spáruje odchozí\n"
     "      platby se závazky podle variabilního symbolu, protiúčtu a částky; jednoznačnou přesnou shodu zapíše\n"
     "      do knihy závazků jako uzavření tisku. Vypíše řádek na každý pohyb (výpis, řádek, stav, částka,\n"
     "      protiúčet, VS, závazek, poznámka, odkud jsou symboly; oddělené tabulátorem) a souhrn; --dry-run nic\n"
     "      nezapíše. Výpis už načtený (účet, číslo a datum) se znovu nezapíše. Návratový kód 0 vše spárováno\n"
     "      nebo jen příjmy, 3 něco čeká na uživatele, 1 výpis nečitelný, nesouhlasí zůstatky nebo jsou data obsazena.",
     &statementCommand},
    {"invoice", "--data-root ADRESÁŘ --dataset SLOŽKA --file SOUBOR [--dry-run] [--password HESLO]",
     "přečte fakturu (ISDOC, ISDOCX, PDF s vloženým ISDOC, jinak PDF nebo obrázek s QR Platbou) a zapíše\n"
     "      z každé její platby nový závazek; vypíše dodavatele s IČO, číslo faktury a platby. Dodavatele, který\n"
     "      není v adresáři, založí (a řekne to); soubor faktury uloží k závazkům do složky Doklady. --dry-run\n"
     "      jen vypíše, co by zapsal. Dobropis, zálohovou fakturu, jinou měnu než Kč, jen zahraniční účet nebo\n"
     "      fakturu bez platby odmítne s důvodem a nic nezapíše.",
     &invoiceCommand},
    {"import-dos", "--data-root ADRESÁŘ --from SLOŽKA [--keep-files] NÁZEV",
     "vytvoří nové Velorad z textových souborů převodu dat z dosovské verze (Mzak.txt, Mtt.txt, Mkf.txt,\n"
     "      Mkd.txt, Mhf.txt, Mdh.txt, Mbzp.txt, Mbz.txt, Maz.txt ve SLOŽCE) a vypíše jejich adresář a pro každý\n"
     "      soubor počet přečtených záznamů (- když soubor chybí). Chybný řádek ohlásí se souborem a číslem\n"
     "      řádku a nic nevytvoří. Textové soubory po úspěšném převodu smaže, s --keep-files je ponechá.",
     &importDosCommand},
    {"import-paradox", "--from STARÝ_ADRESÁŘ --data-root ADRESÁŘ [--dry-run]",
     "převezme firmy z dat v podobě tabulek Paradoxu (STARÝ_ADRESÁŘ s Data.DB a Uziv.DB, nebo složka jedné\n"
     "      firmy) jako nová Velorad s jejich názvem, pořadím a heslem; vypíše pro každou firmu nový adresář a\n"
     "      počty přečtených řádků tabulek. Firma se převezme celá, nebo vůbec (hodnotu, kterou tabulky\n"
     "      neudrží, ohlásí s tabulkou, řádkem a polem). Firmu převzatou dříve odmítne. --dry-run vše přečte\n"
     "      a zkontroluje, ale nic nezapíše.",
     &importParadoxCommand},
};

bool isHelpWord(const char *arg)
{
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "help") == 0;
}

const Subcommand *findSubcommand(const QString &name)
{
    for (const Subcommand &s : kSubcommands)
        if (name == QLatin1String(s.name)) return &s;
    return nullptr;
}

QString usageOf(const Subcommand &s)
{
    return QStringLiteral("Orvidan %1 %2").arg(QLatin1String(s.name), QString::fromUtf8(s.usage));
}

// The texts of the list of subcommands, shared by --help and the manual page.
const char kDescription[] = "příkazy bez okna programu Velorad";
const char kSynopsis[] = "Orvidan PŘÍKAZ [VOLBY] [ARGUMENTY]";
const char kVersionUsage[] = "--version";
const char kVersionSummary[] = "vypíše verzi programu";
const char *const kNotes[] = {
    "Orvidan PŘÍKAZ --help vypíše nápovědu k jednomu příkazu.",
    "Heslo Velorad lze místo volby --password (kterou vidí ostatní uživatelé počítače v seznamu procesů) zadat "
    "volbou --password-stdin na prvním řádku standardního vstupu nebo v proměnné prostředí VELORAD_PASSWORD.",
    "Návratový kód: 0 hotovo, 1 chyba při práci, 2 chybně zadaný příkaz, 3 kontrola něco našla.",
    "Bez příkazu se spustí okno programu.",
};

void printHelp(Console &console)
{
    QTextStream &out = console.out();
    out << QStringLiteral("Orvidan – ") << QString::fromUtf8(kDescription) << QStringLiteral("\n\n");
    out << QStringLiteral("Použití: ") << QString::fromUtf8(kSynopsis) << QStringLiteral("\n\nPříkazy:\n");
    for (const Subcommand &s : kSubcommands) {
        out << QStringLiteral("  ") << usageOf(s) << '\n';
        out << QStringLiteral("      ") << summaryOf(s) << '\n';
    }
    out << QStringLiteral("  Orvidan ") << QString::fromUtf8(kVersionUsage) << QStringLiteral("\n      ")
        << QString::fromUtf8(kVersionSummary) << '\n';
    out << '\n';
    for (const char *note : kNotes) out << QString::fromUtf8(note) << '\n';
    out.flush();
}

// Text for the manual page's formatter: plain ASCII, every other character by its code,
// minus signs and backslashes escaped, no line taken for a request.
QString roff(const QString &text)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\\')
            out += QStringLiteral("\\e");
        else if (c == U'-')
            out += QStringLiteral("\\-");
        else if (c < 0x80)
            out += QChar(char16_t(c));
        else
            out += QStringLiteral("\\[u%1]").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\''))) out.prepend(QStringLiteral("\\&"));
    return out;
}

// A summary of the list of subcommands as text of the manual page: the lines --help wraps
// flow together again, a line that ends a sentence stays a line of its own.
QString roffLines(const QString &summary)
{
    QString text;
    for (const QString &line : summary.split(QLatin1Char('\n'))) {
        if (!text.isEmpty()) text += text.endsWith(QLatin1Char('.')) ? QStringLiteral("\n.br\n") : QStringLiteral("\n");
        text += roff(line.trimmed());
    }
    return text;
}

void printSubcommandHelp(const Subcommand &s, Console &console)
{
    console.out() << QStringLiteral("Použití: ") << usageOf(s) << '\n' << summaryOf(s) << '\n';
    console.out().flush();
}

} // namespace

QString manPage()
{
    QString page;
    QTextStream out(&page);
    out << QStringLiteral(".TH ORVIDAN 1 \"\" \"Velorad %1\" \"%2\"\n")
               .arg(QStringLiteral(VELORAD_VERSION), roff(QStringLiteral("Příkazy bez okna")));
    out << QStringLiteral(".nh\n.ad l\n");   // Czech words are not hyphenated by the English rules
    out << QStringLiteral(".SH ") << roff(QStringLiteral("NÁZEV")) << '\n';
    out << QStringLiteral("Orvidan \\- ") << roff(QString::fromUtf8(kDescription)) << '\n';
    out << QStringLiteral(".SH SYNTAXE\n") << roff(QString::fromUtf8(kSynopsis)) << QStringLiteral("\n.br\nOrvidan\n");
    out << QStringLiteral(".SH ") << roff(QStringLiteral("PŘÍKAZY")) << '\n';
    for (const Subcommand &s : kSubcommands)
        out << QStringLiteral(".TP\n.B ") << roff(usageOf(s)) << '\n' << roffLines(summaryOf(s)) << '\n';
    out << QStringLiteral(".TP\n.B Orvidan ") << roff(QString::fromUtf8(kVersionUsage)) << '\n'
        << roffLines(QString::fromUtf8(kVersionSummary)) << '\n';
    out << QStringLiteral(".SH ") << roff(QStringLiteral("POZNÁMKY")) << '\n';
    for (const char *note : kNotes) out << QStringLiteral(".PP\n") << roff(QString::fromUtf8(note)) << '\n';
    out.flush();
    return page;
}

bool isSubcommand(int argc, char **argv)
{
    if (argc < 2 || !argv[1]) return false;
    // Only the window toolkit's own options ("-platform offscreen", "-style fusion", ...) start
    // the window; any other argument is a subcommand or a usage error.
    static const char *const toolkitOptions[] = {"-platform", "-style", "-stylesheet", "-display", "-geometry",
                                                 "-qwindowgeometry", "-qwindowtitle", "-qwindowicon", "-reverse",
                                                 "-session", "-widgetcount", "-plugin", "-platformpluginpath",
                                                 "-platformtheme", "-qmljsdebugger", "-nograb", "-dograb", "-sync"};
    for (const char *option : toolkitOptions)
        if (std::strcmp(argv[1], option) == 0 || (std::strncmp(argv[1], option, std::strlen(option)) == 0 &&
                                                   argv[1][std::strlen(option)] == '='))
            return false;
    return true;
}

bool drawsNothing(int argc, char **argv)
{
    if (argc < 2 || !argv[1]) return false;
    static const char *const tableCommands[] = {"list",        "new",         "close-run",    "check", "backup", "restore",
                                                "orders-save", "orders-load", "orders-merge", "purge"};
    for (const char *name : tableCommands)
        if (std::strcmp(argv[1], name) == 0) return true;
    return false;
}

int run(int argc, char **argv)
{
    Console console;
    if (argc < 2 || isHelpWord(argv[1])) {
        printHelp(console);
        return kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0) {
        console.out() << QStringLiteral("Orvidan (Velorad) %1\n").arg(QStringLiteral(VELORAD_VERSION));
        console.out().flush();
        return kExitOk;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const Subcommand *s = findSubcommand(name);
    if (!s) {
        console.error(QStringLiteral("Neznámý příkaz: %1\nSeznam příkazů vypíše: Orvidan --help").arg(name));
        return kExitUsage;
    }
    QStringList args;
    for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        printSubcommandHelp(*s, console);
        return kExitOk;
    }
    try {
        return s->handler(args, console);
    } catch (const std::exception &e) {
        console.error(QStringLiteral("Příkaz %1 skončil chybou: %2").arg(name, QString::fromUtf8(e.what())));
        return kExitFailed;
    }
}

} // namespace cli

#include "czech_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <langinfo.h>
#define VELORAD_LOCALE_FROM_ENVIRONMENT 1 // the toolkit takes the system's locale from these variables
#endif

namespace ui {

namespace {

// What the locale's environment names: Czech texts, numbers, dates and sorting.
const char *const kLocaleVariables[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MESSAGES",
                                        "LC_MEASUREMENT", "LC_COLLATE", "LANG", "LANGUAGE"};
constexpr char kCzech[] = "cs_CZ.UTF-8";

// A system without the Czech locale installed makes the C library refuse it while the
// application object is created; the toolkit then says so on standard error. The program
// puts the user's own locale back for the C library at once, so the notice is not shown.
QtMessageHandler g_previousHandler = nullptr;
void quietLocaleNotice(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Detected locale"))) return;
    if (g_previousHandler) g_previousHandler(type, context, text);
    else qt_message_output(type, context, text);
}

// Texts of the toolkit's file dialog that its Czech catalogue keeps under an older context:
// the kind of an entry ("Složka", "Disková jednotka", "Zkratka") is looked up there.
class OlderContexts : public QTranslator {
public:
    explicit OlderContexts(const QTranslator &catalogue) : m_catalogue(catalogue) {}
    QString translate(const char *context, const char *sourceText, const char *, int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0)
            return m_catalogue.translate("QFileDialog", sourceText, nullptr, n);
        return QString();
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator &m_catalogue;
};

} // namespace

QLocale czechLocale() { return QLocale(QLocale::Czech, QLocale::CzechRepublic); }

CzechLocale::CzechLocale()
{
#ifdef VELORAD_LOCALE_FROM_ENVIRONMENT
    if (QCoreApplication::instance()) return; // too late to show the toolkit another system locale
    for (const char *name : kLocaleVariables)
        m_saved.push_back({QByteArray(name), qEnvironmentVariableIsSet(name), qgetenv(name)});
    // The C library's character type stays the user's (LC_ALL would override it).
    if (qEnvironmentVariableIsSet("LC_ALL") && !qEnvironmentVariableIsSet("LC_CTYPE")) {
        m_saved.push_back({QByteArray("LC_CTYPE"), false, QByteArray()});
        qputenv("LC_CTYPE", qgetenv("LC_ALL"));
    }
    qunsetenv("LC_ALL");
    for (const char *name : kLocaleVariables)
        if (qstrcmp(name, "LC_ALL") != 0) qputenv(name, qstrcmp(name, "LANGUAGE") == 0 ? QByteArray("cs") : QByteArray(kCzech));
    m_environmentSet = true;
    g_previousHandler = qInstallMessageHandler(quietLocaleNotice);
#endif
}

CzechLocale::~CzechLocale()
{
    restoreEnvironment();
    for (auto it = m_translators.rbegin(); it != m_translators.rend(); ++it) QCoreApplication::removeTranslator(it->get());
    m_translators.clear();
    if (m_previousDefault) QLocale::setDefault(*m_previousDefault);
}

void CzechLocale::restoreEnvironment()
{
    if (!m_environmentSet) return;
    m_environmentSet = false;
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    for (const Variable &v : m_saved) {
        if (v.wasSet) qputenv(v.name.constData(), v.value);
        else qunsetenv(v.name.constData());
    }
#ifdef VELORAD_LOCALE_FROM_ENVIRONMENT
    // The C library follows the user's locale again, as the application object had set it,
    // with the UTF-8 character type the toolkit insists on.
    std::setlocale(LC_ALL, "");
    const QByteArray codeset = QByteArray(nl_langinfo(CODESET)).toLower();
    if (codeset != "utf-8" && codeset != "utf8") std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
}

void CzechLocale::applicationCreated()
{
    // The toolkit has read the system's locale by now; read it here in case it had not.
    (void)QLocale::system().name();
    restoreEnvironment();
    if (m_previousDefault) return;
    m_previousDefault = QLocale();
    QLocale::setDefault(czechLocale());
    auto catalogue = std::make_unique<QTranslator>();
    if (catalogue->load(czechLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        auto older = std::make_unique<OlderContexts>(*catalogue);
        QCoreApplication::installTranslator(catalogue.get());
        QCoreApplication::installTranslator(older.get());
        m_translators.push_back(std::move(catalogue));
        m_translators.push_back(std::move(older));
        m_translated = true;
    }
}

} // namespace ui

#pragma once

// The program speaks Czech whatever the system's locale: Czech names of days and months and
// Czech number and date formats in the toolkit's controls and dialogs (calendar, file choice,
// printing), and the toolkit's own texts from its Czech translations where they are installed.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTranslator;

namespace ui {

// Czech, Czech Republic: the locale of every window of the program.
QLocale czechLocale();

// Made before the application object: the toolkit reads the system's locale while that is
// created, and is shown the Czech one then. applicationCreated(), called right after, puts the
// program's environment back as it was (programs started from this one see the user's own),
// makes Czech the default locale and installs the Czech translations. The destructor undoes
// the default locale and the translations (tests).
class CzechLocale {
public:
    CzechLocale();
    ~CzechLocale();
    CzechLocale(const CzechLocale &) = delete;
    CzechLocale &operator=(const CzechLocale &) = delete;

    void applicationCreated();
    // True when the toolkit's Czech translations were found and installed.
    bool translated() const { return m_translated; }

private:
    void restoreEnvironment();
    struct Variable {
        QByteArray name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Variable> m_saved;
    bool m_environmentSet = false;
    std::optional<QLocale> m_previousDefault; // made only once the toolkit has read the system's
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    bool m_translated = false;
};

} // namespace ui

#pragma once

#include <QStringList>
#include <QTranslator>

// The language of the interface. The program is written in Russian and speaks it on a Russian desktop;
// on every other desktop it speaks English. There is no setting: the desktop's language decides.
enum class Language {
    Russian,
    English,
};

// The language for the desktop's preferred languages, most wanted first, as QLocale::uiLanguages() lists
// them ("ru-RU", "en-GB", "C"): Russian when the first is Russian, English otherwise.
Language languageFor(const QStringList& uiLanguages);
// The desktop's language, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG as Qt reads them.
Language desktopLanguage();

// The translations of one language, installed into the application for as long as this object lives:
// for English the program's own texts (built into the program); for Russian, Qt's own dialogs and menus
// in Russian too, where the system has Qt's translations. Needs the application object.
class InstalledLanguage
{
public:
    explicit InstalledLanguage(Language language);
    ~InstalledLanguage();
    InstalledLanguage(const InstalledLanguage&) = delete;
    InstalledLanguage& operator=(const InstalledLanguage&) = delete;
    InstalledLanguage(InstalledLanguage&&) = delete;
    InstalledLanguage& operator=(InstalledLanguage&&) = delete;

private:
    QTranslator m_translator;
    bool m_installed = false;
};

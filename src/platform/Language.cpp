#include "platform/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace {
// Where the build puts the English translation among the program's resources.
const QString kProgramTranslations = QStringLiteral(":/i18n");
const QString kProgramTranslation = QStringLiteral("kp36_en");
} // namespace

Language languageFor(const QStringList& uiLanguages)
{
    if (!uiLanguages.isEmpty() && QLocale(uiLanguages.first()).language() == QLocale::Russian)
        return Language::Russian;
    return Language::English;
}

Language desktopLanguage()
{
    return languageFor(QLocale::system().uiLanguages());
}

InstalledLanguage::InstalledLanguage(Language language)
{
    // Qt's own texts are English already, the program's are Russian already.
    const bool loaded =
        language == Language::English
            ? m_translator.load(kProgramTranslation, kProgramTranslations)
            : m_translator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        m_installed = QCoreApplication::installTranslator(&m_translator);
}

InstalledLanguage::~InstalledLanguage()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

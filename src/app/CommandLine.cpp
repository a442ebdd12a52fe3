#include "app/CommandLine.h"

#include "core/Texts.h"
#include "core/Types.h"

#include <QCommandLineParser>

#include <optional>

namespace {
// The name the program answers with, whatever its file is called.
const QString kProgramName = QStringLiteral("kp36");
// Exit code of a command line the program does not understand (as getopt-based tools use).
constexpr int kUsageError = 2;

// Options that Qt's application object takes for itself; each takes a value unless listed in
// kQtFlags. They are accepted here so that a desktop session (which restarts programs with
// -session) or a user passing -style keeps working.
const QStringList kQtValueOptions = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
    QStringLiteral("display"),         QStringLiteral("style"),
    QStringLiteral("stylesheet"),      QStringLiteral("geometry"),
};
// "COMn" (any case) or plain "n", n from 1 to the highest port the program offers.
std::optional<std::uint8_t> portNumber(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
        digits = digits.mid(3);
    bool ok = false;
    const int n = digits.toInt(&ok, 10);
    if (!ok || n < 1 || n > kMaxPort)
        return std::nullopt;
    return static_cast<std::uint8_t>(n);
}

const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                              QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
} // namespace

CommandLine CommandLine::parse(const QStringList& args, const QString& version)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Texts::HelpDescription);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption headless(QStringLiteral("headless"), Texts::HelpHeadless);
    const QCommandLineOption portOption(QStringLiteral("port"), Texts::HelpPort, QStringLiteral("COMn"));
    parser.addOption(headless);
    parser.addOption(portOption);
    for (const QString& name : kQtValueOptions) {
        QCommandLineOption qtOption(name, QString(), QStringLiteral("value"));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    for (const QString& name : kQtFlags) {
        QCommandLineOption qtOption(name);
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }

    CommandLine result;
    if (!parser.parse(args)) {
        result = {Action::Fail, kProgramName + QStringLiteral(": ") + parser.errorText() + u'\n',
                  kUsageError};
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result = {Action::Fail,
                  Texts::UnexpectedArgument.arg(kProgramName, parser.positionalArguments().first()) + u'\n',
                  kUsageError};
        return result;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Qt names the program in the usage line after the file the application object was started from
        // (when there is one yet); the usage line names it kp36 whatever the file is called.
        QString text = parser.helpText();
        text.replace(0, text.indexOf(u'\n'), Texts::HelpUsage.arg(kProgramName));
        result = {Action::Print, text, 0};
        return result;
    }
    if (parser.isSet(versionOption)) {
        result = {Action::Print, kProgramName + u' ' + version + u'\n', 0};
        return result;
    }
    result.headless = parser.isSet(headless);
    if (parser.isSet(portOption)) {
        const std::optional<std::uint8_t> port = portNumber(parser.value(portOption));
        if (!result.headless || !port) {
            result = {Action::Fail,
                      (result.headless ? Texts::PortOutOfRange.arg(kProgramName, parser.value(portOption))
                                       : Texts::PortWithoutHeadless.arg(kProgramName)) +
                          u'\n',
                      kUsageError};
            return result;
        }
        result.port = *port;
    }
    return result;
}

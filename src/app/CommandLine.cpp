#include "app/CommandLine.h"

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
    parser.setApplicationDescription(
        QStringLiteral("KP36: a virtual thermometer for one 1-Wire temperature sensor."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption headless(
        QStringLiteral("headless"),
        QStringLiteral("Run without a window: measure on the stored port, log and publish, until a "
                       "termination signal. Exits with code 1 when no sensor is found."));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("With --headless: the serial port for this run "
                                                       "(COM1 ... COM128) instead of the stored one."),
                                        QStringLiteral("COMn"));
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
                  kProgramName + QStringLiteral(": unexpected argument '") +
                      parser.positionalArguments().first() + QStringLiteral("'\n"),
                  kUsageError};
        return result;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Qt names the program in the usage line after the application object, which does not exist yet.
        QString text = parser.helpText();
        text.replace(0, text.indexOf(u'\n'),
                     QStringLiteral("Usage: ") + kProgramName + QStringLiteral(" [options]"));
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
                      kProgramName + QStringLiteral(": ") +
                          (result.headless ? QStringLiteral("--port takes COM1 ... COM128, not '") +
                                                 parser.value(portOption) + QStringLiteral("'\n")
                                           : QStringLiteral("--port is for --headless runs only\n")),
                      kUsageError};
            return result;
        }
        result.port = *port;
    }
    return result;
}

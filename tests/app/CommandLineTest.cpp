#include "app/CommandLine.h"
#include "platform/Language.h"

#include "BuildVersion.h"

#include <gtest/gtest.h>

TEST(CommandLine, AnswersHelpAndVersionAndRefusesTheRest)
{
    // In English, where Qt's own parts of the help (its errors, its -h and -v lines) are untranslated too.
    const InstalledLanguage english(Language::English);
    using A = CommandLine::Action;
    const QString version = QLatin1String(kBuildVersion);
    struct Case
    {
        QStringList args; // after the program's path
        A action;
        int exitCode;
        QString outputStart;
        bool headless = false;
        int port = 0;
    };
    const Case cases[] = {
        {{}, A::Run, 0, {}},
        {{"--version"}, A::Print, 0, "kp36 " + version + "\n"},
        {{"-v"}, A::Print, 0, "kp36 " + version + "\n"},
        {{"--help"}, A::Print, 0, "Usage: kp36 [options]\n"},
        {{"-h"}, A::Print, 0, "Usage: kp36 [options]\n"},
        {{"--help-all"}, A::Print, 0, "Usage: kp36 [options]\n"},
        // Qt's own options pass on to the application object.
        {{"-platform", "offscreen", "-session", "1234"}, A::Run, 0, {}},
        {{"--bogus"}, A::Fail, 2, "kp36: Unknown option 'bogus'.\n"},
        {{"-x"}, A::Fail, 2, "kp36: Unknown option 'x'.\n"},
        {{"some-file"}, A::Fail, 2, "kp36: unexpected argument 'some-file'\n"},
        // Without a window, on the stored port or on the one given (COMn in any case, or its number).
        {{"--headless"}, A::Run, 0, {}, true, 0},
        {{"--headless", "--port", "COM8"}, A::Run, 0, {}, true, 8},
        {{"--port=com128", "--headless"}, A::Run, 0, {}, true, 128},
        // A kernel bus master's port, the last one there can be.
        {{"--headless", "--port", "COM255"}, A::Run, 0, {}, true, 255},
        {{"--headless", "--port", "3"}, A::Run, 0, {}, true, 3},
        {{"--headless", "--port", "COM0"}, A::Fail, 2, "kp36: --port takes COM1 ... COM255, not 'COM0'\n"},
        {{"--headless", "--port", "COM256"}, A::Fail, 2, "kp36: --port takes COM1 ... COM255"},
        {{"--headless", "--port", "/dev/ttyUSB0"}, A::Fail, 2, "kp36: --port takes COM1 ... COM255"},
        {{"--port", "COM8"}, A::Fail, 2, "kp36: --port is for --headless runs only\n"},
        {{"--headless", "--port"}, A::Fail, 2, "kp36: Missing value after '--port'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CommandLine line =
            CommandLine::parse(QStringList{QStringLiteral("/usr/lib/kp36/kp36")} + c.args, version);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_TRUE(line.output.startsWith(c.outputStart)) << line.output.toStdString();
        EXPECT_EQ(line.headless, c.headless);
        EXPECT_EQ(line.port, c.port);
        if (c.action == A::Fail) {
            EXPECT_EQ(line.output.count(u'\n'), 1) << "one line";
        }
    }
}

TEST(CommandLine, AnswersInRussianWithoutATranslation)
{
    const QString version = QLatin1String(kBuildVersion);
    const struct
    {
        QStringList args;
        const char* output;
    } cases[] = {
        {{"--help"}, "Использование: kp36 [параметры]\n"},
        {{"some-file"}, "kp36: лишний аргумент «some-file»\n"},
        {{"--headless", "--port", "COM0"}, "kp36: --port принимает COM1 ... COM255, а не «COM0»\n"},
        {{"--port", "COM8"}, "kp36: --port только для запуска с --headless\n"},
    };
    for (const auto& c : cases) {
        const CommandLine line =
            CommandLine::parse(QStringList{QStringLiteral("/usr/lib/kp36/kp36")} + c.args, version);
        EXPECT_TRUE(line.output.startsWith(QString::fromUtf8(c.output))) << line.output.toStdString();
    }
}

#include "app/CommandLine.h"

#include "BuildVersion.h"

#include <gtest/gtest.h>

TEST(CommandLine, AnswersHelpAndVersionAndRefusesTheRest)
{
    using A = CommandLine::Action;
    const QString version = QLatin1String(kBuildVersion);
    struct Case
    {
        QStringList args; // after the program's path
        A action;
        int exitCode;
        QString outputStart;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CommandLine line =
            CommandLine::parse(QStringList{QStringLiteral("/usr/lib/kp36/kp36")} + c.args, version);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_TRUE(line.output.startsWith(c.outputStart)) << line.output.toStdString();
        if (c.action == A::Fail) {
            EXPECT_EQ(line.output.count(u'\n'), 1) << "one line";
        }
    }
}

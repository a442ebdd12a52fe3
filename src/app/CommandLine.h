#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. The program itself takes no arguments; it answers --help and
// --version without opening a window or touching settings and data files, and refuses anything else.
struct CommandLine
{
    enum class Action { Run, Print, Fail };

    Action action = Action::Run;
    QString output;   // what to print on standard output (Print) or standard error (Fail), one text
    int exitCode = 0; // for Print and Fail

    // args as the program received them, the program's own path first. Options of Qt's own
    // (-platform, -style, -session ...) pass on to the application object.
    static CommandLine parse(const QStringList& args, const QString& version);
};

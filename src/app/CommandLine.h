#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What the command line asks for. It answers --help and --version without opening a window or touching
// settings and data files; --headless runs without a window (--port COMn choosing the port for that run);
// anything else is refused.
struct CommandLine
{
    enum class Action { Run, Print, Fail };

    Action action = Action::Run;
    QString output;   // what to print on standard output (Print) or standard error (Fail), one text
    int exitCode = 0; // for Print and Fail
    bool headless = false;
    std::uint8_t port = 0; // --port's port for this run; 0 for the stored one

    // args as the program received them, the program's own path first. Options of Qt's own
    // (-platform, -style, -session ...) pass on to the application object.
    static CommandLine parse(const QStringList& args, const QString& version);
};

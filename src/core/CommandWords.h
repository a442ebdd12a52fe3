#pragma once

#include <QString>
#include <QStringList>

// A command line split into a program and its arguments the way a POSIX shell splits words, and nothing
// more: blanks (space, tab, newline) separate words; single quotes keep everything up to the next one
// as it is; within double quotes a backslash escapes only " \ $ ` and a newline and stays otherwise;
// outside quotes a backslash escapes the next character, and a backslash before a newline joins the
// lines. Nothing is expanded ($, `, ~, *, ? stay as they are) and ; | & < > # ( ) are plain characters
// within words, so the words can go to a program started without a shell.
struct CommandWords
{
    // The program first, then its arguments; empty when the line holds no command.
    QStringList Words;
    // Why the line cannot be split (Texts.h); Words is then empty.
    QString Error;

    bool ok() const { return Error.isEmpty(); }
};

CommandWords splitCommandWords(const QString& line);

#include "core/CommandWords.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

namespace {
struct SplitCase
{
    const char* line;
    QStringList words;
};

const SplitCase kSplitCases[] = {
    // No command.
    {"", {}},
    {" \t\n ", {}},
    // Blanks separate words, however many; other white space is part of a word.
    {"notify-send  KP36\tтревога\n", {"notify-send", "KP36", "тревога"}},
    {"a\rb\u00a0c", {"a\rb\u00a0c"}},
    // Single quotes keep everything, backslashes and double quotes too.
    {"echo 'two words' 'a\\b' '\"'", {"echo", "two words", "a\\b", "\""}},
    {"'a\nb'", {"a\nb"}},
    {"'ends in \\'", {"ends in \\"}},
    // Double quotes: a backslash escapes only \" \\ \$ \` and a newline, and stays before anything else.
    {R"(echo "say \"hi\"" "a\\b" "\$HOME" "\`x\`" "\n" "\a")",
     {"echo", "say \"hi\"", "a\\b", "$HOME", "`x`", "\\n", "\\a"}},
    {"\"a\\\nb\"", {"ab"}},
    {"\"it's\"", {"it's"}},
    // Outside quotes a backslash escapes the next character; before a newline it joins the lines.
    {R"(a\ b \' \" \\ \;)", {"a b", "'", "\"", "\\", ";"}},
    {"one \\\n two", {"one", "two"}},
    {"on\\\ne", {"one"}},
    // Quoted and plain parts next to each other make one word; empty quotes make an empty word.
    {R"(--to="me and you"'!' '' "")", {"--to=me and you!", "", ""}},
    // Nothing is expanded, and the shell's operators and comments are plain characters.
    {"echo $HOME ~ * ? `date` $(id)", {"echo", "$HOME", "~", "*", "?", "`date`", "$(id)"}},
    {"a;b | c > d && e & f < g # h (i)",
     {"a;b", "|", "c", ">", "d", "&&", "e", "&", "f", "<", "g", "#", "h", "(i)"}},
};

struct FailureCase
{
    const char* line;
    const QString& reason;
};

const FailureCase kFailureCases[] = {
    {"echo 'open", Texts::CommandUnclosedSingleQuote},
    {"echo \"open", Texts::CommandUnclosedDoubleQuote},
    // An escaped closing quote does not close.
    {R"(echo "open\")", Texts::CommandUnclosedDoubleQuote},
    // A single quote cannot be escaped within single quotes.
    {R"(echo 'it\'s')", Texts::CommandUnclosedSingleQuote},
    // A backslash with nothing after it.
    {"echo \\", Texts::CommandTrailingBackslash},
    {"echo a\\", Texts::CommandTrailingBackslash},
};
} // namespace

TEST(CommandWords, Splits)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.line);
        const CommandWords w = splitCommandWords(QString::fromUtf8(c.line));
        EXPECT_TRUE(w.ok()) << w.Error.toStdString();
        EXPECT_EQ(w.Words, c.words);
    }
}

TEST(CommandWords, Failures)
{
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.line);
        const CommandWords w = splitCommandWords(QString::fromUtf8(c.line));
        EXPECT_FALSE(w.ok());
        EXPECT_EQ(w.Error, c.reason);
        EXPECT_TRUE(w.Words.isEmpty());
    }
}

/*
 * Splits a command line in one pass over its characters, carrying the quote state and a flag for a
 * begun word from one character to the next. A word is stored at an unquoted blank or at the end
 * of the line. An unquoted backslash at the very end, or a quote still open there, discards the
 * words gathered so far and returns a reason instead.
 */
#include "core/CommandWords.h"

#include "core/Texts.h"

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The characters a backslash escapes within double quotes.
bool escapesInDoubleQuotes(QChar c)
{
    return c == u'"' || c == u'\\' || c == u'$' || c == u'`' || c == u'\n';
}

CommandWords failure(const QString& reason)
{
    return CommandWords{{}, reason};
}
} // namespace

CommandWords splitCommandWords(const QString& line)
{
    enum class Quote { None, Single, Double };
    Quote quote = Quote::None;
    QStringList words;
    QString word;
    // A word has begun even when it stays empty, as with '' or "".
    bool inWord = false;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (quote == Quote::Single) {
            if (c == u'\'')
                quote = Quote::None;
            else
                word += c;
        } else if (quote == Quote::Double) {
            if (c == u'"') {
                // Closing a quote does not end the word: a"b c"d gives the single word ab cd.
                quote = Quote::None;
            } else if (c == u'\\' && i + 1 < n && escapesInDoubleQuotes(line.at(i + 1))) {
                // Stepping over the escaped character here keeps an escaped quote from closing the
                // string.
                ++i;
                if (line.at(i) != u'\n') // an escaped newline joins the lines
                    word += line.at(i);
            } else {
                word += c;
            }
        } else if (isBlank(c)) {
            if (inWord) {
                words << word;
                word.clear();
                inWord = false;
            }
        } else if (c == u'\\') {
            if (i + 1 == n)
                return failure(Texts::CommandTrailingBackslash);
            ++i;
            // An escaped newline leaves inWord alone, so one standing between blanks adds no empty
            // argument.
            if (line.at(i) != u'\n') {
                word += line.at(i);
                inWord = true;
            }
        } else {
            if (c == u'\'')
                quote = Quote::Single;
            else if (c == u'"')
                quote = Quote::Double;
            else
                word += c;
            inWord = true;
        }
    }
    if (quote == Quote::Single)
        return failure(Texts::CommandUnclosedSingleQuote);
    if (quote == Quote::Double)
        return failure(Texts::CommandUnclosedDoubleQuote);
    if (inWord)
        words << word;
    return CommandWords{words, {}};
}

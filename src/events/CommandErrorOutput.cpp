#include "events/CommandErrorOutput.h"

#include <QSocketNotifier>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr char32_t kEscape = 0x1B;

bool endsEscapeSequence(char32_t c)
{
    return c >= 0x40 && c <= 0x7E;
}

// One line of the command's bytes as text fit for a hint and the journal: a colour or cursor sequence
// (ESC [ ... final) goes whole, so no stray "[31m" is left; other control characters go; a tab is a
// space.
QString printableText(QByteArrayView line)
{
    // Stateful, so a character the read limit cut in two is left out rather than shown as U+FFFD.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QList<uint> codes = QString(decoder.decode(line)).toUcs4();
    QString text;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        if (c == kEscape) {
            if (++i < codes.size() && codes[i] == u'[') {
                while (++i < codes.size() && !endsEscapeSequence(codes[i])) {
                }
            }
            continue;
        }
        if (c == u'\t') {
            text += u' ';
        } else if (QChar::isPrint(c)) {
            if (QChar::requiresSurrogates(c)) {
                text += QChar(QChar::highSurrogate(c));
                text += QChar(QChar::lowSurrogate(c));
            } else {
                text += QChar(static_cast<char16_t>(c));
            }
        }
    }
    text = text.trimmed();
    if (text.size() > CommandErrorOutput::kLineChars) {
        qsizetype keep = CommandErrorOutput::kLineChars;
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        text = text.left(keep) + u'…';
    }
    return text;
}
} // namespace

CommandErrorOutput::CommandErrorOutput(QObject* parent) : QObject(parent) {}

CommandErrorOutput::~CommandErrorOutput()
{
    closeWriteEnd();
    closeReadEnd();
}

bool CommandErrorOutput::open()
{
    int ends[2];
    // Close-on-exec, so neither end leaks into the command (or any other child) but as its descriptor 2.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    m_read = ends[0];
    m_write = ends[1];
    // Only this process's end: the command's end stays blocking, as an error output is.
    ::fcntl(m_read, F_SETFL, ::fcntl(m_read, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_read, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CommandErrorOutput::readAvailable);
    return true;
}

void CommandErrorOutput::closeWriteEnd()
{
    if (m_write >= 0)
        ::close(m_write);
    m_write = -1;
}

void CommandErrorOutput::finish()
{
    closeWriteEnd();
    readAvailable();
    closeReadEnd();
}

void CommandErrorOutput::readAvailable()
{
    while (m_read >= 0 && m_bytes.size() < kReadLimitBytes) {
        const qsizetype had = m_bytes.size();
        m_bytes.resize(kReadLimitBytes);
        const ssize_t n = ::read(m_read, m_bytes.data() + had, static_cast<size_t>(kReadLimitBytes - had));
        m_bytes.resize(had + (n > 0 ? n : 0));
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;     // all there is for now
        closeReadEnd(); // the end of the output, or a pipe that failed
        return;
    }
    if (m_read >= 0) {
        m_cutOff = true;
        closeReadEnd();
    }
}

void CommandErrorOutput::closeReadEnd()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater(); // it may be inside its own signal now
        m_notifier = nullptr;
    }
    if (m_read >= 0)
        ::close(m_read);
    m_read = -1;
}

QString CommandErrorOutput::firstLine() const
{
    for (qsizetype start = 0; start < m_bytes.size();) {
        qsizetype end = m_bytes.indexOf('\n', start);
        if (end < 0)
            end = m_bytes.size();
        QString line = printableText(QByteArrayView(m_bytes).sliced(start, end - start));
        if (!line.isEmpty())
            return line;
        start = end + 1;
    }
    return {};
}

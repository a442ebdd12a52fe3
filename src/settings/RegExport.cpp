#include "settings/RegExport.h"

#include <QStringDecoder>
#include <QStringList>

namespace {
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
// The older header of the same format; accepted on reading.
const QString kOldHeader = QStringLiteral("REGEDIT4");
// The name written for a key's default value.
const QString kDefaultValueName = QStringLiteral("@");
// Byte lists are continued on a new line once a line grows past this.
constexpr int kWrapColumn = 76;

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decode(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(view.sliced(2));
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    return decoder(view.startsWith("\xEF\xBB\xBF") ? view.sliced(3) : view);
}

// The lines of a text, each trimmed, read one by one without copying them.
class Lines
{
public:
    explicit Lines(QStringView text) : m_text(text) { findEnd(); }

    bool atEnd() const { return m_start > m_text.size(); }
    // The next line, left to be taken.
    QStringView peek() const
    {
        return atEnd() ? QStringView() : m_text.sliced(m_start, m_end - m_start).trimmed();
    }
    QStringView take()
    {
        const QStringView line = peek();
        m_start = m_end + 1;
        findEnd();
        return line;
    }

private:
    void findEnd()
    {
        const qsizetype end = atEnd() ? -1 : m_text.indexOf(u'\n', m_start);
        m_end = end < 0 ? m_text.size() : end;
    }

    QStringView m_text;
    qsizetype m_start = 0;
    qsizetype m_end = 0; // the line break ending the next line, or the end of the text
};

bool isHexChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isHexDigits(QStringView s, int maxDigits)
{
    if (s.isEmpty() || s.size() > maxDigits)
        return false;
    for (const QChar c : s)
        if (!isHexChar(c))
            return false;
    return true;
}

// Reads quoted text whose opening quote is at pos; pos ends just after the closing quote. A
// backslash escapes only a backslash or a quote; before anything else it stands for itself, so a
// hand-typed path like C:\data reads as written.
bool readQuoted(QStringView s, qsizetype& pos, QString& out)
{
    ++pos;
    qsizetype run = pos; // the start of the text not yet copied to out
    while (pos < s.size()) {
        const QChar c = s[pos];
        if (c == u'\\' && pos + 1 < s.size() && (s[pos + 1] == u'\\' || s[pos + 1] == u'"')) {
            out += s.sliced(run, pos - run);
            out += s[pos + 1];
            pos += 2;
            run = pos;
            continue;
        }
        if (c == u'"') {
            out += s.sliced(run, pos - run);
            ++pos;
            return true;
        }
        ++pos;
    }
    return false;
}

std::optional<QByteArray> parseHexBytes(QStringView s)
{
    QByteArray bytes;
    s = s.trimmed();
    if (s.isEmpty())
        return bytes;
    // Two hex digits and a comma for each byte.
    bytes.reserve(s.size() / 3 + 1);
    for (qsizetype start = 0;;) {
        const qsizetype comma = s.indexOf(u',', start);
        const QStringView part = s.sliced(start, (comma < 0 ? s.size() : comma) - start).trimmed();
        if (!isHexDigits(part, 2))
            return std::nullopt;
        bytes.append(static_cast<char>(part.toUInt(nullptr, 16)));
        if (comma < 0)
            return bytes;
        start = comma + 1;
    }
}

std::optional<RegValue> parseValue(QStringView v)
{
    if (v.startsWith(u'"')) {
        qsizetype pos = 0;
        QString text;
        if (!readQuoted(v, pos, text) || !v.mid(pos).trimmed().isEmpty())
            return std::nullopt;
        return RegValue::fromText(text);
    }
    if (v.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const QStringView digits = v.mid(6).trimmed();
        if (!isHexDigits(digits, 8))
            return std::nullopt;
        return RegValue::fromDword(digits.toUInt(nullptr, 16));
    }
    if (v.startsWith(u"hex", Qt::CaseInsensitive)) {
        std::uint32_t type = RegType::Binary;
        qsizetype pos = 3;
        if (pos < v.size() && v[pos] == u'(') {
            const qsizetype close = v.indexOf(u')', pos);
            if (close < 0 || !isHexDigits(v.mid(pos + 1, close - pos - 1), 8))
                return std::nullopt;
            type = v.mid(pos + 1, close - pos - 1).toUInt(nullptr, 16);
            pos = close + 1;
        }
        if (pos >= v.size() || v[pos] != u':')
            return std::nullopt;
        const auto bytes = parseHexBytes(v.mid(pos + 1));
        if (!bytes)
            return std::nullopt;
        return RegValue{type, *bytes};
    }
    return std::nullopt;
}

// A line that can only continue a byte list: hex digits, commas and blanks, maybe a final backslash.
bool isContinuation(QStringView line)
{
    if (line.isEmpty())
        return false;
    for (const QChar c : line)
        if (!(isHexChar(c) || c == u',' || c == u' ' || c == u'\t' || c == u'\\'))
            return false;
    return true;
}

void appendQuoted(QString& out, const QString& text)
{
    out += u'"';
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
}

// A REG_SZ that the quoted form gives back byte for byte: one terminating zero, no other zero and
// no control character (a line break would split the line).
bool isPlainText(const RegValue& value, QString& text)
{
    if (value.type != RegType::Sz)
        return false;
    text = value.text();
    for (const QChar c : text)
        if (c.unicode() < 0x20)
            return false;
    return RegValue::fromText(text) == value;
}

void appendHexDigits(QString& out, std::uint32_t value, int digits)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += QChar(kDigits[(value >> shift) & 0xF]);
}

// The byte list after the text already on the line, which starts at lineStart.
void appendHexList(QString& out, qsizetype lineStart, const QByteArray& bytes)
{
    qsizetype column = out.size() - lineStart;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        appendHexDigits(out, static_cast<uchar>(bytes[i]), 2);
        column += 2;
        if (i + 1 < bytes.size()) {
            out += u',';
            ++column;
            if (column > kWrapColumn) {
                out += QStringLiteral("\\\n  ");
                column = 2;
            }
        }
    }
}

void appendValue(QString& out, const RegNamedValue& v)
{
    const qsizetype lineStart = out.size();
    if (v.name.isEmpty())
        out += kDefaultValueName;
    else
        appendQuoted(out, v.name);
    out += u'=';
    QString text;
    if (isPlainText(v.value, text)) {
        appendQuoted(out, text);
    } else if (v.value.type == RegType::Dword && v.value.data.size() == 4) {
        out += QStringLiteral("dword:");
        appendHexDigits(out, *v.value.dword(), 8);
    } else {
        if (v.value.type == RegType::Binary)
            out += QStringLiteral("hex:");
        else
            out += QStringLiteral("hex(%1):").arg(v.value.type, 0, 16);
        appendHexList(out, lineStart, v.value.data);
    }
    out += u'\n';
}
} // namespace

const RegValue* RegDocument::find(const QString& keyPath, const QString& name) const
{
    const auto key = m_keyPositions.constFind(keyPath.toCaseFolded());
    if (key == m_keyPositions.cend())
        return nullptr;
    const auto value = m_valuePositions.constFind(ValueSlot{*key, name.toCaseFolded()});
    if (value == m_valuePositions.cend())
        return nullptr;
    return &m_keys.at(*key).values.at(*value).value;
}

qsizetype RegDocument::keyPosition(const QString& keyPath)
{
    const QString folded = keyPath.toCaseFolded();
    if (const auto it = m_keyPositions.constFind(folded); it != m_keyPositions.cend())
        return *it;
    m_keyPositions.insert(folded, m_keys.size());
    m_keys.append(RegKey{keyPath, {}});
    return m_keys.size() - 1;
}

void RegDocument::reserveIndexes(qsizetype size)
{
    m_keyPositions.reserve(size);
    m_valuePositions.reserve(size);
}

const RegKey& RegDocument::key(const QString& keyPath)
{
    return m_keys.at(keyPosition(keyPath));
}

void RegDocument::setAt(qsizetype keyPos, const QString& name, const RegValue& value)
{
    QList<RegNamedValue>& values = m_keys[keyPos].values;
    const ValueSlot slot{keyPos, name.toCaseFolded()};
    if (const auto it = m_valuePositions.constFind(slot); it != m_valuePositions.cend()) {
        values[*it].value = value;
        return;
    }
    m_valuePositions.insert(slot, values.size());
    values.append(RegNamedValue{name, value});
}

void RegDocument::set(const QString& keyPath, const QString& name, const RegValue& value)
{
    setAt(keyPosition(keyPath), name, value);
}

bool RegDocument::remove(const QString& keyPath, const QString& name)
{
    const auto key = m_keyPositions.constFind(keyPath.toCaseFolded());
    if (key == m_keyPositions.cend())
        return false;
    const qsizetype keyPos = *key;
    const auto value = m_valuePositions.constFind(ValueSlot{keyPos, name.toCaseFolded()});
    if (value == m_valuePositions.cend())
        return false;
    const qsizetype at = *value;
    m_valuePositions.erase(value);
    QList<RegNamedValue>& values = m_keys[keyPos].values;
    values.removeAt(at);
    // The values behind it moved up by one.
    for (qsizetype i = at; i < values.size(); ++i)
        m_valuePositions[ValueSlot{keyPos, values[i].name.toCaseFolded()}] = i;
    return true;
}

RegParseResult parseRegExport(const QByteArray& bytes)
{
    RegParseResult result;
    RegDocument& document = result.document;
    const QString decoded = decode(bytes);
    // Neither index can grow past the number of lines; room for them all up front saves hashing
    // every name again each time an index would grow, and costs only its empty buckets.
    document.reserveIndexes(decoded.count(u'\n') + 1);
    Lines lines(decoded);
    qsizetype currentKey = -1; // none: the values below an unreadable key line are skipped

    while (!lines.atEnd()) {
        const QStringView line = lines.take();
        if (line.isEmpty() || line.startsWith(u';') || sameName(line, kHeader) || sameName(line, kOldHeader))
            continue;

        if (line.startsWith(u'[')) {
            // A key line that cannot be read leaves the values below it without a key, so they are
            // skipped rather than put into the key above. "[-...]" asks to delete a key: not a state
            // this file can hold.
            const QStringView path =
                line.endsWith(u']') ? line.sliced(1, line.size() - 2).trimmed() : QStringView();
            if (!path.isEmpty() && !path.startsWith(u'-')) {
                currentKey = document.keyPosition(path.toString());
            } else {
                currentKey = -1;
                ++result.skippedLines;
            }
            continue;
        }

        QString name;
        qsizetype pos = 0;
        bool named = false;
        if (line.startsWith(u'@')) {
            pos = 1;
            named = true;
        } else if (line.startsWith(u'"')) {
            named = readQuoted(line, pos, name);
        }
        while (named && pos < line.size() && line[pos].isSpace())
            ++pos;
        if (!named || pos >= line.size() || line[pos] != u'=') {
            ++result.skippedLines;
            continue;
        }
        QStringView text = line.sliced(pos + 1).trimmed();
        // A continued byte list is joined once, each continuation line appended to the same text.
        QString joined;
        if (text.startsWith(u"hex", Qt::CaseInsensitive) && text.endsWith(u'\\') &&
            isContinuation(lines.peek())) {
            joined = text.toString();
            while (joined.endsWith(u'\\') && isContinuation(lines.peek())) {
                joined.chop(1);
                joined += lines.take();
            }
            text = joined;
        }
        const std::optional<RegValue> value = parseValue(text);
        if (currentKey < 0 || !value) {
            ++result.skippedLines;
            continue;
        }
        document.setAt(currentKey, name, *value);
    }
    return result;
}

QByteArray formatRegExport(const RegDocument& document)
{
    QString out = kHeader + QStringLiteral("\n\n");
    for (const RegKey& k : document.keys()) {
        out += u'[';
        out += k.path;
        out += QStringLiteral("]\n");
        for (const RegNamedValue& v : k.values)
            appendValue(out, v);
        out += u'\n';
    }
    return out.toUtf8();
}

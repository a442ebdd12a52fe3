#include "RegExport.h"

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

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes.mid(2));
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    return decoder(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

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
    while (pos < s.size()) {
        const QChar c = s[pos];
        if (c == u'\\' && pos + 1 < s.size() && (s[pos + 1] == u'\\' || s[pos + 1] == u'"')) {
            out += s[pos + 1];
            pos += 2;
            continue;
        }
        ++pos;
        if (c == u'"')
            return true;
        out += c;
    }
    return false;
}

std::optional<QByteArray> parseHexBytes(QStringView s)
{
    QByteArray bytes;
    s = s.trimmed();
    if (s.isEmpty())
        return bytes;
    for (QStringView part : s.split(u',')) {
        part = part.trimmed();
        if (!isHexDigits(part, 2))
            return std::nullopt;
        bytes.append(static_cast<char>(part.toUInt(nullptr, 16)));
    }
    return bytes;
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

QString quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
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

QString hexList(QString line, const QByteArray& bytes)
{
    qsizetype column = line.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        line += QStringLiteral("%1").arg(static_cast<uchar>(bytes[i]), 2, 16, QLatin1Char('0'));
        column += 2;
        if (i + 1 < bytes.size()) {
            line += u',';
            ++column;
            if (column > kWrapColumn) {
                line += QStringLiteral("\\\n  ");
                column = 2;
            }
        }
    }
    return line;
}

QString formatValue(const RegNamedValue& v)
{
    const QString name = v.name.isEmpty() ? kDefaultValueName : quote(v.name);
    QString text;
    if (isPlainText(v.value, text))
        return name + u'=' + quote(text);
    if (v.value.type == RegType::Dword && v.value.data.size() == 4)
        return name + QStringLiteral("=dword:%1").arg(*v.value.dword(), 8, 16, QLatin1Char('0'));
    if (v.value.type == RegType::Binary)
        return hexList(name + QStringLiteral("=hex:"), v.value.data);
    return hexList(name + QStringLiteral("=hex(%1):").arg(v.value.type, 0, 16), v.value.data);
}
} // namespace

const RegValue* RegDocument::find(const QString& keyPath, const QString& name) const
{
    for (const RegKey& k : m_keys) {
        if (!sameName(k.path, keyPath))
            continue;
        for (const RegNamedValue& v : k.values)
            if (sameName(v.name, name))
                return &v.value;
        return nullptr;
    }
    return nullptr;
}

RegKey& RegDocument::key(const QString& keyPath)
{
    for (RegKey& k : m_keys)
        if (sameName(k.path, keyPath))
            return k;
    m_keys.append(RegKey{keyPath, {}});
    return m_keys.last();
}

void RegDocument::set(const QString& keyPath, const QString& name, const RegValue& value)
{
    RegKey& k = key(keyPath);
    for (RegNamedValue& v : k.values) {
        if (sameName(v.name, name)) {
            v.value = value;
            return;
        }
    }
    k.values.append(RegNamedValue{name, value});
}

RegParseResult parseRegExport(const QByteArray& bytes)
{
    RegParseResult result;
    const QStringList lines = decode(bytes).split(u'\n');
    QString currentKey;
    bool inKey = false;

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';') || sameName(line, kHeader) || sameName(line, kOldHeader))
            continue;

        if (line.startsWith(u'[')) {
            // A key line that cannot be read leaves the values below it without a key, so they are
            // skipped rather than put into the key above. "[-...]" asks to delete a key: not a state
            // this file can hold.
            const QString path = line.endsWith(u']') ? line.mid(1, line.size() - 2).trimmed() : QString();
            inKey = !path.isEmpty() && !path.startsWith(u'-');
            if (inKey) {
                currentKey = path;
                result.document.key(currentKey);
            } else {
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
        QString text = line.mid(pos + 1).trimmed();
        if (text.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive)) {
            while (text.endsWith(u'\\') && i + 1 < lines.size() && isContinuation(lines[i + 1].trimmed())) {
                text.chop(1);
                text += lines[++i].trimmed();
            }
        }
        const std::optional<RegValue> value = parseValue(text);
        if (!inKey || !value) {
            ++result.skippedLines;
            continue;
        }
        result.document.set(currentKey, name, *value);
    }
    return result;
}

QByteArray formatRegExport(const RegDocument& document)
{
    QString out = kHeader + QStringLiteral("\n\n");
    for (const RegKey& k : document.keys()) {
        out += u'[' + k.path + QStringLiteral("]\n");
        for (const RegNamedValue& v : k.values)
            out += formatValue(v) + u'\n';
        out += u'\n';
    }
    return out.toUtf8();
}

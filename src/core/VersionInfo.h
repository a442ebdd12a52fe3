#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

// The program's version data, laid out like a version resource: the translations (pairs of a
// language id and a code page, 16-bit little-endian each) and one string table per translation,
// named by the 8 hexadecimal digits of language and code page ("040904E4").
struct VersionTable
{
    QByteArray translation;
    QHash<QString, QHash<QString, QString>> stringTables;

    // The table compiled into the program from the build's version and product settings.
    static VersionTable compiledIn();
    // One translation, US English in code page 1252 ("040904E4"), holding the given strings.
    static VersionTable withStrings(const QHash<QString, QString>& strings);
};

// The product name and file version of the running program, read once at start-up.
class VersionInfo
{
public:
    struct VersionNumbers
    {
        std::uint32_t Major = 0;
        std::uint32_t Minor = 0;
        std::uint32_t Release = 0;
        std::uint32_t Build = 0;
        // "Major.Minor", or "???" when the file version does not start with two numbers.
        QString Str;
    };

    explicit VersionInfo(VersionTable table = VersionTable::compiledIn());
    virtual ~VersionInfo() = default;

    // One string of the first translation's string table, or "???" when it is missing or empty.
    QString versionString(const QString& key) const;

    VersionNumbers Version;
    QString ProductName;
    QString CompanyName;

private:
    VersionTable m_table;
};

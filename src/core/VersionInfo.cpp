#include "core/VersionInfo.h"

#include "core/Texts.h"
#include "core/VersionConfig.h"

#include <QStringList>
#include <QtEndian>

#include <optional>

namespace {
// US English and the Western European code page: the one translation the program carries.
constexpr std::uint16_t kLanguage = 0x0409;
constexpr std::uint16_t kCodePage = 0x04E4;

QByteArray translationOf(std::uint16_t language, std::uint16_t codePage)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(language, bytes.data());
    qToLittleEndian(codePage, bytes.data() + 2);
    return bytes;
}

std::optional<std::uint32_t> number(const QString& text)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}
} // namespace

VersionTable VersionTable::compiledIn()
{
    return withStrings({
        {QStringLiteral("FileVersion"), QStringLiteral(KP36_FILE_VERSION)},
        {QStringLiteral("ProductName"), QStringLiteral(KP36_PRODUCT_NAME)},
        {QStringLiteral("ProductVersion"), QStringLiteral(KP36_PRODUCT_VERSION)},
    });
}

VersionTable VersionTable::withStrings(const QHash<QString, QString>& strings)
{
    VersionTable table;
    table.translation = translationOf(kLanguage, kCodePage);
    table.stringTables.insert(QStringLiteral("%1%2")
                                  .arg(kLanguage, 4, 16, QLatin1Char('0'))
                                  .arg(kCodePage, 4, 16, QLatin1Char('0'))
                                  .toUpper(),
                              strings);
    return table;
}

VersionInfo::VersionInfo(VersionTable table) : m_table(std::move(table))
{
    ProductName = versionString(QStringLiteral("ProductName"));
    CompanyName = versionString(QStringLiteral("CompanyName"));

    // Four numbers separated by "."; what is missing or not a number counts as 0, and the text
    // shown is "???" unless the first two are numbers.
    const QStringList parts = versionString(QStringLiteral("FileVersion")).split(QLatin1Char('.'));
    const auto part = [&parts](qsizetype i) -> std::optional<std::uint32_t> {
        if (i >= parts.size())
            return std::nullopt;
        // The fourth number is all that follows the third ".".
        return number(i == 3 ? parts.mid(3).join(QLatin1Char('.')) : parts[i]);
    };
    const auto major = part(0);
    const auto minor = part(1);
    Version.Major = major.value_or(0);
    Version.Minor = minor.value_or(0);
    Version.Release = part(2).value_or(0);
    Version.Build = part(3).value_or(0);
    Version.Str = major && minor ? QStringLiteral("%1.%2").arg(*major).arg(*minor) : Texts::VersionUnknown;
}

QString VersionInfo::versionString(const QString& key) const
{
    // Only the first translation counts. Read as one little-endian number its halves come out as
    // code page then language; the table's name has the language first.
    if (m_table.translation.size() < 4)
        return Texts::VersionUnknown;
    const std::uint32_t pair = qFromLittleEndian<std::uint32_t>(m_table.translation.constData());
    const std::uint32_t swapped = (pair << 16) | (pair >> 16);
    const QString name = QStringLiteral("%1").arg(swapped, 8, 16, QLatin1Char('0')).toUpper();

    const QString value = m_table.stringTables.value(name).value(key);
    return value.isEmpty() ? Texts::VersionUnknown : value;
}

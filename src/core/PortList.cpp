#include "core/PortList.h"

QList<PortEntry> parsePortList(const QString& text)
{
    QList<PortEntry> ports;
    const QStringList entries = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (!entry.startsWith(QLatin1String("COM")) || entry.size() < 4 || entry.size() > 6)
            continue;
        const QStringView digits = QStringView(entry).mid(3);
        bool allDigits = true;
        for (QChar c : digits)
            allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int number = allDigits ? digits.toInt() : 0;
        if (number < 1 || number > 255)
            continue;
        ports.append({entry, static_cast<std::uint8_t>(number)});
    }
    return ports;
}

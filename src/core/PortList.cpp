#include "core/PortList.h"

QList<PortEntry> parsePortList(const QString& text)
{
    QList<PortEntry> ports;
    const QStringList entries = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& item : entries) {
        // "COM129=w1 bus 1": the port's number, then the name it is shown by.
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString entry = equals < 0 ? item : item.left(equals);
        const QString name = equals < 0 ? entry : item.mid(equals + 1).trimmed();
        if (name.isEmpty())
            continue;
        if (!entry.startsWith(QLatin1String("COM")) || entry.size() < 4 || entry.size() > 6)
            continue;
        const QStringView digits = QStringView(entry).mid(3);
        bool allDigits = true;
        for (QChar c : digits)
            allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int number = allDigits ? digits.toInt() : 0;
        if (number < 1 || number > 255)
            continue;
        ports.append({name, static_cast<std::uint8_t>(number)});
    }
    return ports;
}

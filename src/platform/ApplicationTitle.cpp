#include "platform/ApplicationTitle.h"

namespace {
QString& title()
{
    static QString t;
    return t;
}
} // namespace

namespace ApplicationTitle {

QString text()
{
    return title();
}

void set(const QString& t)
{
    title() = t;
}

QString windowTitle(const QString& caption)
{
    const QString& t = title();
    if (t.isEmpty() || caption.endsWith(t))
        return caption;
    return caption + QStringLiteral(" — ") + t;
}

} // namespace ApplicationTitle

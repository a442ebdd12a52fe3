#include "platform/MessageBoxes.h"

#include "core/Texts.h"
#include "platform/ApplicationTitle.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {
QMessageBox::StandardButton toStandard(MsgButton b)
{
    switch (b) {
    case MsgButton::Yes:
        return QMessageBox::Yes;
    case MsgButton::No:
        return QMessageBox::No;
    case MsgButton::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        break;
    }
    return QMessageBox::Information;
}
} // namespace

void printMessage(const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(ApplicationTitle::text()), qUtf8Printable(text));
    std::fflush(stderr);
}

MsgButton cancelAnswer(const QList<MsgButton>& buttons)
{
    return buttons.contains(MsgButton::No) ? MsgButton::No : MsgButton::Ok;
}

MsgButton QtMessageBoxes::show(MsgIcon icon, const QString& text, const QList<MsgButton>& buttons,
                               MsgButton defaultButton)
{
    if (m_unattended) {
        printMessage(text);
        return cancelAnswer(buttons);
    }
    QMessageBox box(toIcon(icon), ApplicationTitle::text(), text, QMessageBox::NoButton, m_parent);
    for (MsgButton b : buttons) {
        QPushButton* button = box.addButton(toStandard(b));
        button->setText(b == MsgButton::Yes  ? Texts::ButtonYes
                        : b == MsgButton::No ? Texts::ButtonNo
                                             : Texts::ButtonOk);
    }
    box.setDefaultButton(toStandard(defaultButton));
    m_open.append(&box);
    const int result = box.exec();
    m_open.removeOne(&box);
    if (result == QMessageBox::Yes)
        return MsgButton::Yes;
    if (result == QMessageBox::No)
        return MsgButton::No;
    if (result == QMessageBox::Ok)
        return MsgButton::Ok;
    return cancelAnswer(buttons); // closed without a button
}

void QtMessageBoxes::dismissOpen()
{
    // done() with a code no button has, so each box answers as if cancelled.
    for (QMessageBox* box : std::as_const(m_open))
        box->done(QMessageBox::NoButton);
}

void QtMessageBoxes::setUnattended()
{
    m_unattended = true;
    dismissOpen();
}

/*
 * Opens a real question box, reads its caption from inside the box's own event loop, and closes it
 * from there.
 */
#include "platform/MessageBoxes.h"
#include "platform/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

TEST(MessageBoxes, AreCaptionedWithTheApplicationTitleAndGiveWayToAClose)
{
    const QString before = ApplicationTitle::text();
    ApplicationTitle::set(QStringLiteral("KP36   (23.3 °C)"));
    QtMessageBoxes boxes;
    QString caption;
    // Queued beforehand because show() blocks until the box is answered; the timer fires while it
    // is open.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget())
            caption = box->windowTitle();
        boxes.dismissOpen();
    });
    EXPECT_EQ(
        boxes.show(MsgIcon::Question, QStringLiteral("?"), {MsgButton::Yes, MsgButton::No}, MsgButton::Yes),
        MsgButton::No);
    EXPECT_EQ(caption, QStringLiteral("KP36   (23.3 °C)"));
    ApplicationTitle::set(before);
}

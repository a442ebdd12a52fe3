#include "AboutDialog.h"

#include "ui_AboutDialog.h"

#include "AboutConfig.h"
#include "DisplayFont.h"
#include "Texts.h"
#include "UiFont.h"
#include "VersionInfo.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QUrl>

namespace {
// Font sizes in pixels.
constexpr int kDialogFontPx = 11;
constexpr int kNameFontPx = 37;
constexpr int kTitleFontPx = 21;
constexpr int kVersionFontPx = 19;
constexpr int kLinkFontPx = 13;

const QColor kNameColor(0x00, 0x00, 0x80);  // navy
const QColor kTitleColor(0x80, 0x00, 0x80); // purple
const QColor kLinkColor(0x00, 0x00, 0xFF);  // blue

const QString kMailScheme = QStringLiteral("mailto:");

// The picture beside the contacts: the white, blue and red bands of the Russian flag in a thin frame.
QPixmap flagPicture(QSize size)
{
    const QColor bands[] = {Qt::white, QColor(0x00, 0x39, 0xA6), QColor(0xD5, 0x2B, 0x1E)};
    QPixmap picture(size);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    const QRect inside = picture.rect().adjusted(1, 1, -1, -1);
    const int bandHeight = inside.height() / 3;
    for (int i = 0; i < 3; ++i) {
        const int top = inside.top() + i * bandHeight;
        const int bottom = i == 2 ? inside.bottom() + 1 : top + bandHeight;
        painter.fillRect(QRect(inside.left(), top, inside.width(), bottom - top), bands[i]);
    }
    return picture;
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

MakerContacts MakerContacts::compiledIn()
{
    return {QStringLiteral(KP36_MAKER_MAIL), QStringLiteral(KP36_MAKER_WEB),
            QStringLiteral(KP36_MAKER_NOTICE)};
}

AboutDialog::AboutDialog(const VersionInfo& version, const MakerContacts& maker, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AboutDialog>())
{
    m_ui->setupUi(this);
    setWindowTitle(Texts::AboutCaption);
    setFixedSize(size());
    setFont(uiFont(kDialogFontPx));

    m_ui->productNameLabel->setFont(displayFont(kNameFontPx));
    setTextColor(m_ui->productNameLabel, kNameColor);
    m_ui->descriptionLabel->setFont(displayFont(kTitleFontPx));
    setTextColor(m_ui->descriptionLabel, kTitleColor);
    m_ui->versionLabel->setFont(displayFont(kVersionFontPx));
    m_ui->versionLabel->setText(Texts::VersionPrefix + version.Version.Str);

    QFont linkFont = uiFont(kLinkFontPx);
    linkFont.setUnderline(true);
    for (QLabel* link : {m_ui->mailLabel, m_ui->webLabel}) {
        link->setFont(linkFont);
        setTextColor(link, kLinkColor);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    m_ui->mailLabel->setText(maker.mail);
    m_ui->webLabel->setText(maker.web);
    m_ui->noticeLabel->setText(maker.notice);
    m_ui->flagLabel->setPixmap(flagPicture(m_ui->flagLabel->size()));
    m_ui->madeInLabel->setFont(uiFont(kDialogFontPx, true));

    // One button both confirms and cancels: Enter and Escape close the window alike.
    m_ui->okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

AboutDialog::~AboutDialog() = default;

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A click is a left button let go over the label it was pressed on.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* label = qobject_cast<QLabel*>(watched);
        if (label && mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (label == m_ui->mailLabel)
                openMail();
            else if (label == m_ui->webLabel)
                openSite();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::openMail()
{
    // Whether a mail program opened is not looked at.
    QDesktopServices::openUrl(QUrl(kMailScheme + m_ui->mailLabel->text()));
}

void AboutDialog::openSite()
{
    QDesktopServices::openUrl(QUrl(m_ui->webLabel->text()));
}

#include "dialogs/AboutDialog.h"

#include "ui_AboutDialog.h"

#include "core/Texts.h"
#include "core/UiFont.h"
#include "core/VersionInfo.h"
#include "dialogs/AboutConfig.h"
#include "platform/DisplayFont.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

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

// Makes the label a link to `target` that reads `shown`: blue and underlined in the label's own
// face, with the pointing hand over the whole label. Opening it hands the address to the desktop
// (QDesktopServices), which starts the mail program or the browser; whether one started is not
// looked at.
void showLink(QLabel* label, const QString& target, const QString& shown)
{
    QFont font = uiFont(kLinkFontPx);
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    label->setTextFormat(Qt::RichText);
    // The colour goes into the link itself: rich text paints links in the palette's link colour, not
    // in the label's text colour.
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>")
                       .arg(target.toHtmlEscaped(), kLinkColor.name(), shown.toHtmlEscaped()));
    label->setOpenExternalLinks(true);
}
} // namespace

MakerContacts MakerContacts::compiledIn()
{
    return {QStringLiteral(KP36_MAKER_MAIL), QStringLiteral(KP36_MAKER_WEB),
            QCoreApplication::translate(Text::kContext, KP36_MAKER_NOTICE)};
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

    showLink(m_ui->mailLabel, kMailScheme + maker.mail, maker.mail);
    showLink(m_ui->webLabel, maker.web, maker.web);
    m_ui->noticeLabel->setText(maker.notice);
    m_ui->flagLabel->setPixmap(flagPicture(m_ui->flagLabel->size()));
    m_ui->madeInLabel->setFont(uiFont(kDialogFontPx, true));

    // One button both confirms and cancels: Enter and Escape close the window alike.
    m_ui->okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

AboutDialog::~AboutDialog() = default;

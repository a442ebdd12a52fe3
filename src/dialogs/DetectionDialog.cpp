#include "dialogs/DetectionDialog.h"

#include "ui_DetectionDialog.h"

#include "core/Clock.h"
#include "core/Colors.h"
#include "core/SensorName.h"
#include "core/Texts.h"
#include "core/Types.h"
#include "core/UiFont.h"
#include "dialogs/Lamp.h"

#include <QCloseEvent>

#include <algorithm>

namespace {
// Font sizes in pixels: the dialog's own text and its three labels.
constexpr int kDialogFontPx = 11;
constexpr int kLabelFontPx = 13;
// Below the list of devices, as below the serial number's line of one.
constexpr int kListMarginPx = 8;

constexpr std::array<TColor, DetectionDialog::kAttempts> kLampColors = {Colors::kGreen, Colors::kYellow,
                                                                        Colors::kRed};

} // namespace

DetectionDialog::DetectionDialog(std::uint8_t port, Adapter& adapter, MessageBoxes& messages, Clock& clock,
                                 QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::DetectionDialog>()),
      m_search(port, adapter, messages, clock), m_step(clock, *this)
{
    connect(&m_search, &SensorSearch::portTried, this, &DetectionDialog::portTried);
    connect(&m_search, &SensorSearch::attemptBegun, this, &DetectionDialog::lightLamp);
    connect(&m_search, &SensorSearch::finished, this, &DetectionDialog::hideLamps);
    m_ui->setupUi(this);
    m_lamps = {m_ui->firstAttemptLamp, m_ui->secondAttemptLamp, m_ui->thirdAttemptLamp};
    // A title bar without a window menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(Texts::InitSensorCaption);
    setFixedSize(333, 96);
    setFont(uiFont(kDialogFontPx));
    m_ui->searchLabel->setFont(uiFont(kLabelFontPx, true));
    m_ui->sensorLabel->setFont(uiFont(kLabelFontPx));
    m_ui->serialNumberLabel->setFont(uiFont(kLabelFontPx));

    m_ui->searchLabel->setText(Texts::FindSensor.arg(int{port}));
    setLabel(m_ui->sensorLabel, QString());
    setLabel(m_ui->serialNumberLabel, QString());
}

DetectionDialog::~DetectionDialog() = default;

const Lamp* DetectionDialog::lamp(int attempt) const
{
    if (attempt < 1 || attempt > kAttempts)
        return nullptr;
    return m_lamps[attempt - 1];
}

void DetectionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The search runs once per dialog, a moment after it has shown itself.
    if (!m_activated && !m_finished) {
        m_activated = true;
        m_step.after(kFirstTickMs, [this] { m_search.start(); });
    }
}

void DetectionDialog::closeEvent(QCloseEvent* event)
{
    if (m_finished)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void DetectionDialog::reject()
{
    if (m_finished)
        QDialog::reject();
}

void DetectionDialog::giveWay()
{
    if (m_finished)
        return;
    m_finished = true;
    m_step.cancel();
    m_search.giveWay();
    QDialog::reject();
}

void DetectionDialog::lightLamp(int attempt)
{
    // The lamps of earlier attempts keep their colours.
    m_lamps[attempt - 1]->setColor(kLampColors[attempt - 1]);
    repaint();
}

void DetectionDialog::hideLamps()
{
    if (m_finished)
        return; // the search gave way with the dialog
    setLampsVisible(false);
    m_step.after(kLampsHiddenMs, [this] { showResult(); });
}

void DetectionDialog::showResult()
{
    const DetectionResult& result = m_search.result();
    if (result.devices.size() > 1) {
        showDevices(result.devices);
    } else if (result.found) {
        setLabel(m_ui->sensorLabel, result.sensorType == kSensorUnknown
                                        ? Texts::UnknownDeviceFound
                                        : Texts::SensorFoundPrefix + sensorName(result.sensorType));
        setLabel(m_ui->serialNumberLabel, Texts::SerialNumberPrefix + result.serialNumber);
    } else {
        m_ui->sensorLabel->setFont(uiFont(kLabelFontPx, true));
        QPalette pal = m_ui->sensorLabel->palette();
        pal.setColor(QPalette::WindowText, toQColor(Colors::kBlue));
        m_ui->sensorLabel->setPalette(pal);
        setLabel(m_ui->sensorLabel, Texts::SensorNotFound);
    }
    m_ui->sensorLabel->repaint();
    m_step.after(kResultShownMs, [this] { closeWithResult(); });
}

void DetectionDialog::showDevices(const std::vector<DetectedDevice>& devices)
{
    // The count in the sensor's place, then a line per device below it, the dialog as tall as they need.
    setLabel(m_ui->sensorLabel, Texts::DevicesFound.arg(devices.size()));
    QStringList lines;
    for (const DetectedDevice& d : devices)
        lines << Texts::DeviceLine.arg(d.rom, deviceName(d.rom));
    m_ui->serialNumberLabel->setFont(uiFont(kLabelFontPx));
    setLabel(m_ui->serialNumberLabel, lines.join(u'\n'));
    const QRect list = m_ui->serialNumberLabel->geometry();
    setFixedSize(width(), std::max(height(), list.bottom() + 1 + kListMarginPx));
}

void DetectionDialog::closeWithResult()
{
    m_finished = true;
    accept();
}

void DetectionDialog::setLampsVisible(bool visible)
{
    for (Lamp* lamp : m_lamps)
        lamp->setVisible(visible);
}

void DetectionDialog::setLabel(QLabel* label, const QString& text)
{
    // The labels size themselves to their text.
    label->setText(text);
    label->adjustSize();
}

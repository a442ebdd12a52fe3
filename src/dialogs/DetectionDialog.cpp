#include "dialogs/DetectionDialog.h"

#include "ui_DetectionDialog.h"

#include "core/Clock.h"
#include "core/Colors.h"
#include "core/Decoding.h"
#include "core/SensorName.h"
#include "core/Texts.h"
#include "core/Types.h"
#include "core/UiFont.h"
#include "dialogs/Lamp.h"
#include "dialogs/OpenPort.h"
#include "sensor/Adapter.h"

#include <QCloseEvent>

#include <utility>

namespace {
// Font sizes in pixels: the dialog's own text and its three labels.
constexpr int kDialogFontPx = 11;
constexpr int kLabelFontPx = 13;

constexpr std::array<TColor, DetectionDialog::kAttempts> kLampColors = {Colors::kGreen, Colors::kYellow,
                                                                        Colors::kRed};

} // namespace

DetectionDialog::DetectionDialog(std::uint8_t port, Adapter& adapter, MessageBoxes& messages, Clock& clock,
                                 QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::DetectionDialog>()), m_port(port), m_adapter(adapter),
      m_messages(messages), m_clock(clock)
{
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

    m_ui->searchLabel->setText(Texts::FindSensor.arg(int{m_port}));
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
        after(kFirstTickMs, &DetectionDialog::openThePort);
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
    delete std::exchange(m_pendingStep, nullptr);
    m_result.found = false;
    m_result.sensorType = kSensorUnknown;
    m_result.serialNumber.clear();
    m_finished = true;
    QDialog::reject();
}

void DetectionDialog::after(int ms, Step step)
{
    // Each wait has a context of its own, so cancelling it cannot touch a step that is already running.
    auto* context = new QObject(this);
    m_pendingStep = context;
    m_clock.singleShot(ms, context, [this, context, step] {
        m_pendingStep = nullptr;
        context->deleteLater();
        (this->*step)();
    });
}

void DetectionDialog::openThePort()
{
    m_result.portOpen = openPort(m_port, m_adapter, m_messages);
    emit portTried(m_result.portOpen);
    if (m_finished)
        return; // gave way while the port's error was shown
    if (m_result.portOpen)
        lightNextLamp();
    else
        hideLamps();
}

void DetectionDialog::lightNextLamp()
{
    // The lamps of earlier attempts keep their colours.
    m_lamps[m_attempt]->setColor(kLampColors[m_attempt]);
    ++m_attempt;
    repaint();
    after(kBeforeReadMs, &DetectionDialog::readSerialNumber);
}

void DetectionDialog::readSerialNumber()
{
    const QString serial = m_adapter.kpReadSN();
    if (m_finished)
        return; // gave way while the device was asked
    if (serial.isEmpty()) {
        after(kAfterMissMs,
              m_attempt < kAttempts ? &DetectionDialog::lightNextLamp : &DetectionDialog::hideLamps);
        return;
    }
    m_result.found = true;
    m_result.sensorType = identifySensor(serial);
    m_result.serialNumber = serial;
    hideLamps();
}

void DetectionDialog::hideLamps()
{
    setLampsVisible(false);
    after(kLampsHiddenMs, &DetectionDialog::showResult);
}

void DetectionDialog::showResult()
{
    if (m_result.found) {
        setLabel(m_ui->sensorLabel, m_result.sensorType == kSensorUnknown
                                        ? Texts::UnknownDeviceFound
                                        : Texts::SensorFoundPrefix + sensorName(m_result.sensorType));
        setLabel(m_ui->serialNumberLabel, Texts::SerialNumberPrefix + m_result.serialNumber);
    } else {
        m_ui->sensorLabel->setFont(uiFont(kLabelFontPx, true));
        QPalette pal = m_ui->sensorLabel->palette();
        pal.setColor(QPalette::WindowText, toQColor(Colors::kBlue));
        m_ui->sensorLabel->setPalette(pal);
        setLabel(m_ui->sensorLabel, Texts::SensorNotFound);
    }
    m_ui->sensorLabel->repaint();
    after(kResultShownMs, &DetectionDialog::closeWithResult);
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

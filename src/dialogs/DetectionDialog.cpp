#include "DetectionDialog.h"

#include "ui_DetectionDialog.h"

#include "Adapter.h"
#include "Clock.h"
#include "Colors.h"
#include "Decoding.h"
#include "Lamp.h"
#include "OpenPort.h"
#include "PortView.h"
#include "ProgramState.h"
#include "SensorName.h"
#include "Texts.h"
#include "Types.h"
#include "UiFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include <array>

namespace {
// Font sizes in pixels: the dialog's own text and its three labels.
constexpr int kDialogFontPx = 11;
constexpr int kLabelFontPx = 13;

constexpr std::array<TColor, DetectionDialog::kAttempts> kLampColors = {Colors::clGreen, Colors::clYellow,
                                                                        Colors::clRed};

} // namespace

DetectionDialog::DetectionDialog(ProgramState& state, Adapter& adapter, PortView& view,
                                 MessageBoxes& messages, Clock& clock, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::DetectionDialog>()), m_state(state), m_adapter(adapter),
      m_view(view), m_messages(messages), m_clock(clock)
{
    m_ui->setupUi(this);
    // A title bar without a window menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(Texts::InitSensorCaption);
    setFixedSize(333, 96);
    setFont(uiFont(kDialogFontPx));
    m_ui->lbFindSensor->setFont(uiFont(kLabelFontPx, true));
    m_ui->Sensor->setFont(uiFont(kLabelFontPx));
    m_ui->SN->setFont(uiFont(kLabelFontPx));

    // initialize
    m_ui->lbFindSensor->setText(Texts::FindSensor.arg(int{m_state.Port}));
    setLabel(m_ui->Sensor, QString());
    setLabel(m_ui->SN, QString());
    m_state.SerialNumber.clear();
}

DetectionDialog::~DetectionDialog() = default;

const Lamp* DetectionDialog::lamp(int attempt) const
{
    switch (attempt) {
    case 1:
        return m_ui->Green;
    case 2:
        return m_ui->Yellow;
    case 3:
        return m_ui->Red;
    default:
        return nullptr;
    }
}

void DetectionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // detectAndAutoStart: the search runs once per showing.
    if (!m_activated) {
        m_activated = true;
        // The first tick comes a moment later, while the dialog shows itself.
        m_clock.singleShot(kFirstTickMs, this, [this] { onTimerTick(); });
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

void DetectionDialog::keyPressEvent(QKeyEvent* event)
{
    // FormKeyDown: neither Escape nor Alt+F4 closes the dialog.
    if (event->key() == Qt::Key_Escape ||
        (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DetectionDialog::giveWay()
{
    m_givingWay = true;
    if (!m_searching && !m_finished)
        finish(false);
}

void DetectionDialog::onTimerTick()
{
    if (m_finished)
        return; // gave way before the search began
    m_searching = true;
    bool found = false;
    if (openPort(m_state.Port, m_adapter, m_view, m_messages)) {
        Lamp* lamps[kAttempts] = {m_ui->Green, m_ui->Yellow, m_ui->Red};
        for (int i = 0; i < kAttempts && !m_givingWay; ++i) {
            QCoreApplication::processEvents();
            if (m_givingWay)
                break;
            lamps[i]->setColor(kLampColors[i]);
            repaint();
            m_clock.sleepMs(kBeforeReadMs);
            const QString s = m_adapter.kpReadSN();
            if (!s.isEmpty()) {
                found = true;
                m_state.SensorType = identifySensor(s);
                showFound(m_state.SensorType, s);
                break;
            }
            m_clock.sleepMs(kAfterMissMs);
        }
    }
    if (m_givingWay) {
        finish(false);
        return;
    }
    if (!found)
        showNotFound();

    m_ui->Sensor->repaint();
    m_clock.sleepMs(kResultShownMs);
    finish(found);
}

void DetectionDialog::finish(bool found)
{
    m_state.SensorFound = found ? 1 : 0;
    m_searching = false;
    m_finished = true;
    if (m_givingWay)
        QDialog::reject();
    else
        accept();
}

void DetectionDialog::showFound(std::uint8_t type, const QString& serial)
{
    setLampsVisible(false);
    m_clock.sleepMs(kLampsHiddenMs);
    setLabel(m_ui->Sensor, type == kSensorUnknown ? Texts::UnknownDeviceFound
                                                  : Texts::SensorFoundPrefix + sensorName(type));
    setLabel(m_ui->SN, Texts::SerialNumberPrefix + serial);
    m_view.setSensorPanel(sensorName(type));
    m_state.SerialNumber = serial;
}

void DetectionDialog::showNotFound()
{
    setLampsVisible(false);
    m_clock.sleepMs(kLampsHiddenMs);
    m_ui->Sensor->setFont(uiFont(kLabelFontPx, true));
    QPalette pal = m_ui->Sensor->palette();
    pal.setColor(QPalette::WindowText, toQColor(Colors::clBlue));
    m_ui->Sensor->setPalette(pal);
    setLabel(m_ui->Sensor, Texts::SensorNotFound);
    m_state.SensorType = kSensorUnknown;
}

void DetectionDialog::setLampsVisible(bool visible)
{
    m_ui->Green->setVisible(visible);
    m_ui->Yellow->setVisible(visible);
    m_ui->Red->setVisible(visible);
}

void DetectionDialog::setLabel(QLabel* label, const QString& text)
{
    // The labels size themselves to their text.
    label->setText(text);
    label->adjustSize();
}

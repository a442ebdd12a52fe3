#include "app/MeasuringSession.h"

#include "core/ProgramState.h"
#include "core/SensorName.h"
#include "core/Texts.h"
#include "dialogs/DetectionDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalDialogs.h"
#include "sensor/Adapter.h"

#include <QApplication>
#include <QWidget>

MeasuringSession::MeasuringSession(ProgramState& state, Adapter& adapter, Clock& clock,
                                   MessageBoxes& messages, DataFile* dataFile, QWidget& window,
                                   SessionView& view)
    : m_program(state), m_adapter(adapter), m_clock(clock), m_messages(messages), m_window(window),
      m_view(view), m_run(state, adapter, clock, dataFile)
{
}

MeasuringSession::~MeasuringSession()
{
    if (m_run.isRunning())
        endThread();
}

void MeasuringSession::startOrStop()
{
    if (m_state == State::Stopping || m_state == State::Closed)
        return; // a stop or the closing is still ending the thread, or the program has closed
    if (m_program.Measuring == 0 && !m_run.isRunning())
        start();
    else
        stop();
}

void MeasuringSession::start()
{
    WaitScope wait(*this);
    if (!m_program.shown().found())
        showDetection();
    if (m_closePending)
        return; // closing instead
    if (!m_program.shown().found() &&
        m_messages.show(MsgIcon::Question, Texts::AskDemo, {MsgButton::Yes, MsgButton::No}, MsgButton::Yes) !=
            MsgButton::Yes)
        return;
    if (m_closePending)
        return; // the question was dismissed by a close request
    m_run.start(m_view, &m_window);
    m_state = State::Measuring;
    m_view.showRunStarted();
}

void MeasuringSession::stop()
{
    m_view.showRunStopping();
    endRun();
    m_view.showRunEnded();
}

void MeasuringSession::measuringFailed()
{
    if (m_state == State::Measuring)
        stop();
}

void MeasuringSession::endRun()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_run.isRunning())
        endThread();
    QApplication::restoreOverrideCursor();
}

void MeasuringSession::endThread()
{
    WaitScope wait(*this);
    // The closing ends the thread in the Closed state and stays there.
    const bool stopping = m_state == State::Measuring;
    if (stopping)
        m_state = State::Stopping;
    m_run.stop();
    if (stopping)
        m_state = State::Idle;
}

bool MeasuringSession::detect()
{
    if (m_state == State::Closed)
        return false; // e.g. a queued first activation that came round after the closing
    showDetection();
    return !m_closePending;
}

void MeasuringSession::showDetection()
{
    if (m_closePending)
        return;
    // Modal, created for this one showing. The port it opens shows in the window at once; what it found
    // is taken when it has closed.
    const std::uint8_t port = m_program.Port;
    DetectionDialog dialog(port, m_adapter, m_messages, m_clock, &m_window);
    QObject::connect(&dialog, &DetectionDialog::portTried, &dialog,
                     [this, port](bool open) { showPort(port, open); });
    WaitScope wait(*this);
    m_view.setDialogCommandsEnabled(false);
    m_detection = &dialog;
    const bool fromIdle = m_state == State::Idle;
    if (fromIdle)
        m_state = State::Detecting;
    dialog.exec();
    showDetected(dialog.detectionResult());
    if (fromIdle && m_state == State::Detecting)
        m_state = State::Idle;
    m_detection = nullptr;
    m_view.setDialogCommandsEnabled(true);
}

void MeasuringSession::showPort(std::uint8_t port, bool open)
{
    m_view.checkPort(open ? port : 0);
    // A port that would not open names no port; with none chosen (0) nothing was tried and the panel stays.
    if (open)
        m_view.setPortPanel(Texts::PortPanel.arg(int{port}), adapterKindText(m_adapter.kpAdapterKind()));
    else if (port != 0)
        m_view.setPortPanel(QString(), QString());
}

void MeasuringSession::showDetected(const DetectionResult& result)
{
    takeDetection(m_program, result);
    // The shown sensor (with one device, the model told from its serial number).
    if (result.found && m_program.shown().found())
        m_view.setSensorPanel(m_program.shown().name());
    if (result.devices.size() > 1)
        m_view.sensorsChanged();
}

bool MeasuringSession::showSensor(const QString& rom)
{
    const std::optional<std::size_t> at = m_program.sensorIndex(rom);
    if (!at)
        return false;
    m_program.ShownSensor = *at;
    return true;
}

bool MeasuringSession::removeSensor(const QString& rom)
{
    // While the thread measures, its next refresh carries the removal out and tells the view.
    const bool inNextRefresh = !m_run.threadEnded();
    if (!m_run.removeSensor(rom))
        return false;
    if (!inNextRefresh)
        m_view.sensorsChanged();
    return true;
}

void MeasuringSession::showModal(QDialog& dialog)
{
    if (m_closePending)
        return;
    WaitScope wait(*this);
    m_view.setDialogCommandsEnabled(false);
    dialog.exec();
    m_view.setDialogCommandsEnabled(true);
}

void MeasuringSession::requestClose(bool unattended)
{
    m_closePending = true;
    if (unattended)
        m_messages.setUnattended(); // also dismisses the open boxes
    else
        m_messages.dismissOpen();
    if (m_detection)
        m_detection->giveWay();
    // The modal dialog and whatever it opened in turn (a chooser, a box); the detection ends itself.
    rejectOpenDialogs(m_detection);
    m_window.close(); // put off by close() while a wait is in progress
}

bool MeasuringSession::close()
{
    if (m_waits > 0) {
        // Closing in the middle of a stop, a detection, a dialog or a question: finish it first.
        m_closePending = true;
        return false;
    }
    if (m_state != State::Closed) {
        m_state = State::Closed;
        endRun();
        m_run.close();
        m_view.writeSettings();
    }
    return true;
}

void MeasuringSession::afterWait()
{
    // A close that arrived during the wait goes ahead now, from the event loop.
    if (m_closePending && m_state != State::Closed)
        QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
}

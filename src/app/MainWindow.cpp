#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/Icons.h"
#include "app/PortMenu.h"
#include "app/ProbeActions.h"
#include "app/RangeEditors.h"
#include "app/SensorMenu.h"
#include "app/SensorsPanel.h"
#include "app/TrayIcon.h"
#include "core/Clock.h"
#include "core/Colors.h"
#include "core/Equalise.h"
#include "core/FormatTemp.h"
#include "core/History.h"
#include "core/ProgramState.h"
#include "core/ReadingReactions.h"
#include "core/Texts.h"
#include "core/UiFont.h"
#include "core/VersionInfo.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "datafile/SensorFileMove.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/MqttDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/ReplaceSensorDialog.h"
#include "dialogs/SensorSettingsDialog.h"
#include "display/Thermometer.h"
#include "events/AlarmCommand.h"
#include "historyui/HistoryWindow.h"
#include "metrics/MetricsExport.h"
#include "mqtt/MqttPublisher.h"
#include "platform/ApplicationTitle.h"
#include "platform/Folders.h"
#include "platform/MessageBoxes.h"
#include "run/Publishing.h"
#include "secrets/PasswordStore.h"
#include "sensor/Adapter.h"
#include "sensor/ReadingSink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
constexpr int kClientWidth = 634;
constexpr int kClientHeight = 452;
// The window's own font is 11 pixels high.
constexpr int kWindowFontPixels = 11;
// The sensors panel beside the client area: the window stays within a 1024-pixel-wide screen.
constexpr int kSensorsPanelWidth = 360;

void setLabelColor(QWidget* label, TColor color)
{
    // Works on a copy of the label's palette, so its other colours stay as they are.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, toQColor(color));
    label->setPalette(p);
}
} // namespace

MainWindow::MainWindow(ProgramState& state, Adapter& adapter, Clock& clock, MessageBoxes& messages,
                       AlarmSound& sound, const SettingsLocation& settings, DataFile* dataFile,
                       QWidget* parent)
    : QMainWindow(parent), m_state(state), m_adapter(adapter), m_clock(clock), m_messages(messages),
      m_ui(std::make_unique<Ui::MainWindow>()), m_settings(settings), m_dataFile(dataFile),
      m_probeActions(std::make_unique<ProbeActions>(
          state, [this](MeasuringThread::BusJob job) { return m_session->postJob(std::move(job)); })),
      m_session(std::make_unique<MeasuringSession>(state, adapter, clock, messages, dataFile, *this, *this))
{
    // The face first, so the widgets the form makes lay their text out in it from the start and the
    // desktop's default face is never loaded for them.
    setFont(uiFont(kWindowFontPixels));
    m_ui->setupUi(this);
    // The display: the indicator draws into the client area, the refresh and the alarm work through
    // this window's views.
    m_display = std::make_unique<DisplayPanel>(
        m_state,
        DisplayPanel::Widgets{m_ui->centralWidget, m_ui->thermometerColumn, m_ui->maxReadout,
                              m_ui->minReadout, m_ui->avgReadout},
        sound, *this, [this] { showProductTitle(); });
    m_editors = std::make_unique<RangeEditors>(
        m_state,
        RangeEditors::Controls{m_ui->chartLowEdit, m_ui->chartHighEdit, m_ui->chartLowStepper,
                               m_ui->chartHighStepper, m_ui->permittedLowEdit, m_ui->permittedHighEdit,
                               m_ui->permittedLowStepper, m_ui->permittedHighStepper},
        [this] { refreshDisplay(); });
    m_portMenu = std::make_unique<PortMenu>(
        *m_ui->portMenu, [this] { return m_adapter.kpCOMPortList(); },
        [this](std::uint8_t port) { selectPort(port); });
    m_sensorMenu = std::make_unique<SensorMenu>(
        *m_ui->sensorsMenu,
        [this] {
            std::vector<SensorMenuEntry> entries;
            for (const Sensor& sensor : m_state.Sensors)
                if (sensor.found()) {
                    const bool failed = sensor.copyHistory().SensorError != 0;
                    // Only a sensor that no longer answers may go, and never the primary.
                    entries.push_back({sensor.romCode(), sensor.name(), failed, &sensor == &m_state.shown(),
                                       failed && &sensor != &m_state.primary()});
                }
            return entries;
        },
        [this](const QString& rom) { showSensor(rom); }, [this](const QString& rom) { removeSensor(rom); });
    m_sensorMenu->showCount(m_state.foundSensorCount());

    setReplaceSensor([this](const QString& rom) { chooseReplacement(rom); });
    // The model panel opens the same menu once there is a choice to make.
    m_ui->sensorStatusLabel->installEventFilter(this);
    initialize();
}

// Defaulted here, where the parts held by std::unique_ptr are complete types, as deleting them
// requires.
MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    m_ui->startStopAction->setIcon(Icons::picture(Icons::StartStop));
    m_ui->resetAction->setIcon(Icons::picture(Icons::Reset));
    m_ui->exitAction->setIcon(Icons::picture(Icons::Exit));
    m_ui->sensorSettingsAction->setIcon(Icons::picture(Icons::Sensor));
    m_ui->portMenu->setIcon(Icons::picture(Icons::Port));
    m_ui->optionsAction->setIcon(Icons::picture(Icons::Params));
    m_ui->mqttAction->setEnabled(false); // until there is a broker to publish to (setOutlets)

    connect(m_ui->startStopAction, &QAction::triggered, this, &MainWindow::onStartStopClicked);
    connect(m_ui->startStopButton, &QPushButton::clicked, this, &MainWindow::onStartStopClicked);
    connect(m_ui->resetAction, &QAction::triggered, this, &MainWindow::onResetClicked);
    connect(m_ui->exitAction, &QAction::triggered, this, &MainWindow::onExitClicked);
    connect(m_ui->exitButton, &QPushButton::clicked, this, &MainWindow::onExitClicked);
    connect(m_ui->autoRunAction, &QAction::triggered, this, &MainWindow::onAutoRunClicked);
    connect(m_ui->alarmSignalAction, &QAction::triggered, this, &MainWindow::onSignalUseClicked);
    connect(m_ui->webPageAction, &QAction::triggered, this, &MainWindow::onWebPageClicked);
    connect(m_ui->watchPermittedCheckBox, &QCheckBox::clicked, this, &MainWindow::onControlTClicked);
    connect(m_ui->autoScaleCheckBox, &QCheckBox::clicked, this, &MainWindow::onAutoScaleClicked);
    // Checkable items follow their setting, not Qt's own toggling.
    m_ui->autoRunAction->setCheckable(true);
    m_ui->alarmSignalAction->setCheckable(true);

    connect(m_ui->sensorSettingsAction, &QAction::triggered, this,
            [this] { openSensorSettings(m_state.shown().romCode()); });
    connect(m_ui->optionsAction, &QAction::triggered, this, &MainWindow::onOptionsClicked);
    connect(m_ui->mqttAction, &QAction::triggered, this, &MainWindow::onMqttClicked);
    connect(m_ui->aboutAction, &QAction::triggered, this, &MainWindow::onAboutClicked);
    connect(m_ui->historyAction, &QAction::triggered, this, &MainWindow::onHistoryClicked);

    m_tray = std::make_unique<TrayIcon>(*this, m_state);
    m_tray->addCommand(*m_ui->historyAction);
    m_tray->addCommand(*m_ui->optionsAction);
    m_tray->addCommand(*m_ui->mqttAction);
    m_tray->addCommand(*m_ui->aboutAction);
    m_tray->menu().addSeparator();
    m_tray->addCommand(*m_ui->exitAction);
}

void MainWindow::initialize()
{
    setWindowIcon(Icons::windowIcon());
    // A check box keeps its place but grows to show its whole caption.
    for (QCheckBox* box : {m_ui->autoScaleCheckBox, m_ui->watchPermittedCheckBox})
        box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(Colors::kButtonFace));
    setPalette(palette);
    m_ui->centralWidget->setFixedSize(kClientWidth, kClientHeight);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildMenus();

    // Version data, the application title and the version in the status bar.
    m_versionInfo = std::make_unique<VersionInfo>();
    setApplicationTitle(m_versionInfo->ProductName);
    m_ui->versionStatusLabel->setText(Texts::VersionPrefix + m_versionInfo->Version.Str);

    // Data folder.
    m_state.DataDir = Folders::userDataFolder() + Folders::programName() + QLatin1Char('/');

    // Settings, with their checks.
    loadSettings(m_state, m_settings);

    showUnits();

    showRangeLabelColors();

    m_display->alarm().showSignalUse();
    m_ui->autoRunAction->setChecked(m_state.AutoRun);

    // The check boxes show their settings; a click writes it back.
    m_ui->watchPermittedCheckBox->setChecked(m_state.shown().ControlT != 0);
    m_ui->autoScaleCheckBox->setChecked(m_state.AutoScale != 0);
    onControlTClicked();
    onAutoScaleClicked();

    m_portMenu->rebuild();
    setStartStopCaption(Texts::Start);
    refreshDisplay();

    // The data file; one that cannot be opened ends the program here, before anything is shown.
    if (m_dataFile && m_state.Save == Logging::On)
        m_dataFile->openDataFile(true);

    m_tray->show();

    showSensorsPanel();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

SensorsPanel& MainWindow::sensorsPanel()
{
    // Made when a second sensor first shows up: a one-sensor window never sets the panel's table up.
    if (!m_sensorsPanel) {
        m_sensorsPanel =
            new SensorsPanel(m_state, SensorsPanel::Commands{
                                          [this](const QString& rom) { showSensor(rom); },
                                          [this](const QString& rom) { openSensorSettings(rom); },
                                          {},
                                          [this](const QString& rom) { removeSensor(rom); },
                                          [this] { equaliseChecked(); },
                                          [this] { refreshDisplay(); },
                                      });
        m_sensorsPanel->setReplace(m_replaceSensor);
        m_sensorsDock = new QDockWidget(this);
        m_sensorsDock->setObjectName(QStringLiteral("sensorsDock"));
        m_sensorsDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        m_sensorsDock->setTitleBarWidget(new QWidget(m_sensorsDock)); // no title bar
        m_sensorsDock->setWidget(m_sensorsPanel);
        m_sensorsDock->setFixedWidth(kSensorsPanelWidth);
        addDockWidget(Qt::RightDockWidgetArea, m_sensorsDock);
        m_sensorsDock->hide();
    }
    return *m_sensorsPanel;
}

QDockWidget& MainWindow::sensorsDock()
{
    sensorsPanel();
    return *m_sensorsDock;
}

void MainWindow::showSensorsPanel()
{
    const bool many = m_state.foundSensorCount() > 1;
    if (many || m_sensorsPanel) {
        sensorsPanel().rebuild();
        if (m_sensorsDock->isVisibleTo(this) != many)
            m_sensorsDock->setVisible(many);
    }
    // The window's size is fixed, to what it holds now.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (layout())
        layout()->activate();
    adjustSize();
    setFixedSize(sizeHint());
    // A window grown by the panel moves back onto its screen.
    if (const QScreen* screen = this->screen(); screen && isVisible()) {
        const QRect available = screen->availableGeometry();
        QRect frame = frameGeometry();
        if (frame.right() > available.right())
            frame.moveRight(available.right());
        if (frame.left() < available.left())
            frame.moveLeft(available.left());
        move(frame.topLeft());
    }
}

bool MainWindow::alarmElsewhere() const
{
    const Sensor& shown = m_state.shown();
    return std::any_of(m_state.Sensors.begin(), m_state.Sensors.end(),
                       [&shown](const Sensor& s) { return &s != &shown && s.found() && s.WindowAlarm; });
}

void MainWindow::refreshSensorsPanel()
{
    if (m_sensorsDock && m_sensorsDock->isVisibleTo(this))
        m_sensorsPanel->setBlinking(m_display->alarm().isActive());
}

void MainWindow::setReplaceSensor(std::function<void(const QString& rom)> replace)
{
    m_replaceSensor = std::move(replace);
    if (m_sensorsPanel)
        m_sensorsPanel->setReplace(m_replaceSensor);
}

void MainWindow::setOutlets(const Outlets& outlets)
{
    m_outlets = outlets;
    m_session->setReadingSink(outlets.sink);
    m_ui->mqttAction->setEnabled(outlets.publishing && outlets.passwords);
    if (outlets.publishing)
        connect(outlets.publishing, &Publishing::stateChanged, this, &MainWindow::showOutletStatus);
    if (outlets.command) {
        outlets.command->setCommand(m_state.AlarmCommand);
        connect(outlets.command, &AlarmCommand::statusChanged, this, &MainWindow::showOutletStatus);
    }
    if (outlets.metrics) {
        connect(outlets.metrics, &MetricsExport::textFileFailed, this,
                [this](const QString& message) { m_messages.show(MsgIcon::Warning, message); });
        updateMetrics();
    }
    showOutletStatus();
}

void MainWindow::updateMetrics()
{
    // A port in use is said; the program goes on without the endpoint.
    const QString problem = m_outlets.metrics->update(m_state.Metrics);
    if (!problem.isEmpty())
        m_messages.show(MsgIcon::Warning, problem);
}

void MainWindow::applyOutletSettings(bool passwordChanged)
{
    if (m_outlets.publishing)
        m_outlets.publishing->update(passwordChanged);
    if (m_outlets.command)
        m_outlets.command->setCommand(m_state.AlarmCommand);
    if (m_outlets.metrics)
        updateMetrics();
    showOutletStatus();
}

// Shows the status panel while publishing is on or an alarm command is set. Publishing decides the
// panel's text when it is on, and the command does so only without it; the tooltip has an entry
// for each of the two that is active.
void MainWindow::showOutletStatus()
{
    const Publishing* publishing = m_outlets.publishing;
    const bool publishingOn = publishing && publishing->isOn();
    const bool commandOn = m_outlets.command && !m_state.AlarmCommand.isEmpty();
    QLabel* panel = m_ui->outletStatusLabel;
    const bool shown = publishingOn || commandOn;
    // The version panel gives the new panel its right end while it is shown, with the gap the status
    // bar's other panels keep between them.
    constexpr int kPanelGap = 2;
    QRect version = m_ui->versionStatusLabel->geometry();
    // QRect::right() is the last pixel inside, hence the extra 1. With the panel at x = 500 the
    // version panel ends at 497, leaving pixels 498 and 499 as the gap. While the panel is hidden,
    // the version panel stretches over its place; the left edge never moves.
    version.setRight(shown ? panel->x() - kPanelGap - 1 : panel->geometry().right());
    m_ui->versionStatusLabel->setGeometry(version);
    panel->setVisible(shown);

    QStringList hint;
    QString text = Texts::OutletCommandOnly;
    if (publishingOn) {
        const MqttPublisher& p = publishing->publisher();
        using State = MqttPublisher::State;
        // A problem or a refusal is tested before the connection state, so it is shown even while
        // the publisher is waiting to try again.
        if (!publishing->problem().isEmpty() || p.isRefused())
            text = Texts::OutletRefused;
        else if (p.state() == State::Connected)
            text = Texts::OutletConnected;
        else if (p.state() == State::Waiting)
            text = Texts::OutletWaiting;
        else
            text = Texts::OutletConnecting;
        hint << (publishing->problem().isEmpty() ? p.stateText() : publishing->problem());
    }
    // An empty status means the command has not reported anything yet, and the hint then says it
    // has not been run.
    if (commandOn)
        hint << (m_outlets.command->status().isEmpty()
                     ? Texts::OutletCommandStatus.arg(Texts::OutletCommandNotRun)
                     : m_outlets.command->status());
    panel->setText(text);
    panel->setToolTip(hint.join(u'\n'));
}

void MainWindow::showRangeLabelColors()
{
    setLabelColor(m_ui->chartLowLabel, m_state.LPTColor);
    setLabelColor(m_ui->chartHighLabel, m_state.HPTColor);
    setLabelColor(m_ui->permittedLowLabel, m_state.LPTColor);
    setLabelColor(m_ui->permittedHighLabel, m_state.HPTColor);
}

void MainWindow::checkPort(std::uint8_t port)
{
    // The old mark is removed first, so two ports are not left checked together.
    m_portMenu->uncheckAll();
    m_portMenu->check(port);
}

void MainWindow::setSensorPanel(const QString& text)
{
    m_sensorPanelText = text;
    m_ui->sensorStatusLabel->setText(text);
    showSensorPanel();
}

void MainWindow::sensorsChanged()
{
    m_sensorMenu->showCount(m_state.foundSensorCount());
    showSensorPanel();
    showSensorsPanel();
}

void MainWindow::showSensorPanel()
{
    const std::size_t count = m_state.foundSensorCount();
    // With one sensor again, the panel says what the detection said.
    m_ui->sensorStatusLabel->setText(
        count > 1
            ? Texts::SensorPanelOfMany.arg(m_state.shown().name()).arg(m_state.ShownSensor + 1).arg(count)
            : m_sensorPanelText);
}

void MainWindow::showSensor(const QString& rom)
{
    if (!m_session->showSensor(rom))
        return;
    m_ui->watchPermittedCheckBox->setChecked(m_state.shown().ControlT != 0);
    showSensorPanel();
    // The sensor shown before may be the one alarming now.
    m_display->setAlarmElsewhere(alarmElsewhere());
    refreshDisplay();
    showShownSensorReading();
}

void MainWindow::removeSensor(const QString& rom)
{
    if (m_session->removeSensor(rom))
        showShownSensorReading();
}

void MainWindow::showShownSensorReading()
{
    if (m_state.Measuring == 0)
        return; // the title and the tray show the product while nothing is measured
    const HistoryGroup history = m_state.shown().copyHistory();
    if (history.SensorError != 0)
        showSensorError(false);
    else if (history.SampleCount > 0)
        showReading(history.Samples[0].T);
    else
        showProductTitle();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->sensorStatusLabel && event->type() == QEvent::MouseButtonPress &&
        m_ui->sensorsMenu->menuAction()->isVisible()) {
        m_ui->sensorsMenu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setPortPanel(const QString& text, const QString& hint)
{
    m_ui->portStatusLabel->setText(text);
    m_ui->portStatusLabel->setToolTip(hint);
}

void MainWindow::showAdapterKind(AdapterKind kind)
{
    m_ui->portStatusLabel->setToolTip(adapterKindText(kind));
    m_probeActions->setAdapterKind(kind);
}

void MainWindow::onControlTClicked()
{
    m_state.shown().ControlT = m_ui->watchPermittedCheckBox->isChecked() ? 1 : 0;
    m_editors->setPermittedRangeEnabled(m_state.shown().ControlT != 0);
}

void MainWindow::onAutoScaleClicked()
{
    m_state.AutoScale = m_ui->autoScaleCheckBox->isChecked() ? 1 : 0;
    // The reverse of the permitted range: the chart's limits are for editing only when automatic
    // scaling is off. The refresh then redraws the display under the new scaling.
    m_editors->setChartRangeEnabled(m_state.AutoScale == 0);
    refreshDisplay();
}

bool MainWindow::event(QEvent* e)
{
    // The first activation, or the first showing where no window manager activates windows.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !m_activated) {
        // Set before the call is queued: a Show followed by a WindowActivate would otherwise start
        // detection twice.
        m_activated = true;
        // Let the window finish showing before the modal detection dialog opens over it.
        QMetaObject::invokeMethod(this, &MainWindow::detectAndAutoStart, Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

void MainWindow::detectAndAutoStart()
{
    m_activated = true;
    // A window first shown while a run measures (one started from the tray) has its sensors already: a
    // detection now would rebuild the list under the measuring thread.
    const MeasuringSession::State state = m_session->state();
    if (state == MeasuringSession::State::Measuring || state == MeasuringSession::State::Stopping)
        return;
    if (!m_session->detect())
        return; // closing instead
    // The broker hears of the sensor found (or of none).
    if (m_outlets.publishing)
        m_outlets.publishing->update();
    if (m_state.AutoRun) {
        onStartStopClicked();
        if (m_state.HideForAutoRun)
            showMinimized();
    }
}

void MainWindow::setDialogCommandsEnabled(bool enabled)
{
    for (QAction* action : {m_ui->sensorSettingsAction, m_ui->optionsAction, m_ui->aboutAction})
        action->setEnabled(enabled);
    // Enabling the commands again must not enable this one without its outlets, so the condition
    // from setOutlets() is repeated. The history command is not touched here and stays available.
    m_ui->mqttAction->setEnabled(enabled && m_outlets.publishing && m_outlets.passwords);
}

void MainWindow::equaliseChecked()
{
    QStringList roms;
    std::vector<std::vector<double>> readings;
    QStringList names;
    for (const QString& rom : m_sensorsPanel ? m_sensorsPanel->checkedSensors() : QStringList()) {
        const std::optional<std::size_t> index = m_state.sensorIndex(rom);
        if (!index)
            continue;
        const Sensor& sensor = m_state.Sensors[*index];
        roms << rom;
        names << sensor.name();
        const HistoryGroup history = sensor.copyHistory();
        std::vector<double>& r = readings.emplace_back();
        // Readings held from before the last change of its offset no longer say what it reads now:
        // equalising again on them would add the same change twice.
        std::size_t usable = std::min<std::size_t>(history.SampleCount, Equalise::kReadings);
        if (const auto since = m_readingsSinceEqualise.find(rom); since != m_readingsSinceEqualise.end())
            usable = std::min(usable, since->second);
        if (m_state.Measuring != 0 && history.SensorError == 0)
            for (std::size_t k = 0; k < usable; ++k)
                r.push_back(history.Samples[k].T);
    }
    const Equalise::Result result = Equalise::offsets(readings);
    using Equalise::Refusal;
    if (result.refusal == Refusal::TooFew) {
        m_messages.show(MsgIcon::Information, Texts::EqualiseTooFew);
        return;
    }
    if (result.refusal == Refusal::NoReading) {
        const auto empty =
            std::find_if(readings.begin(), readings.end(), [](const auto& r) { return r.empty(); });
        m_messages.show(MsgIcon::Warning, Texts::EqualiseNoReading.arg(names[empty - readings.begin()]));
        return;
    }
    if (result.refusal == Refusal::TooFar) {
        m_messages.show(MsgIcon::Warning,
                        Texts::EqualiseTooFar.arg(names[static_cast<qsizetype>(result.farthest)],
                                                  formatTemp(result.farthestBy)));
        return;
    }
    QStringList lines;
    OffsetChanges changes;
    for (qsizetype i = 0; i < roms.size(); ++i) {
        const double change = result.changes[static_cast<std::size_t>(i)];
        lines << Texts::EqualiseLine.arg(names[i], QString::asprintf("%+.2f", change));
        changes.emplace_back(roms[i], change);
    }
    if (m_messages.show(MsgIcon::Question, Texts::EqualiseAsk.arg(formatTemp(result.mean), lines.join(u'\n')),
                        {MsgButton::Yes, MsgButton::No}, MsgButton::No) != MsgButton::Yes)
        return;
    const std::optional<QString> refused =
        m_changeOffsets ? m_changeOffsets(changes) : std::optional<QString>(Texts::CalibrationUnavailable);
    if (refused) {
        m_messages.show(MsgIcon::Warning,
                        Texts::EqualiseFailed.arg(names.join(QStringLiteral(", ")), *refused));
        return;
    }
    for (const QString& rom : roms)
        m_readingsSinceEqualise[rom] = 0;
}

void MainWindow::onColorSettingsClicked()
{
    openSensorSettings(m_state.shown().romCode());
}

void MainWindow::openSensorSettings(const QString& rom)
{
    const auto index = m_state.sensorIndex(rom);
    if (!index && !rom.isEmpty())
        return;
    const Sensor& sensor = index ? m_state.Sensors[*index] : m_state.shown(); // no code: the demonstration's
    m_probeActions->setPlace(rom);
    SensorSettingsDialog dialog(
        m_state, placeSettingsOf(sensor), dialogReadingText(sensor),
        SensorSettingsDialog::Services{&m_sensorRules, m_probeActions.get(), &m_messages},
        chooseColorOnDesktop, this);
    m_colorSettings = &dialog;
    m_session->showModal(dialog);
    m_colorSettings = nullptr;
    if (dialog.result() == QDialog::Accepted)
        storePlaceSettings(dialog.settings());
    // Whatever closed the dialog, the range labels and the display take the colours now held: a
    // repaint only shows the images already drawn.
    showRangeLabelColors();
    refreshDisplay();
}

QString MainWindow::dialogReadingText(const Sensor& sensor) const
{
    if (&sensor == &m_state.shown())
        return m_display->indicator().text();
    // Another sensor's newest reading, as the indicator would show it.
    const HistoryGroup history = sensor.copyHistory();
    if (history.SensorError != 0)
        return Texts::IndicatorSensorError;
    if (history.SampleCount == 0)
        return Texts::IndicatorNoReading.arg(unitSymbol(m_state.Units));
    return Texts::IndicatorTemp.arg(formatTemp(history.Samples[0].T, m_state.Units),
                                    unitSymbol(m_state.Units));
}

void MainWindow::storePlaceSettings(const SensorSettingsModel& place)
{
    // The record may have gone while the dialog was open (a removal): then there is nothing to store.
    const auto index = m_state.sensorIndex(place.rom);
    if (!index && !place.rom.isEmpty())
        return;
    Sensor& sensor = index ? m_state.Sensors[*index] : m_state.shown(); // no code: the demonstration's
    sensor.TempColor = place.color;
    sensor.LoL = place.low;
    sensor.HiL = place.high;
    sensor.ControlT = place.watched ? 1 : 0;
    // The probe's calibration and resolution (the measuring loop takes both at its next reading; a new
    // resolution is written into the sensor's scratchpad there).
    sensor.setCalibration(place.calibration.ownValuesOnly());
    sensor.Resolution = static_cast<std::uint8_t>(place.resolutionBits);
    // The measuring thread reads the name while it measures: it changes in a cycle's refresh, or now
    // when no run measures.
    if (place.name != sensor.Name) {
        m_namesAsked.insert(place.rom, place.name);
        if (m_state.Measuring == 0)
            applyNamesAsked();
    }
    if (&sensor == &m_state.shown()) {
        m_ui->permittedHighEdit->setText(formatTemp(sensor.HiL, m_state.Units));
        m_ui->permittedLowEdit->setText(formatTemp(sensor.LoL, m_state.Units));
        m_ui->watchPermittedCheckBox->setChecked(sensor.ControlT != 0);
        m_editors->setPermittedRangeEnabled(sensor.ControlT != 0);
    }
    // After the name, so the place moves with the name just given (both at the same refresh).
    if (!place.replacement.isEmpty() && !place.rom.isEmpty())
        replaceProbe(place.rom, place.replacement);
}

void MainWindow::chooseReplacement(const QString& rom)
{
    const auto index = m_state.sensorIndex(rom);
    if (!index)
        return;
    const Sensor& sensor = m_state.Sensors[*index];
    m_probeActions->setPlace(rom);
    ReplaceSensorDialog dialog(sensor.name(), sensor.SensorType, m_probeActions->replaceCandidates(),
                               m_messages, this);
    m_session->showModal(dialog);
    if (dialog.result() == QDialog::Accepted && !dialog.chosen().isEmpty())
        replaceProbe(rom, dialog.chosen());
}

QString MainWindow::replacementRefusal(const QString& from, const QString& to) const
{
    const auto place = m_state.sensorIndex(from);
    const auto probe = m_state.sensorIndex(to);
    if (!place || !probe || *place == *probe)
        return {}; // nothing to move any more (a removal came first): the move is dropped quietly
    if (*probe == 0)
        return Texts::ReplaceHeldByPrimary.arg(to);
    // The files' own checks come with their move (the new probe's own files go aside there).
    return {};
}

void MainWindow::replaceProbe(const QString& from, const QString& to)
{
    if (const QString refusal = replacementRefusal(from, to); !refusal.isEmpty()) {
        m_messages.show(MsgIcon::Warning, refusal);
        return;
    }
    m_replacementsAsked.emplace_back(from, to);
    if (m_state.Measuring == 0)
        applyReplacementsAsked();
}

void MainWindow::applyReplacementsAsked()
{
    QStringList refusals;
    for (const auto& [from, to] : std::exchange(m_replacementsAsked, {})) {
        const auto place = m_state.sensorIndex(from);
        if (!place || !m_state.sensorIndex(to))
            continue; // removed meanwhile
        QString refusal = replacementRefusal(from, to);
        // The measuring thread writes lines only before its refresh, so the files are the window's here.
        if (refusal.isEmpty() && *place != 0 && m_dataFile) {
            m_dataFile->closeSensorFile(from);
            m_dataFile->closeSensorFile(to);
            // The new probe's own files since it was found go aside, named for this moment.
            const QString aside =
                QStringLiteral(".before-") + m_clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            refusal = moveSensorFiles(m_state.DataDir, m_dataFile->fileSave(), from, to, aside);
        }
        if (!refusal.isEmpty()) {
            refusals << refusal;
            continue;
        }
        // The calibration and resolution stay with `from`'s probe (replaceProbe keeps them by its ROM code).
        m_state.replaceProbe(from, to);
        if (m_outlets.sink) {
            m_outlets.sink->sensorRemoved(from);
            m_outlets.sink->sensorRemoved(to); // published again as the place at its next reading
        }
    }
    sensorsChanged();
    showShownSensorReading();
    // After the refresh: a message never holds up the measuring thread, which waits for it.
    if (!refusals.isEmpty())
        QTimer::singleShot(0, this, [this, refusals] {
            for (const QString& r : refusals)
                m_messages.show(MsgIcon::Warning, r);
        });
}

void MainWindow::applyNamesAsked()
{
    for (auto it = m_namesAsked.cbegin(); it != m_namesAsked.cend(); ++it)
        if (const auto index = m_state.sensorIndex(it.key()); index || it.key().isEmpty())
            (index ? m_state.Sensors[*index] : m_state.shown()).Name = it.value();
    m_namesAsked.clear();
    showSensorPanel();
}

void MainWindow::onOptionsClicked()
{
    if (!m_dataFile)
        return;
    OptionsDialog dialog(
        m_state, *m_dataFile, m_messages, [this] { return m_session->threadEnded(); }, this);
    const TempUnit units = m_state.Units;
    m_session->showModal(dialog);
    // A new logging period changes how long the broker's reading stays current; the command is the
    // alarm command's.
    applyOutletSettings(false);
    if (m_state.Units != units) {
        showUnits();
        refreshDisplay();
    }
}

void MainWindow::showUnits()
{
    const TempUnit units = m_state.Units;
    m_ui->thermometerPicture->setPixmap(QPixmap::fromImage(Thermometer::picture(units)));
    m_ui->chartHighEdit->setText(formatTemp(m_state.HiT, units));
    m_ui->chartLowEdit->setText(formatTemp(m_state.LoT, units));
    m_ui->permittedHighEdit->setText(formatTemp(m_state.shown().HiL, units));
    m_ui->permittedLowEdit->setText(formatTemp(m_state.shown().LoL, units));
    if (m_history)
        m_history->showUnits();
}

void MainWindow::onMqttClicked()
{
    if (!m_outlets.passwords)
        return;
    MqttDialog dialog(m_state, *m_outlets.passwords, m_clock, this);
    m_session->showModal(dialog);
    // A cancelled dialog leaves publishing and the stored password alone.
    if (dialog.result() != QDialog::Accepted)
        return;
    const std::optional<QString> password = dialog.typedPassword();
    // No value means the password was not edited, so the stored one stays and just the settings
    // are applied. An empty text is different: it removes the stored password further down.
    if (!password) {
        applyOutletSettings(false);
        return;
    }
    // The new password is kept first, then publishing starts again with it; a keyring that refuses
    // says why in the panel's hint, as a refused login would.
    const MqttSettings& s = m_state.Mqtt;
    // Built after the dialog has closed, from the user, host and port then in the state, so the
    // password is filed under the broker settings now in use.
    const QString account = mqttPasswordAccount(s.User, s.Host, s.Port);
    // Called with the store's answer, for a removal as for a write. A failure is shown first, but
    // the settings are applied either way, with publishing told that the password changed.
    auto changed = [this](const PasswordChange& change) {
        if (!change.Ok)
            m_messages.show(MsgIcon::Warning, change.Reason);
        applyOutletSettings(true);
    };
    if (password->isEmpty())
        m_outlets.passwords->remove(account, this, changed);
    else
        m_outlets.passwords->write(account, *password, this, changed);
}

void MainWindow::onAboutClicked()
{
    AboutDialog dialog(*m_versionInfo, MakerContacts::compiledIn(), this);
    m_session->showModal(dialog);
}

void MainWindow::onHistoryClicked()
{
    // Created at the first use and kept, so later clicks open the same window again. It is given
    // no parent here, and closeEvent() closes it explicitly.
    if (!m_history)
        m_history = std::make_unique<HistoryWindow>(m_state, m_clock, m_messages);
    m_history->open();
}

void MainWindow::selectPort(std::uint8_t port)
{
    // Choosing the current port again does not repeat the search. Another port is stored first,
    // because detection works from the state. The menu is disabled during a run, which keeps the
    // port from being changed under a measurement.
    if (port == m_state.Port)
        return;
    m_state.Port = port;
    detectAndAutoStart();
}

void MainWindow::setStartStopCaption(const QString& caption)
{
    m_ui->startStopButton->setText(caption);
    m_ui->startStopAction->setText(caption);
}

void MainWindow::onStartStopClicked()
{
    m_session->startOrStop();
}

void MainWindow::showRunStarted()
{
    m_ui->resetAction->setEnabled(false);
    m_ui->portMenu->setEnabled(false);
    setStartStopCaption(Texts::Stop);
}

void MainWindow::showRunStopping()
{
    setStartStopCaption(Texts::Start);
    m_display->alarm().stop(); // the sound and the blink timer, at once
    // The next run judges every sensor's alarm afresh.
    for (Sensor& sensor : m_state.Sensors)
        sensor.WindowAlarm = false;
    m_display->setAlarmElsewhere(false);
    if (m_sensorsPanel)
        m_sensorsPanel->endFind();
}

void MainWindow::showRunEnded()
{
    m_ui->resetAction->setEnabled(true);
    m_ui->portMenu->setEnabled(true);
    m_tray->showProgramIcon();
    // What was asked for the next refresh and found the run ending first: no thread reads the list now.
    if (!m_namesAsked.isEmpty())
        applyNamesAsked();
    if (!m_replacementsAsked.empty())
        applyReplacementsAsked();
    refreshDisplay();
}

void MainWindow::onResetClicked()
{
    resetHistory(m_state.shown());
    refreshDisplay();
}

void MainWindow::onExitClicked()
{
    requestClose(false);
}

void MainWindow::onAutoRunClicked()
{
    m_state.AutoRun = !m_state.AutoRun;
    // Qt has already flipped the mark by the time the click arrives; setting it from the state
    // keeps the two in step.
    m_ui->autoRunAction->setChecked(m_state.AutoRun);
}

void MainWindow::onSignalUseClicked()
{
    m_display->alarm().toggleSignalUse();
}

void MainWindow::showSignalUse(bool on)
{
    m_ui->alarmSignalAction->setChecked(on);
    m_ui->alarmSignalAction->setIcon(Icons::picture(on ? Icons::AlarmOn : Icons::AlarmOff));
}

void MainWindow::blinked()
{
    // The panel's alarming rows blink on the alarm's own ticks.
    refreshSensorsPanel();
}

void MainWindow::restoreAndRaise()
{
    m_tray->restoreWindow();
}

void MainWindow::onWebPageClicked()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(KP36_WEB_PAGE)));
}

void MainWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // The same event also comes when the window is restored or maximized, hence the second test.
    if (e->type() == QEvent::WindowStateChange && isMinimized())
        m_tray->windowMinimized();
}

void MainWindow::setApplicationTitle(const QString& title)
{
    ApplicationTitle::set(title);
    setWindowTitle(ApplicationTitle::windowTitle(Texts::WindowCaption));
}

QString MainWindow::applicationTitle() const
{
    return ApplicationTitle::text();
}

void MainWindow::refreshDisplay()
{
    m_display->refresh();
    if (m_colorSettings && m_colorSettings->probeRom() == m_state.shown().romCode())
        m_colorSettings->showReading(m_display->indicator().text());
    refreshSensorsPanel();
}

void MainWindow::showCycle(std::span<const Reading> readings)
{
    if (!m_namesAsked.isEmpty())
        applyNamesAsked(); // the measuring thread waits for this refresh
    if (!m_replacementsAsked.empty())
        applyReplacementsAsked();
    // The sensor dialog shows its probe's reading before calibration (the loop applies none yet, so the
    // reading is the probe's own), and another sensor's reading as the indicator would.
    if (m_colorSettings) {
        const QString& rom = m_colorSettings->probeRom();
        const auto index = m_state.sensorIndex(rom);
        for (const Reading& r : readings)
            if (r.sensor == rom)
                m_colorSettings->showProbeReading(r.raw);
        if (index && *index != m_state.ShownSensor)
            m_colorSettings->showReading(dialogReadingText(m_state.Sensors[*index]));
    }
    // Every sensor's alarm as its reading's reactions say (the loop's one rule decided its meaning);
    // the window sounds for any of them.
    const QString& shown = m_state.shown().romCode();
    const Reading* shownReading = nullptr;
    ReadingReactions reactions;
    for (const Reading& r : readings) {
        if (r.sensor == shown) {
            shownReading = &r;
            reactions = reactionsTo(r);
        } else if (const std::optional<std::size_t> index = m_state.sensorIndex(r.sensor)) {
            m_state.Sensors[*index].WindowAlarm = reactionsTo(r).windowAlarm;
        }
    }
    const bool elsewhere = alarmElsewhere();
    m_display->setAlarmElsewhere(elsewhere);
    if (m_sensorsPanel)
        m_sensorsPanel->takeCycle(readings);
    for (const Reading& r : readings)
        if (const auto since = m_readingsSinceEqualise.find(r.sensor);
            since != m_readingsSinceEqualise.end() && !r.failed())
            ++since->second;

    // The display shows one sensor: the cycle's reading of the shown one, when it was read.
    if (!shownReading) {
        // Not counted this cycle (the run's first, or an allowed failure): the display keeps what it
        // shows; with several sensors the others' rows and alarm still follow their readings.
        if (m_state.foundSensorCount() > 1 && !readings.empty())
            refreshDisplay();
        return;
    }
    m_display->refresh(reactions);
    if (m_colorSettings && m_colorSettings->probeRom() == shown)
        m_colorSettings->showReading(m_display->indicator().text());
    refreshSensorsPanel();
    if (shownReading->failed())
        showSensorError(reactions.balloon);
    else
        showReading(shownReading->t);
}

void MainWindow::showProductTitle()
{
    setApplicationTitle(m_versionInfo->ProductName);
    // The hint is read back from the application title, so the title has to be set before it.
    m_tray->setHint(applicationTitle());
}

void MainWindow::showReading(double t)
{
    // With several sensors the title names the one shown.
    const QString reading = formatTemp(t, m_state.Units);
    const QString unit = unitSymbol(m_state.Units);
    if (m_state.foundSensorCount() > 1)
        setApplicationTitle(Texts::MeasuringTitleOfMany.arg(m_versionInfo->ProductName,
                                                            m_state.shown().name(), reading, unit));
    else
        setApplicationTitle(Texts::MeasuringTitle.arg(m_versionInfo->ProductName, reading, unit));
    m_tray->showReading(t);
}

void MainWindow::showSensorError(bool balloon)
{
    if (m_state.foundSensorCount() > 1)
        setApplicationTitle(
            Texts::SensorErrorTitleOfMany.arg(Texts::SensorErrorTitle, m_state.shown().name()));
    else
        setApplicationTitle(Texts::SensorErrorTitle);
    m_tray->showSensorError(applicationTitle(), balloon);
}

// Nothing is shut down until the session agrees. A close that is put off leaves the outlets and
// the history window as they are, and this handler runs in full when the close comes again.
void MainWindow::closeEvent(QCloseEvent* e)
{
    // Put off while a wait is in progress; the session carries the close out after it.
    if (!m_session->close()) {
        e->ignore();
        return;
    }
    e->accept();
    // The broker hears the program go offline; a running alarm command is ended.
    if (m_outlets.publishing)
        m_outlets.publishing->stop();
    if (m_outlets.command)
        m_outlets.command->stop();
    if (m_history)
        m_history->close();
    // Queued, so that this handler and the rest of the closing finish before the event loop is
    // told to end.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::writeSettings()
{
    // A store that cannot be written is reported once; closing goes on. The version data lives as long
    // as the window: an event after closing may still refresh it.
    saveSettings(m_state, m_messages, m_settings);
}

#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "AboutDialog.h"
#include "Adapter.h"
#include "AlarmSound.h"
#include "Clock.h"
#include "ColorSettingsDialog.h"
#include "Colors.h"
#include "DataFile.h"
#include "DetectionDialog.h"
#include "Folders.h"
#include "FormatTemp.h"
#include "History.h"
#include "Icons.h"
#include "MeasuringThread.h"
#include "MessageBoxes.h"
#include "OptionsDialog.h"
#include "PortList.h"
#include "ProgramState.h"
#include "RangeEditors.h"
#include "SensorName.h"
#include "SensorSetup.h"
#include "Texts.h"
#include "Thermometer.h"
#include "TrayGlyphs.h"
#include "UiFont.h"
#include "VersionInfo.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWindow>

namespace {
constexpr int kClientWidth = 634;
constexpr int kClientHeight = 452;
constexpr int kBlinkIntervalMs = 400;
// The window's own font is 11 pixels high.
constexpr int kWindowFontPixels = 11;

void setLabelColor(QWidget* label, TColor color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, toQColor(color));
    label->setPalette(p);
}
} // namespace

class MainWindow::StoredUi : public SettingsUi
{
public:
    explicit StoredUi(MainWindow& w) : m_w(w) {}
    bool controlT() const override { return m_w.m_ui->ControlT->isChecked(); }
    void setControlT(bool checked) override { m_w.m_ui->ControlT->setChecked(checked); }
    bool autoScale() const override { return m_w.m_ui->AutoScale->isChecked(); }
    void setAutoScale(bool checked) override { m_w.m_ui->AutoScale->setChecked(checked); }
    TColor fontColor() const override { return m_w.m_indicator.textColor(); }
    void setFontColor(TColor color) override { m_w.m_indicator.setTextColor(color); }

private:
    MainWindow& m_w;
};

MainWindow::MainWindow(ProgramState& state, Adapter& adapter, Clock& clock, MessageBoxes& messages,
                       const SettingsLocation& settings, DataFile* dataFile, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_adapter(adapter), m_clock(clock), m_messages(messages),
      m_ui(std::make_unique<Ui::MainWindow>()), m_storedUi(std::make_unique<StoredUi>(*this)),
      m_settings(settings), m_dataFile(dataFile)
{
    m_ui->setupUi(this);
    // The display: the indicator draws into the client area, the refresh and the alarm work through
    // this window's views.
    m_indicator.setSurface([this](const QImage& image) { m_ui->centralWidget->setIndicatorImage(image); });
    m_sound = std::make_unique<QtAlarmSound>();
    m_alarm = std::make_unique<Alarm>(m_state, m_indicator, m_timer, *m_sound, *this);
    m_display = std::make_unique<DisplayRefresh>(m_state, m_indicator, *m_alarm, *this);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_alarm->onTimerTick(); });
    m_editors = std::make_unique<RangeEditors>(
        m_state,
        RangeEditors::Controls{m_ui->edtLoT, m_ui->edtHiT, m_ui->SpinLoT, m_ui->SpinHiT, m_ui->edtLoL,
                               m_ui->edtHiL, m_ui->SpinLoL, m_ui->SpinHiL},
        [this] { refreshDisplay(); });
    initialize();
}

MainWindow::~MainWindow()
{
    // A window torn down without closing (tests) still ends its thread.
    if (m_readTemp) {
        m_state.Measuring = 0;
        endThread();
    }
}

void MainWindow::buildMenus()
{
    m_ui->mStartStop->setIcon(Icons::picture(Icons::StartStop));
    m_ui->mReset->setIcon(Icons::picture(Icons::Reset));
    m_ui->mExit->setIcon(Icons::picture(Icons::Exit));
    m_ui->mSensor->setIcon(Icons::picture(Icons::Sensor));
    m_ui->mPort->setIcon(Icons::picture(Icons::Port));
    m_ui->mParams->setIcon(Icons::picture(Icons::Params));

    connect(m_ui->mStartStop, &QAction::triggered, this, &MainWindow::onStartStopClicked);
    connect(m_ui->btnStartStop, &QPushButton::clicked, this, &MainWindow::onStartStopClicked);
    connect(m_ui->mReset, &QAction::triggered, this, &MainWindow::onResetClicked);
    connect(m_ui->mExit, &QAction::triggered, this, &MainWindow::onExitClicked);
    connect(m_ui->btnExit, &QPushButton::clicked, this, &MainWindow::onExitClicked);
    connect(m_ui->mAutoRun, &QAction::triggered, this, &MainWindow::onAutoRunClicked);
    connect(m_ui->mAS, &QAction::triggered, this, &MainWindow::onSignalUseClicked);
    connect(m_ui->mWeb, &QAction::triggered, this, &MainWindow::onWebPageClicked);
    connect(m_ui->ControlT, &QCheckBox::clicked, this, &MainWindow::onControlTClicked);
    connect(m_ui->AutoScale, &QCheckBox::clicked, this, &MainWindow::onAutoScaleClicked);
    // Checkable items follow their setting, not Qt's own toggling.
    m_ui->mAutoRun->setCheckable(true);
    m_ui->mAS->setCheckable(true);

    connect(m_ui->mSensor, &QAction::triggered, this, &MainWindow::onColorSettingsClicked);
    connect(m_ui->mParams, &QAction::triggered, this, &MainWindow::onOptionsClicked);
    connect(m_ui->mAbout, &QAction::triggered, this, &MainWindow::onAboutClicked);

    // Tray icon and its menu: "Открыть" is the default (bold) item, double click does the same.
    auto* open = new QAction(Icons::picture(Icons::Open), Texts::PM_MinRes, this);
    open->setObjectName(QStringLiteral("PM_MinRes"));
    connect(open, &QAction::triggered, this, &MainWindow::onMinimizeRestoreClicked);
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(open);
    m_trayMenu->addAction(m_ui->mParams);
    m_trayMenu->addAction(m_ui->mAbout);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_ui->mExit);
    m_trayMenu->setDefaultAction(open);

    m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            onMinimizeRestoreClicked();
    });

    m_timer.setInterval(kBlinkIntervalMs);
}

void MainWindow::initialize()
{
    setWindowIcon(Icons::windowIcon());
    setFont(uiFont(kWindowFontPixels));
    // A check box keeps its place but grows to show its whole caption.
    for (QCheckBox* box : {m_ui->AutoScale, m_ui->ControlT})
        box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(Colors::clBtnFace));
    setPalette(palette);
    m_ui->centralWidget->setFixedSize(kClientWidth, kClientHeight);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    buildMenus();
    m_ui->ThermBG->setPixmap(QPixmap::fromImage(Thermometer::picture()));

    // Version data, the application title and the version in the status bar.
    m_versionInfo = std::make_unique<VersionInfo>();
    setApplicationTitle(m_versionInfo->ProductName);
    m_ui->StatusPanel2->setText(Texts::VersionPrefix + m_versionInfo->Version.Str);

    // Data folder.
    m_state.DataDir = Folders::userDataFolder() + Folders::programName() + QLatin1Char('/');

    // Settings, with their checks.
    loadSettings(m_state, *m_storedUi, m_settings);

    m_ui->edtHiT->setText(formatTemp(m_state.HiT));
    m_ui->edtLoT->setText(formatTemp(m_state.LoT));
    m_ui->edtHiL->setText(formatTemp(m_state.HiL));
    m_ui->edtLoL->setText(formatTemp(m_state.LoL));

    showRangeLabelColors();

    m_alarm->showSignalUse();
    m_ui->mAutoRun->setChecked(m_state.AutoRun);

    onControlTClicked();
    onAutoScaleClicked();

    buildPortMenu();
    setStartStopCaption(Texts::Start);
    refreshDisplay();

    // The data file; one that cannot be opened ends the program here, before anything is shown.
    if (m_dataFile && m_state.Save == 1)
        m_dataFile->openDataFile(true);

    m_trayIcon->setIcon(windowIcon());
    m_trayIcon->show();

    adjustSize();
    setFixedSize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void MainWindow::showRangeLabelColors()
{
    setLabelColor(m_ui->LoD, m_state.LPTColor);
    setLabelColor(m_ui->HiD, m_state.HPTColor);
    setLabelColor(m_ui->MinT, m_state.LPTColor);
    setLabelColor(m_ui->MaxT, m_state.HPTColor);
}

void MainWindow::buildPortMenu()
{
    QMenu* menu = m_ui->mPort;
    menu->clear();
    auto* group = new QActionGroup(menu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const PortEntry& port : parsePortList(m_adapter.kpCOMPortList())) {
        QAction* item = menu->addAction(port.caption);
        item->setCheckable(true);
        item->setData(port.number);
        group->addAction(item);
        const std::uint8_t number = port.number;
        connect(item, &QAction::triggered, this, [this, item, number](bool checked) {
            // The check mark belongs to the port the detection opened, not to the click: undo the
            // click's toggle (picking the port in use keeps its mark) and let the detection decide.
            item->setChecked(!checked);
            selectPort(number);
        });
    }
    if (menu->isEmpty())
        menu->addAction(Texts::NoPorts)->setEnabled(false);
}

void MainWindow::uncheckAllPorts()
{
    for (QAction* item : m_ui->mPort->actions())
        item->setChecked(false);
}

void MainWindow::checkPort(std::uint8_t port)
{
    for (QAction* item : m_ui->mPort->actions()) {
        if (item->isCheckable() && item->data().toInt() == port) {
            item->setChecked(true);
            return;
        }
    }
}

void MainWindow::setSensorPanel(const QString& text)
{
    m_ui->StatusPanel0->setText(text);
}

void MainWindow::setPortPanel(const QString& text)
{
    m_ui->StatusPanel1->setText(text);
}

void MainWindow::onControlTClicked()
{
    const bool on = m_ui->ControlT->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_ui->edtLoL), static_cast<QWidget*>(m_ui->edtHiL),
                       static_cast<QWidget*>(m_ui->SpinLoL), static_cast<QWidget*>(m_ui->SpinHiL)})
        w->setEnabled(on);
}

void MainWindow::onAutoScaleClicked()
{
    const bool manual = !m_ui->AutoScale->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_ui->edtLoT), static_cast<QWidget*>(m_ui->edtHiT),
                       static_cast<QWidget*>(m_ui->SpinLoT), static_cast<QWidget*>(m_ui->SpinHiT)})
        w->setEnabled(manual);
    refreshDisplay();
}

bool MainWindow::event(QEvent* e)
{
    // The first activation, or the first showing where no window manager activates windows.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !m_activated) {
        m_activated = true;
        // Let the window finish showing before the modal detection dialog opens over it.
        QMetaObject::invokeMethod(this, &MainWindow::detectAndAutoStart, Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

void MainWindow::detectAndAutoStart()
{
    m_activated = true;
    if (m_closed)
        return; // the window closed before its queued activation came round
    showDetection();
    if (m_closePending)
        return; // closing instead
    if (m_state.AutoRun) {
        onStartStopClicked();
        if (m_state.HideForAutoRun)
            showMinimized();
    }
}

void MainWindow::showDetection()
{
    if (m_closePending)
        return;
    // Modal, created for this one showing; it sets SensorFound, SensorType and SerialNumber.
    DetectionDialog dialog(m_state, m_adapter, *this, m_messages, m_clock, this);
    WaitScope wait(*this);
    setDialogActionsEnabled(false);
    m_detection = &dialog;
    dialog.exec();
    m_detection = nullptr;
    setDialogActionsEnabled(true);
}

void MainWindow::showModal(QDialog& dialog)
{
    if (m_closePending)
        return;
    WaitScope wait(*this);
    setDialogActionsEnabled(false);
    m_dialog = &dialog;
    dialog.exec();
    m_dialog = nullptr;
    setDialogActionsEnabled(true);
}

void MainWindow::setDialogActionsEnabled(bool enabled)
{
    for (QAction* action : {m_ui->mSensor, m_ui->mParams, m_ui->mAbout})
        action->setEnabled(enabled);
}

void MainWindow::onColorSettingsClicked()
{
    ColorSettingsDialog dialog(m_state,
                               IndicatorLink{[this] { return m_indicator.text(); }, m_indicator.textColor(),
                                             [this](TColor color) { m_indicator.setTextColor(color); }},
                               chooseColorOnDesktop, this);
    showModal(dialog);
    // Whatever closed the dialog, the range labels and the display take the colours now held: a
    // repaint only shows the images already drawn.
    showRangeLabelColors();
    refreshDisplay();
}

void MainWindow::onOptionsClicked()
{
    OptionsDialog dialog(
        m_state, m_dataFile, m_messages, [this] { return !m_readTemp || m_readTemp->isFinished(); }, this);
    showModal(dialog);
}

void MainWindow::onAboutClicked()
{
    AboutDialog dialog(*m_versionInfo, MakerContacts::compiledIn(), this);
    showModal(dialog);
}

void MainWindow::requestClose(bool unattended)
{
    m_closePending = true;
    if (unattended)
        m_messages.setUnattended(); // also dismisses the open boxes
    else
        m_messages.dismissOpen();
    if (m_detection)
        m_detection->giveWay();
    if (m_dialog)
        m_dialog->reject();
    close(); // put off by closeEvent while a wait is in progress
}

void MainWindow::afterWait()
{
    // A close that arrived during the wait goes ahead now, from the event loop.
    if (m_closePending && !m_closed)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::selectPort(std::uint8_t port)
{
    if (port == m_state.Port)
        return;
    m_state.Port = port;
    detectAndAutoStart();
}

void MainWindow::setStartStopCaption(const QString& caption)
{
    m_ui->btnStartStop->setText(caption);
    m_ui->mStartStop->setText(caption);
}

void MainWindow::onStartStopClicked()
{
    if (m_waiting)
        return; // still ending the previous run
    if (m_state.Measuring == 0 && !m_readTemp)
        startMeasuring();
    else
        stopMeasuring();
}

void MainWindow::startMeasuring()
{
    WaitScope wait(*this);
    if (m_state.SensorFound == 0)
        showDetection();
    if (m_closePending)
        return; // closing instead
    if (m_state.SensorFound == 0 &&
        m_messages.show(MsgIcon::Question, Texts::AskDemo, {MsgButton::Yes, MsgButton::No}, MsgButton::Yes) !=
            MsgButton::Yes)
        return;
    if (m_closePending)
        return;               // the question was dismissed by a close request
    m_errorAnnounced = false; // a new run announces its first failure again
    m_ui->mReset->setEnabled(false);
    m_ui->mPort->setEnabled(false);
    m_state.SaveCounter = m_state.PeriodSave.load();
    m_readTemp = std::make_unique<MeasuringThread>(m_state, m_adapter, m_clock, m_dataFile, *this, this);
    setStartStopCaption(Texts::Stop);
    // The sensor's set-up runs here, before the thread's first conversion: the thread begins with a
    // refresh that this thread serves only after this command has returned.
    setUpSensor(m_adapter, m_state.SensorType);
}

void MainWindow::stopMeasuring()
{
    setStartStopCaption(Texts::Start);
    m_alarm->stop(); // the sound and the blink timer, at once
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_readTemp) {
        m_state.Measuring = 0;
        endThread();
    }
    QApplication::restoreOverrideCursor();
    m_ui->mReset->setEnabled(true);
    m_ui->mPort->setEnabled(true);
    m_trayIcon->setIcon(windowIcon());
    refreshDisplay();
}

void MainWindow::measuringFailed()
{
    // Nothing to do when a stop or the closing is already ending the thread.
    if (m_readTemp && !m_waiting && !m_closed)
        stopMeasuring();
}

void MainWindow::endThread()
{
    WaitScope wait(*this);
    m_waiting = true;
    m_readTemp->waitServingCalls();
    m_readTemp.reset();
    m_waiting = false;
}

void MainWindow::onResetClicked()
{
    resetHistory(m_state);
    refreshDisplay();
}

void MainWindow::onExitClicked()
{
    requestClose(false);
}

void MainWindow::onAutoRunClicked()
{
    m_state.AutoRun = !m_state.AutoRun;
    m_ui->mAutoRun->setChecked(m_state.AutoRun);
}

void MainWindow::onSignalUseClicked()
{
    m_alarm->toggleSignalUse();
}

void MainWindow::showSignalUse(bool on)
{
    m_ui->mAS->setChecked(on);
    m_ui->mAS->setIcon(Icons::picture(on ? Icons::AlarmOn : Icons::AlarmOff));
}

void MainWindow::restoreAndRaise()
{
    // Also brings the window back from the tray.
    onMinimizeRestoreClicked();
}

void MainWindow::onWebPageClicked()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(KP36_WEB_PAGE)));
}

void MainWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isMinimized())
        onMinimized();
}

void MainWindow::onMinimized()
{
    // Hidden with no tray to bring it back from, the window would be lost: without a tray it stays.
    if (m_state.HideInTray && QSystemTrayIcon::isSystemTrayAvailable())
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

void MainWindow::onMinimizeRestoreClicked()
{
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::setApplicationTitle(const QString& title)
{
    QGuiApplication::setApplicationDisplayName(title);
    // The platform composes "caption — title" when the caption is handed to it, and a widget passes on
    // only a changed caption: hand it to the window itself so the new title shows.
    setWindowTitle(Texts::WindowCaption);
    if (QWindow* window = windowHandle())
        window->setTitle(Texts::WindowCaption);
}

QString MainWindow::applicationTitle() const
{
    return QGuiApplication::applicationDisplayName();
}

void MainWindow::refreshDisplay()
{
    m_display->refreshDisplay();
}

bool MainWindow::controlT() const
{
    return m_ui->ControlT->isChecked();
}

bool MainWindow::autoScale() const
{
    return m_ui->AutoScale->isChecked();
}

void MainWindow::showReadouts(const QString& max, const QString& min, const QString& avg)
{
    m_ui->OutMAX->setText(max);
    m_ui->OutMIN->setText(min);
    m_ui->OutAVG->setText(avg);
}

void MainWindow::showThermometer(const QImage& image)
{
    m_ui->ThermP->setImage(image);
}

void MainWindow::showChart(const QImage& image)
{
    m_ui->centralWidget->setChartImage(image);
}

void MainWindow::showProductTitle()
{
    setApplicationTitle(m_versionInfo->ProductName);
    m_trayIcon->setToolTip(applicationTitle());
}

void MainWindow::showReading(double t)
{
    m_errorAnnounced = false; // readings are back: the next failure is news again
    const QString value = formatTemp(t);
    setApplicationTitle(Texts::MeasuringTitle.arg(m_versionInfo->ProductName, value));
    m_trayIcon->setToolTip(Texts::MeasuringHint.arg(sensorName(m_state.SensorType), value));
    showTempInTray(t);
}

void MainWindow::showTempInTray(double temp)
{
    m_trayIcon->setIcon(
        QIcon(QPixmap::fromImage(trayTemperatureImage(temp, m_state.LPTColor, m_state.HPTColor))));
}

void MainWindow::showSensorError()
{
    setApplicationTitle(Texts::SensorErrorTitle);
    m_trayIcon->setIcon(windowIcon());
    m_trayIcon->setToolTip(applicationTitle());
    // Each balloon is a new desktop notification: one per failure streak, not one per cycle.
    if (!m_errorAnnounced) {
        m_errorAnnounced = true;
        ++m_balloons;
        m_trayIcon->showMessage(Texts::BalloonTitle, m_trayIcon->toolTip(), QSystemTrayIcon::Critical);
    }
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    if (m_waits > 0) {
        // Closing in the middle of a stop, a detection or a question: finish it first, then close.
        m_closePending = true;
        e->ignore();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        finishClosing();
    }
    e->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::finishClosing()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_readTemp) {
        m_state.Measuring = 0;
        endThread();
    }
    QApplication::restoreOverrideCursor();
    if (m_dataFile && m_state.Save == 1)
        m_dataFile->close();
    m_adapter.kpDone();
    // A store that cannot be written is reported once; closing goes on.
    saveSettings(m_state, *m_storedUi, m_messages, m_settings);
    // The version data lives as long as the window: an event after closing may still refresh it.
}

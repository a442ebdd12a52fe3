#include "dialogs/OptionsDialog.h"

#include "ui_OptionsDialog.h"

#include "core/CommandWords.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "core/UiFont.h"
#include "datafile/DataFile.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QHostAddress>
#include <QScreen>
#include <QStyle>

namespace {
// The dialog's text size in pixels, as the program's other dialogs.
constexpr int kDialogFontPx = 11;

// Items of the file-kind group, numbered as the FileType they stand for.
constexpr int kFileAutomatic = static_cast<int>(FileKind::Daily);
constexpr int kFileChosen = static_cast<int>(FileKind::Chosen);

// "*" and not "*.*": here the pattern is matched as written, and names need no dot.

// The hourglass for as long as it lives.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Sets a flag for as long as it lives.
class BusyScope
{
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
};
} // namespace

OptionsDialog::OptionsDialog(ProgramState& state, DataFile& dataFile, MessageBoxes& messages,
                             std::function<bool()> threadEnded, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::OptionsDialog>()), m_state(state), m_dataFile(dataFile),
      m_messages(messages), m_threadEnded(threadEnded ? std::move(threadEnded) : [] { return true; }),
      m_fileKind(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    setWindowTitle(Texts::OptionsCaption);
    setFont(uiFont(kDialogFontPx));
    m_ui->okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_ui->browseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_fileKind->addButton(m_ui->automaticFileRadio, kFileAutomatic);
    m_fileKind->addButton(m_ui->chosenFileRadio, kFileChosen);

    connect(m_ui->noSaveCheckBox, &QCheckBox::clicked, this, &OptionsDialog::onNoSaveDataClicked);
    connect(m_fileKind, &QButtonGroup::idClicked, this, &OptionsDialog::onFileKindClicked);
    connect(m_ui->browseButton, &QToolButton::clicked, this, &OptionsDialog::onBrowseClicked);
    connect(m_ui->okButton, &QPushButton::clicked, this, &OptionsDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &OptionsDialog::reject);

    // The controls take the settings in this order: with logging off the period and the kind end up
    // disabled, yet the path stays editable when the user's own file is chosen.
    m_ui->periodSpinBox->setValue(m_state.PeriodSave);
    if (m_state.Save == Logging::Off) {
        m_ui->noSaveCheckBox->setChecked(true);
        onNoSaveDataClicked(); // logging is off already: only the controls change
    }
    m_fileKind->button(m_dataFile.fileType() == FileKind::Chosen ? kFileChosen : kFileAutomatic)
        ->setChecked(true);
    // The measuring thread renames an automatic file at midnight.
    m_ui->pathEdit->setText(m_dataFile.fileSave());
    onFileKindClicked();
    m_ui->hideInTrayCheckBox->setChecked(m_state.HideInTray != 0);
    m_ui->hideForAutoRunCheckBox->setChecked(m_state.HideForAutoRun != 0);
    m_ui->showTempInTrayCheckBox->setChecked(m_state.ShowTempInTray != 0);
    // The items are in TempUnit's order.
    m_ui->unitsComboBox->setCurrentIndex(static_cast<int>(m_state.Units));
    m_ui->alarmCommandLabel->setText(Texts::AlarmCommandLabel);
    m_ui->alarmCommandHint->setText(Texts::AlarmCommandHint);
    m_ui->alarmCommandEdit->setText(m_state.AlarmCommand);

    m_ui->metricsGroup->setTitle(Texts::MetricsUse);
    m_ui->metricsAddressLabel->setText(Texts::MetricsAddressLabel);
    m_ui->metricsPortLabel->setText(Texts::MqttPortLabel);
    m_ui->metricsTextFileLabel->setText(Texts::MetricsTextFileLabel);
    m_ui->metricsHint->setText(Texts::MetricsHint);
    m_ui->metricsBrowseButton->setText(Texts::BrowseCaption);
    m_ui->metricsBrowseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_ui->metricsPortSpinBox->setRange(1, MetricsSettings::kMaxTcpPort);
    m_ui->metricsGroup->setChecked(m_state.Metrics.Use);
    m_ui->metricsAddressEdit->setText(m_state.Metrics.Address);
    m_ui->metricsPortSpinBox->setValue(m_state.Metrics.Port);
    m_ui->metricsTextFileEdit->setText(m_state.Metrics.TextFile);
    connect(m_ui->metricsBrowseButton, &QToolButton::clicked, this, [this] {
        const QString chosen = m_chooseTextFile(this, m_ui->metricsTextFileEdit->text());
        if (!chosen.isEmpty())
            m_ui->metricsTextFileEdit->setText(chosen);
    });
}

OptionsDialog::~OptionsDialog() = default;

QString OptionsDialog::chooseTextFile(QWidget* parent, const QString& current)
{
    return QFileDialog::getSaveFileName(parent, QString(), current, Texts::MetricsTextFileFilter);
}

QString OptionsDialog::chooseFileToSave(QWidget* parent, const QString& current)
{
    return QFileDialog::getSaveFileName(parent, QString(), current, Texts::DataFileFilter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void OptionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not over the main window.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void OptionsDialog::onFileKindClicked()
{
    const bool chosen = m_fileKind->checkedId() == kFileChosen;
    m_ui->pathEdit->setReadOnly(!chosen);
    m_ui->pathEdit->setEnabled(chosen);
    m_ui->browseButton->setEnabled(chosen);
}

void OptionsDialog::showLoggingOff()
{
    m_ui->noSaveCheckBox->setChecked(true);
    m_ui->periodSpinBox->setEnabled(false);
    m_ui->fileKindGroup->setEnabled(false);
    m_ui->pathEdit->setEnabled(false);
    m_ui->browseButton->setEnabled(false);
}

void OptionsDialog::onNoSaveDataClicked()
{
    if (m_busy) {
        // A click while the file is being changed is undone: the command under way decides.
        m_ui->noSaveCheckBox->setChecked(!m_ui->noSaveCheckBox->isChecked());
        return;
    }
    const BusyScope busy(m_busy);

    const bool on = !m_ui->noSaveCheckBox->isChecked();
    if (!on)
        showLoggingOff();
    QString problem;
    {
        const WaitCursor hourglass;
        problem = m_dataFile.setLogging(on, m_threadEnded);
    }
    if (!on)
        return;
    if (!problem.isEmpty()) {
        showLoggingOff(); // logging stays off
        m_messages.show(MsgIcon::Error, problem);
        return;
    }
    m_ui->periodSpinBox->setEnabled(true);
    m_ui->fileKindGroup->setEnabled(true);
    onFileKindClicked();
}

void OptionsDialog::onBrowseClicked()
{
    const QString chosen = m_chooseFile(this, m_ui->pathEdit->text());
    if (!chosen.isEmpty())
        m_ui->pathEdit->setText(chosen);
}

FileKind OptionsDialog::chosenFileType() const
{
    return m_fileKind->checkedId() == kFileChosen ? FileKind::Chosen : FileKind::Daily;
}

void OptionsDialog::accept()
{
    if (m_busy)
        return;
    const BusyScope busy(m_busy);

    // A command that cannot be split into words is said under its field, before anything changes.
    const CommandWords command = splitCommandWords(m_ui->alarmCommandEdit->text());
    m_ui->commandProblemLabel->setText(command.ok() ? QString() : command.Error);
    m_ui->commandProblemLabel->setVisible(!command.ok());
    if (!command.ok()) {
        m_ui->alarmCommandEdit->setFocus();
        return;
    }

    // An export address that is not an IP address is said under the export's fields.
    const QString metricsAddress = m_ui->metricsAddressEdit->text().trimmed();
    const bool addressOk = !m_ui->metricsGroup->isChecked() || !QHostAddress(metricsAddress).isNull();
    m_ui->metricsProblemLabel->setText(addressOk ? QString() : Texts::MetricsBadAddress.arg(metricsAddress));
    m_ui->metricsProblemLabel->setVisible(!addressOk);
    if (!addressOk) {
        m_ui->metricsAddressEdit->setFocus();
        return;
    }

    const FileKind fileType = chosenFileType();
    const QString path = m_ui->pathEdit->text();
    // Told only now, when the lines go on again in the old file (or logging is off).
    const DataFile::SwitchProblems problems = changeFile(fileType, path);
    if (problems.any()) {
        if (m_state.Save == Logging::Off)
            showLoggingOff();
        if (!problems.refused.isEmpty())
            m_messages.show(MsgIcon::Warning, problems.refused);
        for (const QString& failure : problems.failed)
            m_messages.show(MsgIcon::Error, failure);
        m_ui->pathEdit->setFocus();
        return; // the settings stay as they were
    }

    m_state.PeriodSave = static_cast<std::uint8_t>(m_ui->periodSpinBox->value());
    m_state.SaveCounter = 0; // the logging period starts anew
    m_state.HideInTray = m_ui->hideInTrayCheckBox->isChecked() ? 1 : 0;
    m_state.HideForAutoRun = m_ui->hideForAutoRunCheckBox->isChecked() ? 1 : 0;
    m_state.ShowTempInTray = m_ui->showTempInTrayCheckBox->isChecked() ? 1 : 0;
    m_state.Units = m_ui->unitsComboBox->currentIndex() == static_cast<int>(TempUnit::Fahrenheit)
                        ? TempUnit::Fahrenheit
                        : TempUnit::Celsius;
    m_state.AlarmCommand = m_ui->alarmCommandEdit->text().trimmed();
    m_state.Metrics.Use = m_ui->metricsGroup->isChecked();
    if (!metricsAddress.isEmpty())
        m_state.Metrics.Address = metricsAddress;
    m_state.Metrics.Port = m_ui->metricsPortSpinBox->value();
    m_state.Metrics.TextFile = m_ui->metricsTextFileEdit->text().trimmed();
    QDialog::accept();
}

DataFile::SwitchProblems OptionsDialog::changeFile(FileKind fileType, const QString& path)
{
    const WaitCursor hourglass;
    return m_dataFile.switchFile(fileType, path, m_threadEnded);
}

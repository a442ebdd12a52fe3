#pragma once

#include "datafile/DataFile.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class MessageBoxes;
class QButtonGroup;
struct ProgramState;

namespace Ui {
class OptionsDialog;
}

// The options ("Параметры"): the logging period, logging on or off, an automatic or a chosen data file,
// three window options, the unit temperatures are shown in ("Единицы", display only), the command run on
// an alarm (events/AlarmCommand) and the export for Prometheus (metrics/MetricsExport: on or off, address,
// port, textfile). Works on the program state directly; OK stores, Cancel stores nothing, except that "Не
// сохранять данные" closes or reopens the data file at once and Cancel leaves that done. While measuring,
// the data file is closed or reopened only inside the FilePause handshake. A data file that cannot be
// opened is reported and the dialog stays open: the program goes on.
class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // Asks for a file name to log into, starting from `current`; empty when the user gave none.
    using FileChooser = std::function<QString(QWidget* parent, const QString& current)>;

    // threadEnded: true when no measuring thread runs or it has ended, so a wait for its answer ends.
    OptionsDialog(ProgramState& state, DataFile& dataFile, MessageBoxes& messages,
                  std::function<bool()> threadEnded, QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // Replaces the save-file dialog behind the browse button.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Replaces the file dialog behind the export's textfile browse button.
    void setTextFileChooser(FileChooser chooser) { m_chooseTextFile = std::move(chooser); }
    // The export's textfile: .prom files first.
    static QString chooseTextFile(QWidget* parent, const QString& current);
    // The save-file dialog: CSV files first, and no "replace?" question, since lines are appended.
    static QString chooseFileToSave(QWidget* parent, const QString& current);

public slots:
    // OK: checks the command, the export's address and the chosen path, changes the data file when its
    // kind or path changed, stores the period, the window options, the command and the export's settings,
    // and closes. Stays open, saying why, when the command cannot be split into words, the export's
    // address is not an IP address or the file cannot be used.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void onNoSaveDataClicked();
    void onFileKindClicked();
    void onBrowseClicked();

private:
    // What the controls show with logging off (the check box checked by hand).
    void showLoggingOff();
    // Logs under the new kind and path, under the hourglass (see DataFile::switchFile); returns what
    // failed, the old file in use again.
    DataFile::SwitchProblems changeFile(FileKind fileType, const QString& path);
    FileKind chosenFileType() const;

    std::unique_ptr<Ui::OptionsDialog> m_ui;
    ProgramState& m_state;
    DataFile& m_dataFile;
    MessageBoxes& m_messages;
    std::function<bool()> m_threadEnded;
    FileChooser m_chooseFile = &OptionsDialog::chooseFileToSave;
    FileChooser m_chooseTextFile = &OptionsDialog::chooseTextFile;
    QButtonGroup* m_fileKind;
    // Set while a command works on the data file: a click that reaches the dialog meanwhile is refused.
    bool m_busy = false;
};

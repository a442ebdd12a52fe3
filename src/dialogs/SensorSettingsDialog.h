#pragma once

#include "core/Types.h"
#include "dialogs/ColorChooser.h"
#include "dialogs/SensorSettingsModel.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class ColorSwatch;
class MessageBoxes;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct ProgramState;

namespace Ui {
class SensorSettingsDialog;
}

// The sensor's dialog ("Параметры датчика"). On the left, as it always was: nine colour swatches, each
// double click asks for a new colour, and the sensor's model, serial number and the reading the indicator
// shows, told of each new one. On the right, the sensor's own settings in three pages: the place (name,
// permitted range, "Контролировать", "Заменить датчик..."), the probe's calibration (none, an offset or
// two points, with the probe's raw reading beside the corrected one, live) and the probe itself
// (resolution, "Сохранить в датчике", the clone check, the bus's conversion time).
//
// OK stores the eight display colours into the program state and accepts; the sensor's values (its curve
// colour among them) are given back by settings() for the caller to store. A value the rules refuse keeps
// the dialog open with the reason shown in it. Cancel stores nothing. The bus's procedures run without the
// dialog waiting for them, so a close request closes it at once.
class SensorSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // What the dialog's sensor pages work with. Without rules the calibration cannot be edited; without
    // actions the probe's procedures and the replacement are not offered; without messages a refused
    // replacement is not explained (tests of the colours alone).
    struct Services
    {
        const SensorSettingsRules* rules = nullptr;
        SensorProbeActions* actions = nullptr;
        MessageBoxes* messages = nullptr;
    };

    // `sensor`: the values to start from; `reading`: the indicator's text now.
    SensorSettingsDialog(ProgramState& state, const SensorSettingsModel& sensor, const QString& reading,
                         const Services& services, ColorChooser chooser = chooseColorOnDesktop,
                         QWidget* parent = nullptr);
    // The shown sensor's place, without the sensor pages' services.
    SensorSettingsDialog(ProgramState& state, const QString& reading,
                         ColorChooser chooser = chooseColorOnDesktop, QWidget* parent = nullptr);
    ~SensorSettingsDialog() override;

    // The indicator shows another text: the display refresh goes on while the dialog is open.
    void showReading(const QString& text);
    // The probe's newest raw reading (kNoReading for a failed one), before any calibration: shown beside
    // what the calibration being edited makes of it.
    void showProbeReading(double raw);

    // The sensor's values as edited; after OK, what to store.
    const SensorSettingsModel& settings() const { return m_settings; }
    // The ROM code whose readings showProbeReading expects (the probe the place is bound to).
    const QString& probeRom() const { return m_settings.rom; }

private slots:
    void chooseColor(ColorSwatch* swatch);
    void storeAndClose();

private:
    void buildPlacePage();
    void buildCalibrationPage();
    void buildProbePage();
    // The calibration as the page's editors hold it, and what the rule says of it.
    ProbeCalibration editedCalibration() const;
    void showCalibration();
    void showResolutionTimes();
    void saveResolution();
    void checkClone();
    void chooseReplacement();
    // Why the values cannot be stored (the first reason), empty when they can; also shows it.
    QString refusal();
    int editedBits() const;

    std::unique_ptr<Ui::SensorSettingsDialog> m_ui;
    ProgramState& m_state;
    SensorSettingsModel m_settings;
    Services m_services;
    ColorChooser m_chooser;
    double m_raw = kNoReading;
    QString m_replacement; // the probe chosen by "Заменить датчик...", given back by OK
    int m_pending = 0;     // bus procedures started and not answered: OK waits for none, but is not offered

    // The place
    QLineEdit* m_nameEdit = nullptr;
    QDoubleSpinBox* m_lowEdit = nullptr;
    QDoubleSpinBox* m_highEdit = nullptr;
    QCheckBox* m_watchBox = nullptr;
    QPushButton* m_replaceButton = nullptr;
    QLabel* m_replacementLabel = nullptr;
    QLabel* m_placeProblem = nullptr;
    // The calibration
    QButtonGroup* m_kinds = nullptr;
    QDoubleSpinBox* m_offsetEdit = nullptr;
    QDoubleSpinBox* m_pointEdits[4] = {}; // reading 1, true 1, reading 2, true 2
    QLabel* m_nowLabel = nullptr;
    QLabel* m_calibrationProblem = nullptr;
    // The probe
    QComboBox* m_resolutionBox = nullptr;
    QLabel* m_resolutionNote = nullptr;
    QLabel* m_busTimeLabel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QLabel* m_saveResult = nullptr;
    QPushButton* m_cloneButton = nullptr;
    QPlainTextEdit* m_cloneResult = nullptr;
};

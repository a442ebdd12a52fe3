#pragma once

#include "ColorChooser.h"
#include "Types.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class ColorSwatch;
class QTimer;
struct ProgramState;

namespace Ui {
class ColorSettingsDialog;
}

// What the colour settings dialog needs of the temperature indicator, which lives with the main window.
struct IndicatorLink
{
    // The text the indicator shows now.
    std::function<QString()> readingText;
    // Its text colour when the dialog opens.
    TColor textColor = 0;
    // Gives it another text colour and redraws it.
    std::function<void(TColor)> setTextColor;
};

// The colour settings dialog ("Параметры датчика"): nine colour swatches, each double click asks for a
// new colour; OK stores them all, Cancel none. Beside them it shows the sensor's model and serial
// number and follows the indicator's reading.
class ColorSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // How often the reading shown is copied from the indicator, in milliseconds.
    static constexpr int kReadingRefreshMs = 250;

    ColorSettingsDialog(ProgramState& state, IndicatorLink indicator,
                        ColorChooser chooser = chooseColorOnDesktop, QWidget* parent = nullptr);
    ~ColorSettingsDialog() override;

private slots:
    void chooseColor(ColorSwatch* swatch);
    void showReading();
    void storeAndClose();

private:
    std::unique_ptr<Ui::ColorSettingsDialog> m_ui;
    ProgramState& m_state;
    IndicatorLink m_indicator;
    ColorChooser m_chooser;
    QTimer* m_timer;
};

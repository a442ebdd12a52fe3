#pragma once

#include "core/Types.h"
#include "dialogs/ColorChooser.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class ColorSwatch;
struct ProgramState;

namespace Ui {
class ColorSettingsDialog;
}

// The colour settings dialog ("Параметры датчика"): nine colour swatches, each double click asks for a
// new colour; OK stores them all, Cancel none. Beside them it shows the sensor's model and serial
// number and the reading the indicator shows, told of each new one.
class ColorSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // `reading`: the indicator's text now.
    ColorSettingsDialog(ProgramState& state, const QString& reading,
                        ColorChooser chooser = chooseColorOnDesktop, QWidget* parent = nullptr);
    ~ColorSettingsDialog() override;

    // The indicator shows another text: the display refresh goes on while the dialog is open.
    void showReading(const QString& text);

private slots:
    void chooseColor(ColorSwatch* swatch);
    void storeAndClose();

private:
    std::unique_ptr<Ui::ColorSettingsDialog> m_ui;
    ProgramState& m_state;
    ColorChooser m_chooser;
};

#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

class Adapter;
class Clock;
class Lamp;
class QLabel;
class MessageBoxes;
class PortView;
struct ProgramState;

namespace Ui {
class DetectionDialog;
}

// The sensor detection dialog: opens the port in Port, asks the device for its serial number up to
// three times, tells the model from it and stores SensorFound, SensorType and SerialNumber. Shown
// modally; it closes itself when the search ends and the user cannot close it. Every delay comes
// from the clock.
class DetectionDialog : public QDialog
{
    Q_OBJECT
public:
    // Delays of the search, in milliseconds.
    static constexpr int kFirstTickMs = 500;    // from showing to the start of the search
    static constexpr int kBeforeReadMs = 200;   // lamp lit, then the serial number is asked for
    static constexpr int kAfterMissMs = 500;    // after an attempt without an answer
    static constexpr int kLampsHiddenMs = 500;  // lamps gone, then the result is shown
    static constexpr int kResultShownMs = 1000; // the result stays before the dialog closes
    static constexpr int kAttempts = 3;

    DetectionDialog(ProgramState& state, Adapter& adapter, PortView& view, MessageBoxes& messages,
                    Clock& clock, QWidget* parent = nullptr);
    ~DetectionDialog() override;

    // The lamp of attempt i (1 to 3), for inspection.
    const Lamp* lamp(int attempt) const;

    // A close request: the search stops at its next step (at once when it has not begun), no sensor
    // is taken as found and the dialog closes as rejected.
    void giveWay();

public slots:
    // Escape and the window manager's close request are ignored: only the search closes the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void onTimerTick();

private:
    void showFound(std::uint8_t type, const QString& serial);
    void showNotFound();
    void setLampsVisible(bool visible);
    void setLabel(QLabel* label, const QString& text);
    void finish(bool found);

    std::unique_ptr<Ui::DetectionDialog> m_ui;
    ProgramState& m_state;
    Adapter& m_adapter;
    PortView& m_view;
    MessageBoxes& m_messages;
    Clock& m_clock;
    bool m_activated = false;
    bool m_searching = false;
    bool m_givingWay = false;
    bool m_finished = false;
};

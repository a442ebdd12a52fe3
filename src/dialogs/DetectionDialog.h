#pragma once

#include "run/ClockStep.h"
#include "run/DetectionResult.h"
#include "run/SensorSearch.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Adapter;
class Clock;
class Lamp;
class QLabel;
class MessageBoxes;

namespace Ui {
class DetectionDialog;
}

// The sensor detection dialog: shows the sensor search (SensorSearch) with a lamp for each attempt, then
// its result: the sensor and its serial number, or, with several devices on the bus, each one's model
// (or what it is not) and ROM code, a line each. Shown modally; it closes itself when the search ends and the
// user cannot close it. Its own delays are steps on the clock's timers like the search's, so a close request
// is served at once. The dialog changes nothing outside itself: whoever shows it applies detectionResult().
class DetectionDialog : public QDialog
{
    Q_OBJECT
public:
    // Delays of the dialog around the search, in milliseconds.
    static constexpr int kFirstTickMs = 500;                  // from showing to the start of the search
    static constexpr int kLampsHiddenMs = 500;                // lamps gone, then the result is shown
    static constexpr int kResultShownMs = 1000;               // the result stays before the dialog closes
    static constexpr int kAttempts = SensorSearch::kAttempts; // one lamp each

    DetectionDialog(std::uint8_t port, Adapter& adapter, MessageBoxes& messages, Clock& clock,
                    QWidget* parent = nullptr);
    ~DetectionDialog() override;

    // The lamp of attempt i (1 to 3), for inspection.
    const Lamp* lamp(int attempt) const;
    // What the search found, complete once the dialog has closed.
    const DetectionResult& detectionResult() const { return m_search.result(); }

    // A close request: the step waiting for its time is cancelled, no sensor is taken as found and the
    // dialog closes as rejected, at once.
    void giveWay();

signals:
    // The port has been opened, or has failed to open, before the first attempt.
    void portTried(bool open);

public slots:
    // Only the search closes the dialog: Escape, which cancels a dialog, is ignored until it has ended.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // A close request from the window manager (its close command or key) is refused likewise.
    void closeEvent(QCloseEvent* event) override;

private:
    // What the dialog shows of the search's steps, and its own steps after it.
    void lightLamp(int attempt);
    void hideLamps();
    void showResult();
    void showDevices(const std::vector<DetectedDevice>& devices);
    void closeWithResult();

    void setLampsVisible(bool visible);
    void setLabel(QLabel* label, const QString& text);

    std::unique_ptr<Ui::DetectionDialog> m_ui;
    std::array<Lamp*, kAttempts> m_lamps{};
    SensorSearch m_search;
    ClockStep m_step; // the dialog's own wait, before and after the search
    bool m_activated = false;
    bool m_finished = false;
};

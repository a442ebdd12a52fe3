#pragma once

#include "dialogs/DetectionResult.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

class Adapter;
class Clock;
class Lamp;
class QLabel;
class MessageBoxes;

namespace Ui {
class DetectionDialog;
}

// The sensor detection dialog: opens the port, asks the device for its serial number up to three times
// and tells the model from it. Shown modally; it closes itself when the search ends and the user cannot
// close it. The search runs as steps on the clock's timers, so the event loop goes on between them and a
// close request is served at once. The dialog changes nothing outside itself: whoever shows it applies
// detectionResult().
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

    DetectionDialog(std::uint8_t port, Adapter& adapter, MessageBoxes& messages, Clock& clock,
                    QWidget* parent = nullptr);
    ~DetectionDialog() override;

    // The lamp of attempt i (1 to 3), for inspection.
    const Lamp* lamp(int attempt) const;
    // What the search found, complete once the dialog has closed.
    const DetectionResult& detectionResult() const { return m_result; }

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
    using Step = void (DetectionDialog::*)();
    // The steps of the search, in order; each ends by choosing the next one and its delay.
    void openThePort();
    void lightNextLamp();
    void readSerialNumber();
    void hideLamps();
    void showResult();
    void closeWithResult();

    // Runs `step` after ms milliseconds of the clock, unless giveWay() comes first.
    void after(int ms, Step step);
    void setLampsVisible(bool visible);
    void setLabel(QLabel* label, const QString& text);

    std::unique_ptr<Ui::DetectionDialog> m_ui;
    std::array<Lamp*, kAttempts> m_lamps{};
    const std::uint8_t m_port;
    Adapter& m_adapter;
    MessageBoxes& m_messages;
    Clock& m_clock;
    DetectionResult m_result;
    int m_attempt = 0; // attempts begun so far
    // The context the waiting step's timer is bound to; deleting it cancels the step.
    QObject* m_pendingStep = nullptr;
    bool m_activated = false;
    bool m_finished = false;
};

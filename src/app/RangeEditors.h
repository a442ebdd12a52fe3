#pragma once

#include "app/ArrowStepper.h"
#include "core/EditorRules.h"

#include <QObject>

#include <atomic>
#include <functional>

class QEvent;
class QKeyEvent;
class QLineEdit;
struct ProgramState;

// The main window's range editors: the chart range (an edit and a stepper at each end, values LoT and HiT)
// and the permitted range (likewise, values LoL and HiL). It watches the four edits' keys and focus and
// the four steppers' arrows; the rules live in EditorRules.
class RangeEditors : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QLineEdit* chartLowEdit;
        QLineEdit* chartHighEdit;
        ArrowStepper* chartLowStepper;
        ArrowStepper* chartHighStepper;
        QLineEdit* permittedLowEdit;
        QLineEdit* permittedHighEdit;
        ArrowStepper* permittedLowStepper;
        ArrowStepper* permittedHighStepper;
    };

    // `refresh` is the display refresh (refreshDisplay), which only the chart range triggers.
    RangeEditors(ProgramState& state, const Controls& controls, std::function<void()> refresh,
                 QObject* parent = nullptr);

    // The chart-range editors are enabled while the range is set by hand, the permitted-range editors
    // while the range is watched.
    void setChartRangeEnabled(bool enabled);
    void setPermittedRangeEnabled(bool enabled);

    // Validate the edit's text; an acceptable value goes into `value` and is shown. No refresh.
    void applyChartEdit(QLineEdit* edit, double& value);
    void applyPermittedEdit(QLineEdit* edit, std::atomic<double>& value);
    // Step `value` by one degree; a chart-range step that is shown refreshes the display.
    void stepChartEdit(QLineEdit* edit, double& value, ArrowStepper::Button arrow);
    void stepPermittedEdit(QLineEdit* edit, std::atomic<double>& value, ArrowStepper::Button arrow);

    // Handlers; the key handlers say whether they consumed the key.
    bool onChartEditKeyPress(QLineEdit* edit, QKeyEvent* key);
    bool onPermittedEditKeyPress(QLineEdit* edit, QKeyEvent* key);
    bool onChartEditKeyDown(QLineEdit* edit, QKeyEvent* key);
    bool onPermittedEditKeyDown(QLineEdit* edit, QKeyEvent* key);
    void onChartEditLeft(QLineEdit* edit);
    void onPermittedEditLeft(QLineEdit* edit);
    void onChartStepperClicked(ArrowStepper* stepper, ArrowStepper::Button arrow);
    void onPermittedStepperClicked(ArrowStepper* stepper, ArrowStepper::Button arrow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorRules::Pair chartPair() const;
    EditorRules::Pair permittedPair() const;
    EditorRules::End endOf(QLineEdit* edit) const;
    bool isChartEdit(QLineEdit* edit) const;
    double& chartValue(QLineEdit* edit);
    std::atomic<double>& permittedValue(QLineEdit* edit);

    ProgramState& m_state;
    Controls m_c;
    std::function<void()> m_refresh;
};

#pragma once

#include "EditorRules.h"
#include "UpDown.h"

#include <QObject>

#include <atomic>
#include <functional>

class QEvent;
class QKeyEvent;
class QLineEdit;
struct ProgramState;

// The main window's range editors: the chart range (edtLoT/edtHiT with SpinLoT/SpinHiT, values LoT
// and HiT) and the permitted range (edtLoL/edtHiL with SpinLoL/SpinHiL, values LoL and HiL). It
// watches the four edits' keys and focus and the four arrow pairs; the rules live in EditorRules.
class RangeEditors : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QLineEdit* edtLoT;
        QLineEdit* edtHiT;
        UpDown* SpinLoT;
        UpDown* SpinHiT;
        QLineEdit* edtLoL;
        QLineEdit* edtHiL;
        UpDown* SpinLoL;
        UpDown* SpinHiL;
    };

    // `refresh` is the display refresh (refreshDisplay), which only the chart range triggers.
    RangeEditors(ProgramState& state, const Controls& controls, std::function<void()> refresh,
                 QObject* parent = nullptr);

    // The chart-range editors are enabled while the range is set by hand, the permitted-range editors
    // while the range is watched.
    void setChartRangeEnabled(bool enabled);
    void setPermittedRangeEnabled(bool enabled);

    // Validate the edit's text; an acceptable value goes into T and is shown. No refresh.
    void applyChartEdit(QLineEdit* Edit, double& T);
    void applyPermittedEdit(QLineEdit* Edit, std::atomic<double>& T);
    // Step T by one degree; a chart-range step that is shown refreshes the display.
    void stepChartEdit(QLineEdit* Edit, double& T, UpDown::Button But);
    void stepPermittedEdit(QLineEdit* Edit, std::atomic<double>& T, UpDown::Button But);

    // Handlers; the key handlers say whether they consumed the key.
    bool onChartEditKeyPress(QLineEdit* Edit, QKeyEvent* Key);
    bool onPermittedEditKeyPress(QLineEdit* Edit, QKeyEvent* Key);
    bool onChartEditKeyDown(QLineEdit* Edit, QKeyEvent* Key);
    bool onPermittedEditKeyDown(QLineEdit* Edit, QKeyEvent* Key);
    void onChartEditLeft(QLineEdit* Edit);
    void onPermittedEditLeft(QLineEdit* Edit);
    void onChartSpinClicked(UpDown* Sender, UpDown::Button Button);
    void onPermittedSpinClicked(UpDown* Sender, UpDown::Button Button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorRules::Pair chartPair() const;
    EditorRules::Pair permittedPair() const;
    EditorRules::End endOf(QLineEdit* Edit) const;
    bool isChartEdit(QLineEdit* Edit) const;
    double& chartValue(QLineEdit* Edit);
    std::atomic<double>& permittedValue(QLineEdit* Edit);

    ProgramState& m_state;
    Controls m_c;
    std::function<void()> m_refresh;
};

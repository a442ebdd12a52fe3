#include "app/RangeEditors.h"

#include "core/ProgramState.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <optional>

using EditorRules::Outcome;

namespace {
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & kCommandModifiers);
}

// Typing passes control characters (Backspace, Enter, Ctrl+V, and Delete, which X11 sends as 127),
// '-', '.' and digits.
bool allowedText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 32 || !c.isPrint() || c == QLatin1Char('-') || c == QLatin1Char('.') ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

// A typed character the edits do not take. Keys held with Ctrl, Alt or Meta are commands, not typing.
bool discardsCharacter(const QKeyEvent* key)
{
    return !(key->modifiers() & kCommandModifiers) && !allowedText(key->text());
}

// Up or Down with no Shift, Ctrl, Alt or Meta (the keypad's arrows count as well).
std::optional<ArrowStepper::Button> plainArrow(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ShiftModifier | kCommandModifiers))
        return std::nullopt;
    if (key->key() == Qt::Key_Up)
        return ArrowStepper::Button::Next;
    if (key->key() == Qt::Key_Down)
        return ArrowStepper::Button::Prev;
    return std::nullopt;
}

EditorRules::Step toStep(ArrowStepper::Button button)
{
    return button == ArrowStepper::Button::Next ? EditorRules::Step::Up : EditorRules::Step::Down;
}
} // namespace

RangeEditors::RangeEditors(ProgramState& state, const Controls& controls, std::function<void()> refresh,
                           QObject* parent)
    : QObject(parent), m_state(state), m_c(controls), m_refresh(std::move(refresh))
{
    for (QLineEdit* edit : {m_c.chartLowEdit, m_c.chartHighEdit, m_c.permittedLowEdit, m_c.permittedHighEdit})
        edit->installEventFilter(this);
    connect(m_c.chartLowStepper, &ArrowStepper::clicked, this,
            [this](ArrowStepper::Button b) { onChartStepperClicked(m_c.chartLowStepper, b); });
    connect(m_c.chartHighStepper, &ArrowStepper::clicked, this,
            [this](ArrowStepper::Button b) { onChartStepperClicked(m_c.chartHighStepper, b); });
    connect(m_c.permittedLowStepper, &ArrowStepper::clicked, this,
            [this](ArrowStepper::Button b) { onPermittedStepperClicked(m_c.permittedLowStepper, b); });
    connect(m_c.permittedHighStepper, &ArrowStepper::clicked, this,
            [this](ArrowStepper::Button b) { onPermittedStepperClicked(m_c.permittedHighStepper, b); });
}

void RangeEditors::setChartRangeEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_c.chartLowEdit, m_c.chartHighEdit,
                                                      m_c.chartLowStepper, m_c.chartHighStepper})
        w->setEnabled(enabled);
}

void RangeEditors::setPermittedRangeEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_c.permittedLowEdit, m_c.permittedHighEdit,
                                                      m_c.permittedLowStepper, m_c.permittedHighStepper})
        w->setEnabled(enabled);
}

EditorRules::Pair RangeEditors::chartPair() const
{
    return {m_state.LoT, m_state.HiT};
}

EditorRules::Pair RangeEditors::permittedPair() const
{
    return {m_state.shown().LoL.load(), m_state.shown().HiL.load()};
}

EditorRules::End RangeEditors::endOf(QLineEdit* edit) const
{
    return edit == m_c.chartHighEdit || edit == m_c.permittedHighEdit ? EditorRules::End::Upper
                                                                      : EditorRules::End::Lower;
}

bool RangeEditors::isChartEdit(QLineEdit* edit) const
{
    return edit == m_c.chartLowEdit || edit == m_c.chartHighEdit;
}

double& RangeEditors::chartValue(QLineEdit* edit)
{
    return edit == m_c.chartHighEdit ? m_state.HiT : m_state.LoT;
}

std::atomic<double>& RangeEditors::permittedValue(QLineEdit* edit)
{
    return edit == m_c.permittedHighEdit ? m_state.shown().HiL : m_state.shown().LoL;
}

void RangeEditors::applyChartEdit(QLineEdit* edit, double& value)
{
    const Outcome o = EditorRules::validate(edit->text(), chartPair(), endOf(edit), m_state.Units);
    value = o.value;
    edit->setText(o.text);
}

void RangeEditors::applyPermittedEdit(QLineEdit* edit, std::atomic<double>& value)
{
    // The measuring thread reads the limit while it records a sample: one whole store.
    const Outcome o = EditorRules::validate(edit->text(), permittedPair(), endOf(edit), m_state.Units);
    value.store(o.value);
    edit->setText(o.text);
}

void RangeEditors::stepChartEdit(QLineEdit* edit, double& value, ArrowStepper::Button arrow)
{
    const Outcome o = EditorRules::step(edit->text(), chartPair(), endOf(edit), toStep(arrow), m_state.Units);
    value = o.value;
    edit->setText(o.text);
    if (o.shown)
        m_refresh();
}

void RangeEditors::stepPermittedEdit(QLineEdit* edit, std::atomic<double>& value, ArrowStepper::Button arrow)
{
    const Outcome o =
        EditorRules::step(edit->text(), permittedPair(), endOf(edit), toStep(arrow), m_state.Units);
    value.store(o.value);
    edit->setText(o.text);
}

bool RangeEditors::onChartEditKeyPress(QLineEdit* edit, QKeyEvent* key)
{
    if (!isEnter(key))
        return discardsCharacter(key);
    applyChartEdit(edit, chartValue(edit));
    edit->selectAll();
    m_refresh();
    return true;
}

bool RangeEditors::onPermittedEditKeyPress(QLineEdit* edit, QKeyEvent* key)
{
    if (!isEnter(key))
        return discardsCharacter(key);
    // The new limits show at the next refresh.
    applyPermittedEdit(edit, permittedValue(edit));
    edit->selectAll();
    return true;
}

bool RangeEditors::onChartEditKeyDown(QLineEdit* edit, QKeyEvent* key)
{
    const std::optional<ArrowStepper::Button> button = plainArrow(key);
    if (button)
        stepChartEdit(edit, chartValue(edit), *button);
    return button.has_value();
}

bool RangeEditors::onPermittedEditKeyDown(QLineEdit* edit, QKeyEvent* key)
{
    const std::optional<ArrowStepper::Button> button = plainArrow(key);
    if (button)
        stepPermittedEdit(edit, permittedValue(edit), *button);
    return button.has_value();
}

void RangeEditors::onChartEditLeft(QLineEdit* edit)
{
    applyChartEdit(edit, chartValue(edit));
}

void RangeEditors::onPermittedEditLeft(QLineEdit* edit)
{
    applyPermittedEdit(edit, permittedValue(edit));
}

void RangeEditors::onChartStepperClicked(ArrowStepper* stepper, ArrowStepper::Button arrow)
{
    if (stepper == m_c.chartHighStepper)
        stepChartEdit(m_c.chartHighEdit, m_state.HiT, arrow);
    else
        stepChartEdit(m_c.chartLowEdit, m_state.LoT, arrow);
}

void RangeEditors::onPermittedStepperClicked(ArrowStepper* stepper, ArrowStepper::Button arrow)
{
    if (stepper == m_c.permittedHighStepper)
        stepPermittedEdit(m_c.permittedHighEdit, m_state.shown().HiL, arrow);
    else
        stepPermittedEdit(m_c.permittedLowEdit, m_state.shown().LoL, arrow);
}

bool RangeEditors::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return false;
    const bool chart = isChartEdit(edit);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (chart)
            return onChartEditKeyDown(edit, key) || onChartEditKeyPress(edit, key);
        return onPermittedEditKeyDown(edit, key) || onPermittedEditKeyPress(edit, key);
    }
    case QEvent::InputMethod:
        // Characters composed by an input method are typing too.
        return !allowedText(static_cast<QInputMethodEvent*>(event)->commitString());
    case QEvent::FocusOut: {
        // Leaving the edit for another control; not the window losing activation, the menu bar taking
        // the keyboard, or a context menu opening over the edit (its Paste is not blocked, and is
        // validated like typing).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason) {
            if (chart)
                onChartEditLeft(edit);
            else
                onPermittedEditLeft(edit);
        }
        return false;
    }
    default:
        return false;
    }
}

#include "RangeEditors.h"

#include "ProgramState.h"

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
std::optional<UpDown::Button> plainArrow(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ShiftModifier | kCommandModifiers))
        return std::nullopt;
    if (key->key() == Qt::Key_Up)
        return UpDown::Button::Next;
    if (key->key() == Qt::Key_Down)
        return UpDown::Button::Prev;
    return std::nullopt;
}

EditorRules::Step toStep(UpDown::Button button)
{
    return button == UpDown::Button::Next ? EditorRules::Step::Up : EditorRules::Step::Down;
}
} // namespace

RangeEditors::RangeEditors(ProgramState& state, const Controls& controls, std::function<void()> refresh,
                           QObject* parent)
    : QObject(parent), m_state(state), m_c(controls), m_refresh(std::move(refresh))
{
    for (QLineEdit* edit : {m_c.edtLoT, m_c.edtHiT, m_c.edtLoL, m_c.edtHiL})
        edit->installEventFilter(this);
    connect(m_c.SpinLoT, &UpDown::clicked, this,
            [this](UpDown::Button b) { onChartSpinClicked(m_c.SpinLoT, b); });
    connect(m_c.SpinHiT, &UpDown::clicked, this,
            [this](UpDown::Button b) { onChartSpinClicked(m_c.SpinHiT, b); });
    connect(m_c.SpinLoL, &UpDown::clicked, this,
            [this](UpDown::Button b) { onPermittedSpinClicked(m_c.SpinLoL, b); });
    connect(m_c.SpinHiL, &UpDown::clicked, this,
            [this](UpDown::Button b) { onPermittedSpinClicked(m_c.SpinHiL, b); });
}

void RangeEditors::setChartRangeEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_c.edtLoT, m_c.edtHiT, m_c.SpinLoT, m_c.SpinHiT})
        w->setEnabled(enabled);
}

void RangeEditors::setPermittedRangeEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_c.edtLoL, m_c.edtHiL, m_c.SpinLoL, m_c.SpinHiL})
        w->setEnabled(enabled);
}

EditorRules::Pair RangeEditors::chartPair() const
{
    return {m_state.LoT, m_state.HiT};
}

EditorRules::Pair RangeEditors::permittedPair() const
{
    return {m_state.LoL.load(), m_state.HiL.load()};
}

EditorRules::End RangeEditors::endOf(QLineEdit* Edit) const
{
    return Edit == m_c.edtHiT || Edit == m_c.edtHiL ? EditorRules::End::Upper : EditorRules::End::Lower;
}

bool RangeEditors::isChartEdit(QLineEdit* Edit) const
{
    return Edit == m_c.edtLoT || Edit == m_c.edtHiT;
}

double& RangeEditors::chartValue(QLineEdit* Edit)
{
    return Edit == m_c.edtHiT ? m_state.HiT : m_state.LoT;
}

std::atomic<double>& RangeEditors::permittedValue(QLineEdit* Edit)
{
    return Edit == m_c.edtHiL ? m_state.HiL : m_state.LoL;
}

void RangeEditors::applyChartEdit(QLineEdit* Edit, double& T)
{
    const Outcome o = EditorRules::validate(Edit->text(), chartPair(), endOf(Edit));
    T = o.value;
    Edit->setText(o.text);
}

void RangeEditors::applyPermittedEdit(QLineEdit* Edit, std::atomic<double>& T)
{
    // The measuring thread reads the limit while it records a sample: one whole store.
    const Outcome o = EditorRules::validate(Edit->text(), permittedPair(), endOf(Edit));
    T.store(o.value);
    Edit->setText(o.text);
}

void RangeEditors::stepChartEdit(QLineEdit* Edit, double& T, UpDown::Button But)
{
    const Outcome o = EditorRules::step(Edit->text(), chartPair(), endOf(Edit), toStep(But));
    T = o.value;
    Edit->setText(o.text);
    if (o.shown)
        m_refresh();
}

void RangeEditors::stepPermittedEdit(QLineEdit* Edit, std::atomic<double>& T, UpDown::Button But)
{
    const Outcome o = EditorRules::step(Edit->text(), permittedPair(), endOf(Edit), toStep(But));
    T.store(o.value);
    Edit->setText(o.text);
}

bool RangeEditors::onChartEditKeyPress(QLineEdit* Edit, QKeyEvent* Key)
{
    if (!isEnter(Key))
        return discardsCharacter(Key);
    applyChartEdit(Edit, chartValue(Edit));
    Edit->selectAll();
    m_refresh();
    return true;
}

bool RangeEditors::onPermittedEditKeyPress(QLineEdit* Edit, QKeyEvent* Key)
{
    if (!isEnter(Key))
        return discardsCharacter(Key);
    // The new limits show at the next refresh.
    applyPermittedEdit(Edit, permittedValue(Edit));
    Edit->selectAll();
    return true;
}

bool RangeEditors::onChartEditKeyDown(QLineEdit* Edit, QKeyEvent* Key)
{
    const std::optional<UpDown::Button> button = plainArrow(Key);
    if (button)
        stepChartEdit(Edit, chartValue(Edit), *button);
    return button.has_value();
}

bool RangeEditors::onPermittedEditKeyDown(QLineEdit* Edit, QKeyEvent* Key)
{
    const std::optional<UpDown::Button> button = plainArrow(Key);
    if (button)
        stepPermittedEdit(Edit, permittedValue(Edit), *button);
    return button.has_value();
}

void RangeEditors::onChartEditLeft(QLineEdit* Edit)
{
    applyChartEdit(Edit, chartValue(Edit));
}

void RangeEditors::onPermittedEditLeft(QLineEdit* Edit)
{
    applyPermittedEdit(Edit, permittedValue(Edit));
}

void RangeEditors::onChartSpinClicked(UpDown* Sender, UpDown::Button Button)
{
    if (Sender == m_c.SpinHiT)
        stepChartEdit(m_c.edtHiT, m_state.HiT, Button);
    else
        stepChartEdit(m_c.edtLoT, m_state.LoT, Button);
}

void RangeEditors::onPermittedSpinClicked(UpDown* Sender, UpDown::Button Button)
{
    if (Sender == m_c.SpinHiL)
        stepPermittedEdit(m_c.edtHiL, m_state.HiL, Button);
    else
        stepPermittedEdit(m_c.edtLoL, m_state.LoL, Button);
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

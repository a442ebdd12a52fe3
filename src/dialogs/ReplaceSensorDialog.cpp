/*
 * Lists the candidate probes and hands back the ROM of one whose type equals the place's. The
 * constructor builds the controls in code; currentRowChanged turns OK on and off, and both OK and
 * activating a row end in acceptChosen. That method alone fills m_chosen, so it stays empty after
 * a cancel or a refused probe.
 */
#include "dialogs/ReplaceSensorDialog.h"

#include "core/SensorName.h"
#include "core/Texts.h"
#include "core/UiFont.h"
#include "platform/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kDialogFontPx = 11; // the sensor dialog's
constexpr int kListWidth = 300;
constexpr int kListRows = 6;
} // namespace

ReplaceSensorDialog::ReplaceSensorDialog(const QString& placeName, std::uint8_t type,
                                         std::vector<SensorProbeActions::Candidate> candidates,
                                         MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), m_type(type), m_candidates(std::move(candidates)), m_messages(messages)
{
    setObjectName(QStringLiteral("ReplaceSensorDialog"));
    setWindowTitle(Texts::ReplaceCaption);
    setModal(true);
    setFont(uiFont(kDialogFontPx));

    auto* layout = new QVBoxLayout(this);
    // With nothing to choose the label says so, the list is hidden and OK stays disabled, which
    // leaves Cancel.
    auto* prompt = new QLabel(m_candidates.empty() ? QString(Texts::ReplaceNoCandidates)
                                                   : Texts::ReplacePrompt.arg(placeName),
                              this);
    prompt->setObjectName(QStringLiteral("promptLabel"));
    prompt->setWordWrap(true);
    layout->addWidget(prompt);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("candidateList"));
    // Items go in by the vector's order and are not sorted, so a row number is also the index
    // acceptChosen uses in m_candidates.
    for (const auto& c : m_candidates)
        m_list->addItem(Texts::ReplaceCandidate.arg(c.rom, sensorName(c.type)));
    m_list->setFixedWidth(kListWidth);
    m_list->setFixedHeight(m_list->fontMetrics().height() * kListRows);
    m_list->setVisible(!m_candidates.empty());
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(Texts::ButtonOk, QDialogButtonBox::AcceptRole);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setEnabled(false);
    m_okButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(Texts::ButtonCancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    // The window follows its layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_okButton->setEnabled(row >= 0); });
    connect(m_list, &QListWidget::itemActivated, this, &ReplaceSensorDialog::acceptChosen);
    connect(m_okButton, &QPushButton::clicked, this, &ReplaceSensorDialog::acceptChosen);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReplaceSensorDialog::acceptChosen()
{
    // No current row is -1, so the check must come before the cast to size_t, which would make it
    // a huge index.
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_candidates.size()))
        return;
    const SensorProbeActions::Candidate& c = m_candidates[static_cast<std::size_t>(row)];
    if (c.type != m_type) {
        // A probe of another model reads and is set up otherwise: the place's range, history and
        // calibration habits would not fit it.
        m_messages.show(MsgIcon::Warning,
                        Texts::ReplaceOtherModel.arg(c.rom, sensorName(c.type), sensorName(m_type)));
        return;
    }
    // Stored before accept(), so a handler of the accepted signal already reads the choice.
    m_chosen = c.rom;
    accept();
}

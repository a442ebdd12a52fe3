#include "ColorSettingsDialog.h"

#include "ui_ColorSettingsDialog.h"

#include "ColorSwatch.h"
#include "Colors.h"
#include "ProgramState.h"
#include "SensorName.h"
#include "Texts.h"
#include "UiFont.h"

namespace {
// Font sizes in pixels: the dialog's own text and the reading.
constexpr int kDialogFontPx = 11;
constexpr int kReadingFontPx = 19;
} // namespace

ColorSettingsDialog::ColorSettingsDialog(ProgramState& state, const QString& reading, ColorChooser chooser,
                                         QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ColorSettingsDialog>()), m_state(state),
      m_chooser(std::move(chooser))
{
    m_ui->setupUi(this);
    setWindowTitle(Texts::ColorSettingsCaption);
    setFixedSize(size());
    setFont(uiFont(kDialogFontPx));
    m_ui->TempValue->setFont(uiFont(kReadingFontPx, true));

    m_ui->pnlTemp->setColor(m_state.TempColor);
    m_ui->pnlUpT->setColor(m_state.HPTColor);
    m_ui->pnlDownT->setColor(m_state.LPTColor);
    m_ui->pnlValueT->setColor(m_state.TempValueColor);
    m_ui->pnlNormalT->setColor(m_state.NormalColor);
    m_ui->pnlLowerT->setColor(m_state.LoTColor);
    m_ui->pnlUpperT->setColor(m_state.HiTColor);
    m_ui->pnlPassiveT->setColor(m_state.StopColor);
    m_ui->pnlErrorT->setColor(m_state.ErrorColor);
    for (ColorSwatch* swatch : findChildren<ColorSwatch*>())
        connect(swatch, &ColorSwatch::doubleClicked, this, [this, swatch] { chooseColor(swatch); });

    m_ui->SensorCOD->setTitle(sensorName(m_state.SensorType));
    m_ui->EditSN->setText(m_state.SerialNumber);
    showReading(reading);

    connect(m_ui->btnOK, &QPushButton::clicked, this, &ColorSettingsDialog::storeAndClose);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ColorSettingsDialog::~ColorSettingsDialog() = default;

void ColorSettingsDialog::chooseColor(ColorSwatch* swatch)
{
    const QColor chosen = m_chooser(toQColor(swatch->color()), this);
    if (chosen.isValid())
        swatch->setColor(makeTColor(chosen.red(), chosen.green(), chosen.blue()));
}

void ColorSettingsDialog::showReading(const QString& text)
{
    m_ui->TempValue->setText(text);
}

void ColorSettingsDialog::storeAndClose()
{
    m_state.TempColor = m_ui->pnlTemp->color();
    m_state.HPTColor = m_ui->pnlUpT->color();
    m_state.LPTColor = m_ui->pnlDownT->color();
    m_state.TempValueColor = m_ui->pnlValueT->color();
    m_state.NormalColor = m_ui->pnlNormalT->color();
    m_state.LoTColor = m_ui->pnlLowerT->color();
    m_state.HiTColor = m_ui->pnlUpperT->color();
    m_state.StopColor = m_ui->pnlPassiveT->color();
    m_state.ErrorColor = m_ui->pnlErrorT->color();
    accept();
}

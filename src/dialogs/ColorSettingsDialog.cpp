#include "dialogs/ColorSettingsDialog.h"

#include "ui_ColorSettingsDialog.h"

#include "core/Colors.h"
#include "core/ProgramState.h"
#include "core/SensorName.h"
#include "core/Texts.h"
#include "core/UiFont.h"
#include "dialogs/ColorSwatch.h"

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
    m_ui->readingLabel->setFont(uiFont(kReadingFontPx, true));

    m_ui->chartCurveSwatch->setColor(m_state.shown().TempColor);
    m_ui->chartUpperLimitSwatch->setColor(m_state.HPTColor);
    m_ui->chartLowerLimitSwatch->setColor(m_state.LPTColor);
    m_ui->indicatorTextSwatch->setColor(m_state.TempValueColor);
    m_ui->indicatorNormalSwatch->setColor(m_state.NormalColor);
    m_ui->indicatorTooLowSwatch->setColor(m_state.LoTColor);
    m_ui->indicatorTooHighSwatch->setColor(m_state.HiTColor);
    m_ui->indicatorPassiveSwatch->setColor(m_state.StopColor);
    m_ui->indicatorErrorSwatch->setColor(m_state.ErrorColor);
    for (ColorSwatch* swatch : findChildren<ColorSwatch*>())
        connect(swatch, &ColorSwatch::doubleClicked, this, [this, swatch] { chooseColor(swatch); });

    m_ui->sensorGroup->setTitle(m_state.shown().name());
    m_ui->serialNumberEdit->setText(m_state.shown().romCode());
    showReading(reading);

    connect(m_ui->okButton, &QPushButton::clicked, this, &ColorSettingsDialog::storeAndClose);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ColorSettingsDialog::~ColorSettingsDialog() = default;

void ColorSettingsDialog::chooseColor(ColorSwatch* swatch)
{
    const QColor chosen = m_chooser(toQColor(swatch->color()), this);
    if (chosen.isValid())
        swatch->setColor(tcolorFromRgb(chosen.red(), chosen.green(), chosen.blue()));
}

void ColorSettingsDialog::showReading(const QString& text)
{
    m_ui->readingLabel->setText(text);
}

void ColorSettingsDialog::storeAndClose()
{
    m_state.shown().TempColor = m_ui->chartCurveSwatch->color();
    m_state.HPTColor = m_ui->chartUpperLimitSwatch->color();
    m_state.LPTColor = m_ui->chartLowerLimitSwatch->color();
    m_state.TempValueColor = m_ui->indicatorTextSwatch->color();
    m_state.NormalColor = m_ui->indicatorNormalSwatch->color();
    m_state.LoTColor = m_ui->indicatorTooLowSwatch->color();
    m_state.HiTColor = m_ui->indicatorTooHighSwatch->color();
    m_state.StopColor = m_ui->indicatorPassiveSwatch->color();
    m_state.ErrorColor = m_ui->indicatorErrorSwatch->color();
    accept();
}

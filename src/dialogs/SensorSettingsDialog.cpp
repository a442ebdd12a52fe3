/*
 * Edits one sensor place, its calibration and its probe's resolution, together with the program's
 * indicator and chart colours. The constructor fills the form from a copy of the place's settings
 * and builds three tab pages in code. Edits stay in the controls until OK runs storeAndClose,
 * which asks refusal() first and then copies them into m_settings and m_state; Cancel copies
 * nothing. Saving the resolution and the clone check go to the services at once instead, and OK is
 * disabled until their callbacks have come. Rules, actions and messages may be absent, and the
 * controls that need them are then disabled or show less.
 */
#include "dialogs/SensorSettingsDialog.h"

#include "ui_SensorSettingsDialog.h"

#include "core/Colors.h"
#include "core/FormatTemp.h"
#include "core/ProgramState.h"
#include "core/SensorModels.h"
#include "core/SensorName.h"
#include "core/Texts.h"
#include "core/UiFont.h"
#include "dialogs/ColorSwatch.h"
#include "dialogs/ReplaceSensorDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Font sizes in pixels: the dialog's own text and the reading.
constexpr int kDialogFontPx = 11;
constexpr int kReadingFontPx = 19;
// The editors' steps and decimals: the range as the window's range editors keep it, the calibration
// finer, since a reference thermometer reads to hundredths.
constexpr int kRangeDecimals = 1;
// Also decides the step in temperatureEdit: one decimal steps by 1.0, two by 0.1.
constexpr int kCalibrationDecimals = 2;
// How far the calibration editors go: past what the rule accepts, so that its refusal is what the user
// sees rather than an editor that silently stops.
constexpr double kOffsetEditLimit = 50.0;
constexpr double kPointEditMin = -100.0;
constexpr double kPointEditMax = 200.0;
// A refusal's colour: the program's error red.
constexpr auto kProblemStyle = "color: #c00000";
// The calibration kinds, as the button group's ids.
constexpr int kKindNone = 0;
constexpr int kKindOffset = 1;
constexpr int kKindTwoPoints = 2;

// In °C: the calibration's points are typed in °C.
QString tempText(double t)
{
    return Texts::IndicatorTemp.arg(formatTemp(t), unitSymbol(TempUnit::Celsius));
}

QString msText(double ms)
{
    // Up to six significant digits without trailing zeros: 750.0 gives "750" and 93.75 gives
    // "93.75".
    return QString::number(ms, 'g', 6);
}

// Range and decimals are set before a caller gives the editor its value, because setValue clamps
// to the one and rounds to the other: with one decimal 21.26 becomes 21.3.
QDoubleSpinBox* temperatureEdit(QWidget* parent, const char* name, double min, double max, int decimals)
{
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setLocale(QLocale::c()); // "." whatever the desktop's locale, as everywhere in the program
    edit->setRange(min, max);
    edit->setDecimals(decimals);
    edit->setSingleStep(decimals == kRangeDecimals ? 1.0 : 0.1);
    // valueChanged comes while the user types, so the calibration preview follows the typing.
    edit->setKeyboardTracking(true);
    return edit;
}

QLabel* problemLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setStyleSheet(QLatin1String(kProblemStyle));
    label->hide();
    return label;
}

// An empty text hides the label, so callers pass a check's result straight on, whether it refused
// or not.
void showProblem(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}
} // namespace

// m_settings is the dialog's own copy, so edits do not touch the caller's sensor. setupUi must
// come first, as it creates the pages and swatches that the rest fills in.
SensorSettingsDialog::SensorSettingsDialog(ProgramState& state, const SensorSettingsModel& sensor,
                                           const QString& reading, const Services& services,
                                           ColorChooser chooser, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SensorSettingsDialog>()), m_state(state), m_settings(sensor),
      m_services(services), m_chooser(std::move(chooser))
{
    m_ui->setupUi(this);
    setWindowTitle(Texts::ColorSettingsCaption);
    setFixedSize(size());
    setFont(uiFont(kDialogFontPx));
    m_ui->readingLabel->setFont(uiFont(kReadingFontPx, true));

    m_ui->chartCurveSwatch->setColor(m_settings.color);
    m_ui->chartUpperLimitSwatch->setColor(m_state.HPTColor);
    m_ui->chartLowerLimitSwatch->setColor(m_state.LPTColor);
    m_ui->indicatorTextSwatch->setColor(m_state.TempValueColor);
    m_ui->indicatorNormalSwatch->setColor(m_state.NormalColor);
    m_ui->indicatorTooLowSwatch->setColor(m_state.LoTColor);
    m_ui->indicatorTooHighSwatch->setColor(m_state.HiTColor);
    m_ui->indicatorPassiveSwatch->setColor(m_state.StopColor);
    m_ui->indicatorErrorSwatch->setColor(m_state.ErrorColor);
    // Finds the swatches by type in the whole widget tree, so one added to the form is wired
    // without a line here. Its colour must still be loaded above and stored in storeAndClose.
    for (ColorSwatch* swatch : findChildren<ColorSwatch*>())
        connect(swatch, &ColorSwatch::doubleClicked, this, [this, swatch] { chooseColor(swatch); });

    // A place without a name goes under its probe's model name, as in chooseReplacement.
    m_ui->sensorGroup->setTitle(m_settings.name.isEmpty() ? sensorName(m_settings.type) : m_settings.name);
    m_ui->serialNumberEdit->setText(m_settings.rom);
    showReading(reading);

    m_ui->sensorTabs->setTabText(0, Texts::PlacePage);
    m_ui->sensorTabs->setTabText(1, Texts::CalibrationPage);
    m_ui->sensorTabs->setTabText(2, Texts::ProbePage);
    buildPlacePage();
    buildCalibrationPage();
    buildProbePage();

    connect(m_ui->okButton, &QPushButton::clicked, this, &SensorSettingsDialog::storeAndClose);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Edits the place the program state shows. With empty services the replace, save and clone buttons
// and the calibration kinds are disabled, while the name, range and colours can still be edited.
SensorSettingsDialog::SensorSettingsDialog(ProgramState& state, const QString& reading, ColorChooser chooser,
                                           QWidget* parent)
    : SensorSettingsDialog(state, placeSettingsOf(state.shown()), reading, Services{}, std::move(chooser),
                           parent)
{
}

SensorSettingsDialog::~SensorSettingsDialog() = default;

void SensorSettingsDialog::buildPlacePage()
{
    QWidget* page = m_ui->placePage;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_nameEdit = new QLineEdit(m_settings.name, page);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setMaxLength(static_cast<int>(kMaxSensorNameLength));
    m_nameEdit->setPlaceholderText(Texts::PlaceNameHint);
    form->addRow(Texts::PlaceName, m_nameEdit);
    layout->addLayout(form);

    auto* rangeLabel = new QLabel(Texts::PlaceRange, page);
    layout->addWidget(rangeLabel);
    auto* range = new QHBoxLayout;
    m_lowEdit = temperatureEdit(page, "lowEdit", kSensorMin, kSensorMax, kRangeDecimals);
    m_highEdit = temperatureEdit(page, "highEdit", kSensorMin, kSensorMax, kRangeDecimals);
    m_lowEdit->setValue(m_settings.low);
    m_highEdit->setValue(m_settings.high);
    range->addWidget(new QLabel(Texts::PlaceRangeFrom, page));
    range->addWidget(m_lowEdit);
    range->addWidget(new QLabel(Texts::PlaceRangeTo, page));
    range->addWidget(m_highEdit);
    range->addStretch();
    layout->addLayout(range);
    m_watchBox = new QCheckBox(Texts::PlaceWatch, page);
    m_watchBox->setObjectName(QStringLiteral("watchBox"));
    m_watchBox->setChecked(m_settings.watched);
    layout->addWidget(m_watchBox);

    layout->addStretch();
    m_replaceButton = new QPushButton(Texts::ReplaceProbe, page);
    m_replaceButton->setObjectName(QStringLiteral("replaceButton"));
    // chooseReplacement uses actions and messages without checking them, so this condition is its
    // guard.
    m_replaceButton->setEnabled(m_services.actions && m_services.messages && !m_settings.rom.isEmpty());
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(m_replaceButton);
    replaceRow->addStretch();
    layout->addLayout(replaceRow);
    m_replacementLabel = new QLabel(page);
    m_replacementLabel->setObjectName(QStringLiteral("replacementLabel"));
    m_replacementLabel->setWordWrap(true);
    m_replacementLabel->hide();
    layout->addWidget(m_replacementLabel);
    m_placeProblem = problemLabel(page, "placeProblem");
    layout->addWidget(m_placeProblem);
    connect(m_replaceButton, &QPushButton::clicked, this, &SensorSettingsDialog::chooseReplacement);
}

// Builds the three calibration kinds with their editors and fills them from m_settings. The
// signals are connected after the values are set, so filling starts no preview on half-built
// controls; the closing showCalibration call brings everything up to date once.
void SensorSettingsDialog::buildCalibrationPage()
{
    QWidget* page = m_ui->calibrationPage;
    auto* layout = new QVBoxLayout(page);
    m_kinds = new QButtonGroup(page);
    const auto addKind = [&](const Text& text, int id, const char* name) {
        auto* button = new QRadioButton(text, page);
        button->setObjectName(QLatin1String(name));
        m_kinds->addButton(button, id);
        return button;
    };

    layout->addWidget(addKind(Texts::CalibrationNone, kKindNone, "noCalibrationButton"));
    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(addKind(Texts::CalibrationOffset, kKindOffset, "offsetButton"));
    m_offsetEdit =
        temperatureEdit(page, "offsetEdit", -kOffsetEditLimit, kOffsetEditLimit, kCalibrationDecimals);
    m_offsetEdit->setValue(m_settings.calibration.offset);
    offsetRow->addWidget(m_offsetEdit);
    offsetRow->addStretch();
    layout->addLayout(offsetRow);

    layout->addWidget(addKind(Texts::CalibrationTwoPoints, kKindTwoPoints, "twoPointsButton"));
    auto* points = new QGridLayout;
    points->addWidget(new QLabel(Texts::CalibrationRawColumn, page), 0, 1);
    points->addWidget(new QLabel(Texts::CalibrationTrueColumn, page), 0, 2);
    const ProbeCalibration& c = m_settings.calibration;
    // A probe never calibrated starts its two points from ice water and boiling water.
    const bool fresh = c == ProbeCalibration{};
    // Order raw1, true1, raw2, true2, the same as the names below and the indices
    // editedCalibration reads.
    const double values[4] = {c.raw1, c.true1, fresh ? 100.0 : c.raw2, fresh ? 100.0 : c.true2};
    const char* const names[4] = {"raw1Edit", "true1Edit", "raw2Edit", "true2Edit"};
    for (int i = 0; i < 4; ++i) {
        m_pointEdits[i] = temperatureEdit(page, names[i], kPointEditMin, kPointEditMax, kCalibrationDecimals);
        m_pointEdits[i]->setValue(values[i]);
        // Row 0 holds the headings and column 0 the point labels: i = 0 goes to (1, 1), 1 to (1,
        // 2), 2 to (2, 1) and 3 to (2, 2).
        points->addWidget(m_pointEdits[i], 1 + i / 2, 1 + i % 2);
    }
    points->addWidget(new QLabel(Texts::CalibrationPoint.arg(1), page), 1, 0);
    points->addWidget(new QLabel(Texts::CalibrationPoint.arg(2), page), 2, 0);
    points->setColumnStretch(3, 1);
    layout->addLayout(points);

    layout->addStretch();
    m_nowLabel = new QLabel(page);
    m_nowLabel->setObjectName(QStringLiteral("nowLabel"));
    layout->addWidget(m_nowLabel);
    m_calibrationProblem = problemLabel(page, "calibrationProblem");
    layout->addWidget(m_calibrationProblem);

    const int kind = c.kind == ProbeCalibration::Kind::Offset      ? kKindOffset
                     : c.kind == ProbeCalibration::Kind::TwoPoints ? kKindTwoPoints
                                                                   : kKindNone;
    m_kinds->button(kind)->setChecked(true);
    // Without rules this message stays up: showCalibration returns before it reaches the problem
    // label, and refusal() leaves the label alone.
    if (!m_services.rules) {
        for (QAbstractButton* b : m_kinds->buttons())
            b->setEnabled(false);
        showProblem(m_calibrationProblem, Texts::CalibrationNoRule);
    }
    // Changing the kind toggles two buttons, the old one off and the new one on; acting on the one
    // turned on updates the preview once.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            showCalibration();
    });
    connect(m_offsetEdit, &QDoubleSpinBox::valueChanged, this, &SensorSettingsDialog::showCalibration);
    for (QDoubleSpinBox* edit : m_pointEdits)
        connect(edit, &QDoubleSpinBox::valueChanged, this, &SensorSettingsDialog::showCalibration);
    showCalibration();
}

// Builds the resolution, save and clone check controls. The resolution controls are created
// whatever the model and hidden when it has no configuration, so the other methods can use them
// without null checks.
void SensorSettingsDialog::buildProbePage()
{
    QWidget* page = m_ui->probePage;
    auto* layout = new QVBoxLayout(page);
    const SensorModel& model = modelOf(m_settings.type);
    // A command to the probe needs both the service and a ROM to address. The buttons enabled by
    // this let saveResolution and checkClone use m_services.actions unchecked.
    const bool probe = m_services.actions && !m_settings.rom.isEmpty();

    auto* resolutionRow = new QHBoxLayout;
    auto* resolutionLabel = new QLabel(Texts::ResolutionLabel, page);
    resolutionRow->addWidget(resolutionLabel);
    m_resolutionBox = new QComboBox(page);
    m_resolutionBox->setObjectName(QStringLiteral("resolutionBox"));
    // The texts are left empty for showResolutionTimes to fill; the bits travel as item data,
    // which editedBits reads.
    for (int bits = kFewestResolutionBits; bits <= kMostResolutionBits; ++bits)
        m_resolutionBox->addItem(QString(), bits);
    // Items start at the fewest bits, so the index is the bits less that number: the fewest gives
    // 0, one more gives 1. The clamp puts a setting outside the range on the nearest end.
    m_resolutionBox->setCurrentIndex(
        std::clamp(m_settings.resolutionBits, kFewestResolutionBits, kMostResolutionBits) -
        kFewestResolutionBits);
    resolutionRow->addWidget(m_resolutionBox);
    resolutionRow->addStretch();
    layout->addLayout(resolutionRow);
    m_resolutionNote = new QLabel(Texts::ResolutionNotOffered.arg(msText(model.conversionMs)), page);
    m_resolutionNote->setObjectName(QStringLiteral("resolutionNote"));
    m_resolutionNote->setWordWrap(true);
    layout->addWidget(m_resolutionNote);

    m_saveButton = new QPushButton(Texts::SaveToProbe, page);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(m_saveButton);
    saveRow->addStretch();
    layout->addLayout(saveRow);
    m_saveResult = new QLabel(page);
    m_saveResult->setObjectName(QStringLiteral("saveResult"));
    m_saveResult->setWordWrap(true);
    layout->addWidget(m_saveResult);

    m_busTimeLabel = new QLabel(page);
    m_busTimeLabel->setObjectName(QStringLiteral("busTimeLabel"));
    layout->addWidget(m_busTimeLabel);

    m_cloneButton = new QPushButton(Texts::CloneCheck, page);
    m_cloneButton->setObjectName(QStringLiteral("cloneButton"));
    m_cloneButton->setEnabled(probe);
    auto* cloneRow = new QHBoxLayout;
    cloneRow->addWidget(m_cloneButton);
    cloneRow->addStretch();
    layout->addLayout(cloneRow);
    // The findings take a line each, more than the page has room for with every check listed: a box of
    // their own that scrolls, which also lets them be copied.
    m_cloneResult = new QPlainTextEdit(page);
    m_cloneResult->setObjectName(QStringLiteral("cloneResult"));
    m_cloneResult->setReadOnly(true);
    m_cloneResult->setFrameShape(QFrame::NoFrame);
    m_cloneResult->viewport()->setAutoFillBackground(false);
    m_cloneResult->document()->setDocumentMargin(0);
    layout->addWidget(m_cloneResult, 1);

    // The DS1820 and DS18S20 have no configuration byte: nothing to set or save.
    const bool offered = model.hasConfiguration;
    resolutionLabel->setVisible(offered);
    m_resolutionBox->setVisible(offered);
    m_saveButton->setVisible(offered);
    m_saveResult->setVisible(offered);
    m_resolutionNote->setVisible(!offered);
    m_saveButton->setEnabled(probe);
    m_busTimeLabel->setVisible(probe);

    // Connected after the index was set, hence the direct call below for the first texts.
    connect(m_resolutionBox, &QComboBox::currentIndexChanged, this,
            &SensorSettingsDialog::showResolutionTimes);
    connect(m_saveButton, &QPushButton::clicked, this, &SensorSettingsDialog::saveResolution);
    connect(m_cloneButton, &QPushButton::clicked, this, &SensorSettingsDialog::checkClone);
    showResolutionTimes();
}

// An invalid colour from the chooser leaves the swatch as it was. A valid one stays in the swatch
// until storeAndClose.
void SensorSettingsDialog::chooseColor(ColorSwatch* swatch)
{
    const QColor chosen = m_chooser(toQColor(swatch->color()), this);
    if (chosen.isValid())
        swatch->setColor(tcolorFromRgb(chosen.red(), chosen.green(), chosen.blue()));
}

void SensorSettingsDialog::showReading(const QString& text)
{
    m_ui->readingLabel->setText(text);
}

// Keeps the reading as it was before correction, so that later edits of the calibration are
// previewed on the same value.
void SensorSettingsDialog::showProbeReading(double raw)
{
    m_raw = raw;
    showCalibration();
}

ProbeCalibration SensorSettingsDialog::editedCalibration() const
{
    // Starts from the stored calibration, so a field without an editor here would keep its value.
    ProbeCalibration c = m_settings.calibration;
    switch (m_kinds->checkedId()) {
    case kKindOffset:
        c.kind = ProbeCalibration::Kind::Offset;
        break;
    case kKindTwoPoints:
        c.kind = ProbeCalibration::Kind::TwoPoints;
        break;
    // Covers kKindNone and also -1, which checkedId() gives when no button is checked.
    default:
        c.kind = ProbeCalibration::Kind::None;
        break;
    }
    // The numbers are taken whatever the kind, so what was typed for another kind is kept with the
    // calibration.
    c.offset = m_offsetEdit->value();
    c.raw1 = m_pointEdits[0]->value();
    c.true1 = m_pointEdits[1]->value();
    c.raw2 = m_pointEdits[2]->value();
    c.true2 = m_pointEdits[3]->value();
    return c;
}

// Enables the editors of the chosen kind, shows the rule's refusal and previews the correction on
// the last raw reading. Runs on a change of kind or number and on a new reading.
void SensorSettingsDialog::showCalibration()
{
    const ProbeCalibration c = editedCalibration();
    const bool rules = m_services.rules != nullptr;
    m_offsetEdit->setEnabled(rules && c.kind == ProbeCalibration::Kind::Offset);
    for (QDoubleSpinBox* edit : m_pointEdits)
        edit->setEnabled(rules && c.kind == ProbeCalibration::Kind::TwoPoints);
    // With no rule to correct by, the reading stands on both sides of the text.
    if (!rules) {
        m_nowLabel->setText(isFailedReading(m_raw)
                                ? QString(Texts::CalibrationNoReading)
                                : Texts::CalibrationNow.arg(tempText(m_raw), tempText(m_raw)));
        return;
    }
    const QString refusal = m_services.rules->calibrationRefusal(c);
    showProblem(m_calibrationProblem, refusal);
    // A refused calibration is not handed to corrected(): the no-reading mark stands in place of
    // the result.
    if (isFailedReading(m_raw))
        m_nowLabel->setText(Texts::CalibrationNoReading);
    else
        m_nowLabel->setText(Texts::CalibrationNow.arg(
            tempText(m_raw), refusal.isEmpty()
                                 ? tempText(m_services.rules->corrected(c, m_raw))
                                 : Texts::IndicatorNoReading.arg(unitSymbol(TempUnit::Celsius))));
}

int SensorSettingsDialog::editedBits() const
{
    return m_resolutionBox->currentData().toInt();
}

// Writes the conversion time beside each item's bits, or the bits alone without rules. Changing
// item texts leaves the current index alone, so the slot does not set itself off again.
void SensorSettingsDialog::showResolutionTimes()
{
    for (int i = 0; i < m_resolutionBox->count(); ++i) {
        const int bits = m_resolutionBox->itemData(i).toInt();
        m_resolutionBox->setItemText(i, m_services.rules
                                            ? Texts::ResolutionItem.arg(bits).arg(msText(
                                                  m_services.rules->conversionMs(m_settings.type, bits)))
                                            : QString::number(bits));
    }
    if (m_services.actions && !m_settings.rom.isEmpty()) {
        // A model without configuration has no bits to choose, so the bus time is asked for at the
        // most bits.
        const int bits = modelOf(m_settings.type).hasConfiguration ? editedBits() : kMostResolutionBits;
        m_busTimeLabel->setText(
            Texts::BusConversionTime.arg(msText(m_services.actions->busConversionMs(m_settings.rom, bits))));
    }
}

// Sends the chosen bits off at once, apart from OK. The result arrives through the callback, which
// must come once per call, since it takes back one step of m_pending.
void SensorSettingsDialog::saveResolution()
{
    const int bits = editedBits();
    m_saveButton->setEnabled(false);
    m_saveResult->setText(Texts::SavingToProbe);
    // Counts the commands still out, shared with checkClone. With a save and a clone check both
    // running it is 2; the first answer makes it 1 and OK stays disabled, the second makes it 0
    // and enables OK. Raised before the call, so a callback that runs at once still finds its step
    // to take back.
    ++m_pending;
    m_ui->okButton->setEnabled(false);
    // The dialog can be closed with Cancel while the command runs. QPointer turns null when the
    // dialog is destroyed, which a captured this would not show.
    QPointer<SensorSettingsDialog> self(this);
    m_services.actions->saveResolution(m_settings.rom, bits, [self](const QString& text) {
        if (!self)
            return; // closed meanwhile: the procedure has ended all the same
        self->m_saveResult->setText(text);
        self->m_saveButton->setEnabled(true);
        self->m_ui->okButton->setEnabled(--self->m_pending == 0);
    });
}

// Works as saveResolution does, with its own button and result box, so the two can overlap.
void SensorSettingsDialog::checkClone()
{
    m_cloneButton->setEnabled(false);
    m_cloneResult->setPlainText(Texts::CloneChecking);
    ++m_pending;
    m_ui->okButton->setEnabled(false);
    QPointer<SensorSettingsDialog> self(this);
    m_services.actions->cloneCheck(m_settings.rom, [self](const QString& text) {
        if (!self)
            return;
        self->m_cloneResult->setPlainText(text);
        self->m_cloneButton->setEnabled(true);
        self->m_ui->okButton->setEnabled(--self->m_pending == 0);
    });
}

// Notes another probe for the place: m_settings.rom is left as it is, and the choice goes to
// m_settings.replacement in storeAndClose. Leaving the list with Cancel keeps an earlier choice.
void SensorSettingsDialog::chooseReplacement()
{
    // Takes the name as typed now, though not yet stored, so the prompt agrees with the name
    // field.
    const QString name =
        m_nameEdit->text().trimmed().isEmpty() ? sensorName(m_settings.type) : m_nameEdit->text().trimmed();
    ReplaceSensorDialog dialog(name, m_settings.type, m_services.actions->replaceCandidates(),
                               *m_services.messages, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_replacement = dialog.chosen();
    m_replacementLabel->setText(Texts::ReplacementChosen.arg(m_replacement));
    m_replacementLabel->show();
}

// Checks name, range and calibration, refreshes the problem labels and turns to the page with the
// first problem. Returns that problem's text; empty means the settings can be stored.
QString SensorSettingsDialog::refusal()
{
    const QString nameProblem = sensorNameRefusal(m_nameEdit->text().trimmed());
    // A low end above the high one gives a negative difference, as 10.0 - 25.0 = -15.0, so the
    // same comparison catches it.
    const QString rangeProblem = m_highEdit->value() - m_lowEdit->value() < kRangeGap
                                     ? Texts::RangeTooNarrow.arg(formatTemp(kRangeGap))
                                     : QString();
    // One label serves both checks and the name goes first; a range problem shows once the name is
    // accepted.
    showProblem(m_placeProblem, nameProblem.isEmpty() ? rangeProblem : nameProblem);
    QString calibrationProblem =
        m_services.rules ? m_services.rules->calibrationRefusal(editedCalibration()) : QString();
    if (m_services.rules)
        showProblem(m_calibrationProblem, calibrationProblem);
    if (!nameProblem.isEmpty() || !rangeProblem.isEmpty()) {
        m_ui->sensorTabs->setCurrentWidget(m_ui->placePage);
        return m_placeProblem->text();
    }
    if (!calibrationProblem.isEmpty())
        m_ui->sensorTabs->setCurrentWidget(m_ui->calibrationPage);
    return calibrationProblem;
}

// Copies nothing until refusal() finds no problem, so a refused OK leaves m_settings and m_state
// as they were.
void SensorSettingsDialog::storeAndClose()
{
    if (!refusal().isEmpty())
        return; // the reason is shown on its page; nothing is stored
    // Trimmed as in refusal(), so the stored name is the one that was checked.
    m_settings.name = m_nameEdit->text().trimmed();
    m_settings.color = m_ui->chartCurveSwatch->color();
    m_settings.low = m_lowEdit->value();
    m_settings.high = m_highEdit->value();
    m_settings.watched = m_watchBox->isChecked();
    m_settings.replacement = m_replacement;
    // Without rules the calibration could be neither edited nor checked, so the stored one stays.
    if (m_services.rules)
        m_settings.calibration = editedCalibration();
    // For other models the box is hidden, and its clamped value must not overwrite their setting.
    if (modelOf(m_settings.type).hasConfiguration)
        m_settings.resolutionBits = editedBits();

    // These colours go to the program state, unlike the curve colour above, which is stored with
    // the sensor.
    m_state.HPTColor = m_ui->chartUpperLimitSwatch->color();
    m_state.LPTColor = m_ui->chartLowerLimitSwatch->color();
    m_state.TempValueColor = m_ui->indicatorTextSwatch->color();
    m_state.NormalColor = m_ui->indicatorNormalSwatch->color();
    m_state.LoTColor = m_ui->indicatorTooLowSwatch->color();
    m_state.HiTColor = m_ui->indicatorTooHighSwatch->color();
    m_state.StopColor = m_ui->indicatorPassiveSwatch->color();
    m_state.ErrorColor = m_ui->indicatorErrorSwatch->color();
    // Comes last, so that a handler of the accepted signal finds everything stored.
    accept();
}

#include "app/SensorsPanel.h"

#include "core/Colors.h"
#include "core/FindByWarming.h"
#include "core/FormatTemp.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "display/DisplayRefresh.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 19;
constexpr int kSwatchSize = 11;
// The column widths; the name takes what is left.
constexpr int kCheckWidth = 22;
constexpr int kTempWidth = 48;
constexpr int kStateWidth = 104;

QIcon swatch(TColor color)
{
    QPixmap pixmap(kSwatchSize, kSwatchSize);
    pixmap.fill(toQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(toQColor(Colors::kBlack));
    painter.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
    return QIcon(pixmap);
}

QString tempText(double t, TempUnit unit)
{
    return Texts::PanelTemp.arg(formatTemp(t, unit), unitSymbol(unit));
}
} // namespace

SensorsPanel::SensorsPanel(ProgramState& state, Commands commands, QWidget* parent)
    : QWidget(parent), m_state(state), m_commands(std::move(commands)), m_table(new QTableWidget(this)),
      m_note(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_table);
    layout->addWidget(m_note);
    m_note->setWordWrap(true);
    m_note->setText(Texts::PanelHint);

    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels({QString(), Texts::PanelColumnName, Texts::PanelColumnReading,
                                        Texts::PanelColumnMin, Texts::PanelColumnMax,
                                        Texts::PanelColumnState});
    m_table->horizontalHeaderItem(CheckColumn)->setToolTip(Texts::PanelOverlayHint);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->resizeSection(CheckColumn, kCheckWidth);
    for (int c : {ReadingColumn, MinColumn, MaxColumn})
        header->resizeSection(c, kTempWidth);
    header->resizeSection(StateColumn, kStateWidth);
    header->setHighlightSections(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long name keeps both ends: the start names the place, the end often the probe's last digits.
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setIconSize(QSize(kSwatchSize, kSwatchSize));
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->viewport()->installEventFilter(this);

    connect(m_table, &QTableWidget::cellClicked, this, &SensorsPanel::onCellClicked);
    connect(m_table, &QTableWidget::itemChanged, this, &SensorsPanel::onItemChanged);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int row = m_table->rowAt(pos.y());
        if (row < 0)
            return;
        std::unique_ptr<QMenu> menu = contextMenu(romAt(row));
        menu->exec(m_table->viewport()->mapToGlobal(pos));
    });

    m_findTimer.setSingleShot(true);
    m_findTimer.setInterval(kFindDurationMs);
    connect(&m_findTimer, &QTimer::timeout, this, &SensorsPanel::endFind);
}

SensorsPanel::~SensorsPanel() = default;

void SensorsPanel::rebuild()
{
    m_filling = true;
    m_table->setRowCount(0);
    for (const Sensor& sensor : m_state.Sensors) {
        if (!sensor.found())
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(sensor.ChartOverlay ? Qt::Checked : Qt::Unchecked);
        check->setData(Qt::UserRole, sensor.romCode());
        check->setToolTip(Texts::PanelOverlayHint);
        m_table->setItem(row, CheckColumn, check);
        for (int c = NameColumn; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            if (c != NameColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, c, item);
        }
        m_table->item(row, StateColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_filling = false;
    refresh();
}

QString SensorsPanel::romAt(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, CheckColumn);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

int SensorsPanel::rowOf(const QString& rom) const
{
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (romAt(row) == rom)
            return row;
    return -1;
}

void SensorsPanel::refresh()
{
    m_filling = true;
    const Sensor& shown = m_state.shown();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const std::optional<std::size_t> index = m_state.sensorIndex(romAt(row));
        if (!index)
            continue;
        const Sensor& sensor = m_state.Sensors[*index];
        const HistoryGroup history = sensor.copyHistory();
        const bool measured = m_state.Measuring != 0 && history.SampleCount > 0;
        const bool failed = m_state.Measuring != 0 && history.SensorError != 0;

        QTableWidgetItem* name = m_table->item(row, NameColumn);
        name->setText(sensor.name());
        // The swatch is drawn again only when the colour changed (this runs on every blink).
        if (name->data(Qt::UserRole) != QVariant(sensor.TempColor)) {
            name->setData(Qt::UserRole, QVariant(sensor.TempColor));
            name->setIcon(swatch(sensor.TempColor));
        }
        name->setToolTip(sensor.romCode());
        m_table->item(row, ReadingColumn)
            ->setText(failed || !measured ? Texts::PanelNoReading.toString()
                                          : tempText(history.Samples[0].T, m_state.Units));
        m_table->item(row, MinColumn)
            ->setText(measured ? tempText(history.TMin, m_state.Units) : Texts::PanelNoReading);
        m_table->item(row, MaxColumn)
            ->setText(measured ? tempText(history.TMax, m_state.Units) : Texts::PanelNoReading);

        QString state = Texts::PanelNoReading;
        if (failed)
            state = Texts::PanelStateError;
        else if (measured && sensor.WindowAlarm)
            state = Texts::PanelStateOutOfRange;
        else if (measured)
            state = sensor.ControlT != 0 ? Texts::PanelStateInRange : Texts::PanelStateUnwatched;
        m_table->item(row, StateColumn)->setText(state);

        // The row's background: the found probe's highlight, an alarm's colour (blinking while the
        // alarm runs), the error colour, or none.
        QBrush background;
        if (m_found && *m_found == sensor.romCode())
            background = toQColor(Colors::FoundSensorRow);
        else if (measured && !failed && sensor.WindowAlarm && (!m_blinking || m_state.BlinkPhase))
            background = toQColor(alarmColorOf(m_state, history.Samples[0].T, sensor.LoL));
        else if (failed)
            background = toQColor(m_state.ErrorColor);
        QFont font = m_table->font();
        font.setBold(&sensor == &shown);
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem* item = m_table->item(row, c);
            item->setBackground(background);
            item->setFont(font);
        }
        m_table->item(row, CheckColumn)->setCheckState(sensor.ChartOverlay ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void SensorsPanel::setBlinking(bool blinking)
{
    m_blinking = blinking;
    refresh();
}

void SensorsPanel::onCellClicked(int row, int column)
{
    if (finding()) {
        endFind();
        return;
    }
    if (column == CheckColumn)
        return; // the check box is its own command
    if (m_commands.show)
        m_commands.show(romAt(row));
}

void SensorsPanel::onItemChanged(QTableWidgetItem* item)
{
    if (m_filling || item->column() != CheckColumn)
        return;
    const std::optional<std::size_t> index = m_state.sensorIndex(romAt(item->row()));
    if (!index)
        return;
    m_state.Sensors[*index].ChartOverlay = item->checkState() == Qt::Checked;
    if (m_commands.overlaysChanged)
        m_commands.overlaysChanged();
}

QStringList SensorsPanel::checkedSensors() const
{
    QStringList roms;
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, CheckColumn)->checkState() == Qt::Checked)
            roms << romAt(row);
    return roms;
}

std::unique_ptr<QMenu> SensorsPanel::contextMenu(const QString& rom)
{
    auto menu = std::make_unique<QMenu>(this);
    const std::optional<std::size_t> index = m_state.sensorIndex(rom);
    if (!index)
        return menu;
    const Sensor& sensor = m_state.Sensors[*index];
    menu->addAction(Texts::PanelSensorSettings, this, [this, rom] { m_commands.settings(rom); });
    QAction* replace = menu->addAction(Texts::ReplaceProbe, this, [this, rom] { m_commands.replace(rom); });
    replace->setEnabled(static_cast<bool>(m_commands.replace));
    // Only a place that no longer answers may go, and never the primary.
    QAction* remove =
        menu->addAction(Texts::PanelRemoveSensor, this, [this, rom] { m_commands.remove(rom); });
    remove->setEnabled(m_state.Measuring != 0 && sensor.copyHistory().SensorError != 0 &&
                       &sensor != &m_state.primary());
    menu->addSeparator();
    QAction* find = menu->addAction(Texts::PanelFindSensor, this, &SensorsPanel::startFind);
    find->setEnabled(m_state.Measuring != 0);
    menu->addAction(Texts::PanelEqualise, this, [this] { m_commands.equalise(); });
    return menu;
}

void SensorsPanel::startFind()
{
    m_findReadings.clear();
    m_found.reset();
    m_findTimer.start();
    showNote();
    refresh();
}

void SensorsPanel::endFind()
{
    m_findTimer.stop();
    m_findReadings.clear();
    m_found.reset();
    showNote();
    refresh();
}

void SensorsPanel::takeCycle(std::span<const Reading> readings)
{
    if (!finding())
        return;
    for (const Reading& r : readings) {
        if (r.failed())
            continue;
        std::vector<double>& series = m_findReadings[r.sensor];
        series.push_back(r.t);
        // The rule looks at the last few readings only: keep no more.
        if (series.size() > FindByWarming::kWindow)
            series.erase(series.begin());
    }
    // Once named, the probe stays highlighted until the search ends (held still, it stops rising).
    if (!m_found) {
        std::vector<QString> roms;
        std::vector<std::vector<double>> series;
        for (const auto& [rom, values] : m_findReadings) {
            roms.push_back(rom);
            series.push_back(values);
        }
        if (const std::optional<std::size_t> i = FindByWarming::warmest(series)) {
            m_found = roms[*i];
            const int row = rowOf(*m_found);
            if (row >= 0)
                m_table->scrollToItem(m_table->item(row, NameColumn));
        }
    }
    showNote();
}

void SensorsPanel::showNote()
{
    if (!finding()) {
        m_note->setText(Texts::PanelHint);
        return;
    }
    const std::optional<std::size_t> index = m_found ? m_state.sensorIndex(*m_found) : std::nullopt;
    m_note->setText(index ? Texts::FindFound.arg(m_state.Sensors[*index].name())
                          : Texts::FindPrompt.toString());
}

bool SensorsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere in the list ends a search (cellClicked does it on a row; this on the empty rest).
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonPress && finding() &&
        m_table->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y()) < 0) {
        endFind();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

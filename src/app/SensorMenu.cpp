#include "app/SensorMenu.h"

#include "core/Texts.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

SensorMenu::SensorMenu(QMenu& menu, List list, Pick show, Pick remove)
    : QObject(&menu), m_menu(menu), m_list(std::move(list)), m_show(std::move(show)),
      m_remove(std::move(remove))
{
    connect(&m_menu, &QMenu::aboutToShow, this, &SensorMenu::rebuild);
}

void SensorMenu::rebuild()
{
    // The items go with clear(); their group would stay behind on every opening.
    delete m_group;
    m_menu.clear();
    m_group = new QActionGroup(&m_menu);
    const std::vector<SensorMenuEntry> sensors = m_list();
    m_menu.addAction(Texts::SensorCount.arg(sensors.size()))->setEnabled(false);
    m_menu.addSeparator();
    const SensorMenuEntry* shownEntry = nullptr;
    for (const SensorMenuEntry& sensor : sensors) {
        QString caption = Texts::SensorMenuItem.arg(sensor.name, sensor.rom);
        if (sensor.failed)
            caption = Texts::SensorMenuItemFailed.arg(caption, Texts::SensorErrorTitle.toString());
        QAction* item = m_menu.addAction(caption);
        item->setCheckable(true);
        item->setChecked(sensor.shown);
        m_group->addAction(item);
        if (sensor.shown)
            shownEntry = &sensor;
        const QString rom = sensor.rom;
        connect(item, &QAction::triggered, this, [this, rom] { m_show(rom); });
    }
    m_menu.addSeparator();
    const bool removable = shownEntry != nullptr && shownEntry->removable;
    QAction* remove = m_menu.addAction(Texts::RemoveSensor.arg(shownEntry ? shownEntry->name : QString()));
    remove->setEnabled(removable);
    if (removable)
        connect(remove, &QAction::triggered, this, [this, rom = shownEntry->rom] { m_remove(rom); });
}

void SensorMenu::showCount(std::size_t count)
{
    m_menu.menuAction()->setVisible(count > 1);
}

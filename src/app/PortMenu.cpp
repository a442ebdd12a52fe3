#include "app/PortMenu.h"

#include "core/PortList.h"
#include "core/Texts.h"

#include <QActionGroup>
#include <QMenu>

PortMenu::PortMenu(QMenu& menu, std::function<QString()> listPorts,
                   std::function<void(std::uint8_t port)> select)
    : QObject(&menu), m_menu(menu), m_listPorts(std::move(listPorts)), m_select(std::move(select))
{
    connect(&m_menu, &QMenu::aboutToShow, this, [this] {
        if (m_menu.isEnabled())
            rebuild();
    });
}

void PortMenu::rebuild()
{
    build(m_listPorts());
}

void PortMenu::build(const QString& portList)
{
    // The items go with clear(); their group would stay behind on every opening.
    delete m_group;
    m_menu.clear();
    auto* group = new QActionGroup(&m_menu);
    m_group = group;
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const PortEntry& port : parsePortList(portList)) {
        QAction* item = m_menu.addAction(port.caption);
        item->setCheckable(true);
        item->setData(port.number);
        group->addAction(item);
        const std::uint8_t number = port.number;
        connect(item, &QAction::triggered, this, [this, item, number](bool checked) {
            // The check mark belongs to the port the detection opened, not to the click: undo the
            // click's toggle (picking the port in use keeps its mark) and let the detection decide.
            item->setChecked(!checked);
            m_select(number);
        });
    }
    if (m_menu.isEmpty())
        m_menu.addAction(Texts::NoPorts)->setEnabled(false);
    check(m_checked);
}

void PortMenu::uncheckAll()
{
    m_checked = 0;
    for (QAction* item : m_menu.actions())
        item->setChecked(false);
}

void PortMenu::check(std::uint8_t port)
{
    m_checked = port;
    for (QAction* item : m_menu.actions()) {
        if (item->isCheckable() && item->data().toInt() == port) {
            item->setChecked(true);
            return;
        }
    }
}

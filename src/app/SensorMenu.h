#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QActionGroup;
class QMenu;

// One sensor as the "Датчики" menu lists it.
struct SensorMenuEntry
{
    QString rom;
    QString name;
    bool failed = false;    // it no longer answers
    bool shown = false;     // the window shows it
    bool removable = false; // it no longer answers and is not the primary
};

// The "Датчики" menu: how many sensors the bus has, one checkable item per sensor (the one the window
// shows carries the mark), and the removal of the shown sensor once it no longer answers. The list is
// read each time the menu opens. The menu's own entry in the menu bar shows only with more than one
// sensor, so a one-sensor window looks as it always did. Lives on the user-interface thread.
class SensorMenu : public QObject
{
    Q_OBJECT
public:
    using List = std::function<std::vector<SensorMenuEntry>()>;
    using Pick = std::function<void(const QString& rom)>;

    // `show` makes a sensor the window's; `remove` forgets one that no longer answers.
    SensorMenu(QMenu& menu, List list, Pick show, Pick remove);

    // Fills the menu from the list now.
    void rebuild();
    // Shows the menu's entry in the menu bar when there is more than one sensor.
    void showCount(std::size_t count);

private:
    QMenu& m_menu;
    List m_list;
    Pick m_show;
    Pick m_remove;
    QActionGroup* m_group = nullptr; // the items' group, owned by the menu
};

#pragma once

#include "dialogs/SensorSettingsModel.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class MessageBoxes;
class QListWidget;
class QPushButton;

// "Заменить датчик...": the probes on the bus that no place holds, one to choose for the place to move to.
// A probe of another model than the place's is refused with a message and the dialog stays open; OK is
// offered once a probe is chosen, a double click chooses and accepts.
class ReplaceSensorDialog : public QDialog
{
    Q_OBJECT
public:
    // `placeName` and `type`: the place and its probe's model; `candidates`: the free probes.
    ReplaceSensorDialog(const QString& placeName, std::uint8_t type,
                        std::vector<SensorProbeActions::Candidate> candidates, MessageBoxes& messages,
                        QWidget* parent = nullptr);

    // The probe chosen, once accepted; empty before.
    const QString& chosen() const { return m_chosen; }

private:
    void acceptChosen();

    std::uint8_t m_type;
    std::vector<SensorProbeActions::Candidate> m_candidates;
    MessageBoxes& m_messages;
    QListWidget* m_list = nullptr;
    QPushButton* m_okButton = nullptr;
    QString m_chosen;
};

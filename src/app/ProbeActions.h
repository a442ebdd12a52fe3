#pragma once

#include "core/CloneCheck.h"
#include "core/HandOver.h"
#include "dialogs/SensorSettingsModel.h"
#include "sensor/Adapter.h"
#include "sensor/MeasuringThread.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct ProgramState;

// The sensor dialog's procedures on the bus, for real. The adapter library is the measuring thread's
// while a run measures, so each procedure goes to it as a job run between two cycles (right after a
// conversion, which the clone check reads); while no run measures the procedure is refused ("Запустите
// измерение"): the port is then closed or held by the detection, and a run started meanwhile would share
// the library with a worker of our own. The answer comes back on the user-interface thread.
class ProbeActions : public QObject, public SensorProbeActions
{
    Q_OBJECT
public:
    // Queues a job for the measuring thread; false while no run measures (MeasuringSession::postJob).
    using PostJob = std::function<bool(MeasuringThread::BusJob)>;

    // Lives on the user-interface thread, at least as long as the measuring thread it posts to.
    ProbeActions(const ProgramState& state, PostJob post, QObject* parent = nullptr);

    // The place the dialog is open for, whose probe replaceCandidates leaves out.
    void setPlace(const QString& rom) { m_place = rom; }
    // The adapter's kind, as the measuring loop last told it (how the bus converts).
    void setAdapterKind(AdapterKind kind) { m_kind = kind; }

    void saveResolution(const QString& rom, int bits, Done done) override;
    void cloneCheck(const QString& rom, Done done) override;
    // Every other probe found on the bus but the primary's: each is a place of its own (every thermometer
    // found joins the list), which the replacement then takes over; the dialog refuses another model.
    std::vector<Candidate> replaceCandidates() const override;
    // The conversion time of the bus as the measuring loop converts it (ConversionPlan): the longest one
    // when all convert together, their sum one after another; `rom` at `bits`, every other at its model's.
    double busConversionMs(const QString& rom, int bits) const override;

    // A procedure's job, for tests and the lead's own wiring: what runs on the measuring thread.
    MeasuringThread::BusJob saveJob(const QString& rom, int bits, const Done& done);
    MeasuringThread::BusJob cloneJob(const QString& rom, const Done& done);

private:
    Q_INVOKABLE void takeAnswers();
    // Any thread: `done(text)` on the user-interface thread, later.
    void answer(Done done, QString text);
    void post(MeasuringThread::BusJob job, const Done& done);

    using Answers = std::vector<std::pair<Done, QString>>;
    const ProgramState& m_state;
    PostJob m_post;
    QString m_place;
    AdapterKind m_kind = AdapterKind::Unknown;
    HandOver<Answers> m_answers{this, "takeAnswers"};
};

// How long a conversion of `type` at `bits` takes: the model's time halved for each bit below 12 (the
// datasheet's 93.75, 187.5, 375 and 750 ms); a model without a configuration always at its own.
double conversionMsAt(std::uint8_t type, int bits);

// The clone check's evidence of the probe `rom`, gathered on the bus right after a conversion: its ROM
// code, the scratchpad as the conversion left it, and a configuration change read back (another
// resolution written into the scratchpad, then the one it had put back). Nothing not observed is filled
// in. nullopt when the scratchpad could not be read.
std::optional<CloneEvidence> gatherCloneEvidence(Adapter& adapter, const QString& rom);

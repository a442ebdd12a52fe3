#pragma once

#include "sensor/Adapter.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// An adapter that answers from scripted values and records every call, noting any two calls that
// overlap in time (the program must never make them). Through the eight it serves one sensor; with
// `searches` set it is a library that searches and addresses a bus of several devices (`bus`, keyed by
// ROM code), each answering from its own script.
class FakeAdapter : public Adapter
{
public:
    struct Reading
    {
        bool convertOk = true;
        bool readOk = true;
        std::array<std::uint8_t, 8> bytes{};
    };

    QString portList = QStringLiteral("COM1");
    std::int32_t initResult = 1;
    AdapterKind adapterKind = AdapterKind::Passive; // a query, not recorded among the calls
    QString serial;                                 // what kpReadSN answers (empty: no device)
    std::deque<QString> serialAnswers;              // answered first, one per call, before `serial`
    // An entry is used up by each conversion, failed or not, and never by a memory read. With one
    // entry queued, the first conversion takes it and the second takes `steady`.
    std::deque<Reading> readings;                   // answered in order; when empty `steady` is used
    Reading steady;
    std::int32_t scratchpadOk = 1;
    std::uint8_t th = 75, tl = 70, config = 0x1F;
    std::function<void()> onConvert;        // runs inside kpConvertTempDS1820 (to stage a race)
    std::function<void()> onReadSN;         // runs inside kpReadSN before it answers (to look at the caller)
    std::function<void()> onReadScratchpad; // the same inside kpReadScratchpadDS1820

    // One device of the bus.
    struct Device
    {
        QString rom;
        std::deque<Reading> readings; // answered in order, one per conversion; when empty `steady`
        Reading steady;
        PowerSupply supply = PowerSupply::External;
        bool present = true; // on the bus: it answers the search and every command
    };
    bool searches = false;   // the library searches and addresses devices
    std::vector<Device> bus; // change it through editBus while a loop runs
    QStringList garbage;     // listed by the search beside the devices (codes a library should not give)
    std::function<void()> onSearch; // runs inside kpSearchROM before it answers

    // Changes the bus under the adapter's lock (from a hook the measuring thread runs, or between runs).
    void editBus(const std::function<void(std::vector<Device>&)>& edit)
    {
        std::lock_guard lock(m_mutex);
        edit(bus);
    }

    QStringList calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    bool overlapped() const { return m_overlap; }
    std::vector<std::array<std::uint8_t, 3>> writes() const
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }

    QString kpCOMPortList() override
    {
        Scope s(this, QStringLiteral("kpCOMPortList"));
        return portList;
    }
    // Opens no Scope, so it may run during another call without counting as an overlap.
    AdapterKind kpAdapterKind() override { return adapterKind; }
    std::int32_t kpInit(std::int32_t port) override
    {
        Scope s(this, QStringLiteral("kpInit(%1)").arg(port));
        return initResult;
    }
    std::int32_t kpDone() override
    {
        Scope s(this, QStringLiteral("kpDone"));
        return 1;
    }
    QString kpReadSN() override
    {
        Scope s(this, QStringLiteral("kpReadSN"));
        // The hook runs before m_mutex is taken, so it can use calls() without deadlock, finds
        // this call already listed there, and can still change the answer chosen below.
        if (onReadSN)
            onReadSN();
        std::lock_guard lock(m_mutex);
        if (!serialAnswers.empty()) {
            QString a = serialAnswers.front();
            serialAnswers.pop_front();
            return a;
        }
        return serial;
    }
    std::int32_t kpConvertTempDS1820() override
    {
        Scope s(this, QStringLiteral("kpConvertTempDS1820"));
        if (onConvert)
            onConvert();
        std::lock_guard lock(m_mutex);
        m_current = readings.empty() ? steady : readings.front();
        if (!readings.empty())
            readings.pop_front();
        return m_current.convertOk ? 1 : 0;
    }
    // Repeats the reading of the last conversion; before the first one that is eight zero bytes
    // and success. The bytes are copied even when readOk is false.
    std::int32_t kpReadMemDS1820(std::uint8_t* buf8) override
    {
        Scope s(this, QStringLiteral("kpReadMemDS1820"));
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < 8; ++i)
            buf8[i] = m_current.bytes[i];
        return m_current.readOk ? 1 : 0;
    }
    std::int32_t kpReadScratchpadDS1820(std::uint8_t* pth, std::uint8_t* ptl, std::uint8_t* pconfig) override
    {
        Scope s(this, QStringLiteral("kpReadScratchpadDS1820"));
        if (onReadScratchpad)
            onReadScratchpad();
        *pth = th;
        *ptl = tl;
        *pconfig = config;
        return scratchpadOk;
    }
    // Only records the three bytes: th, tl and config keep their scripted values, so a later
    // scratchpad read does not return what was written here.
    std::int32_t kpWriteScratchpadDS1820(std::uint8_t wth, std::uint8_t wtl, std::uint8_t wconfig) override
    {
        Scope s(this, QStringLiteral("kpWriteScratchpadDS1820(%1,%2,%3)").arg(wth).arg(wtl).arg(wconfig));
        std::lock_guard lock(m_mutex);
        m_writes.push_back({wth, wtl, wconfig});
        return 1;
    }

    bool addressesDevices() const override { return searches; }
    std::optional<QStringList> kpSearchROM() override
    {
        if (!searches)
            return std::nullopt; // a library without the search: nothing is called
        Scope s(this, QStringLiteral("kpSearchROM"));
        if (onSearch)
            onSearch();
        std::lock_guard lock(m_mutex);
        QStringList roms;
        for (const Device& d : bus)
            if (d.present)
                roms << d.rom;
        return roms + garbage;
    }
    std::int32_t kpConvertAll() override
    {
        Scope s(this, QStringLiteral("kpConvertAll"));
        if (onConvert)
            onConvert();
        std::lock_guard lock(m_mutex);
        for (Device& d : bus)
            if (d.present)
                convert(d);
        return 1;
    }
    std::int32_t kpConvertROM(const QString& rom) override
    {
        Scope s(this, QStringLiteral("kpConvertROM(%1)").arg(rom));
        if (onConvert)
            onConvert();
        std::lock_guard lock(m_mutex);
        Device* d = device(rom);
        return d ? (convert(*d).convertOk ? 1 : 0) : 0;
    }
    std::int32_t kpReadMemROM(const QString& rom, std::uint8_t* buf8) override
    {
        Scope s(this, QStringLiteral("kpReadMemROM(%1)").arg(rom));
        std::lock_guard lock(m_mutex);
        if (!device(rom))
            return 0;
        const Reading& r = m_currentOf[rom];
        for (int i = 0; i < 8; ++i)
            buf8[i] = r.bytes[i];
        return r.readOk && r.convertOk ? 1 : 0;
    }
    std::int32_t kpWriteScratchpadROM(const QString& rom, std::uint8_t wth, std::uint8_t wtl,
                                      std::uint8_t wconfig) override
    {
        Scope s(this,
                QStringLiteral("kpWriteScratchpadROM(%1,%2,%3,%4)").arg(rom).arg(wth).arg(wtl).arg(wconfig));
        std::lock_guard lock(m_mutex);
        return device(rom) ? 1 : 0;
    }
    PowerSupply kpPowerSupplyROM(const QString& rom) override
    {
        Scope s(this, QStringLiteral("kpPowerSupplyROM(%1)").arg(rom));
        std::lock_guard lock(m_mutex);
        const Device* d = device(rom);
        return d ? d->supply : PowerSupply::Unknown;
    }

private:
    // Under m_mutex: the device answering to `rom`, if it is on the bus.
    Device* device(const QString& rom)
    {
        for (Device& d : bus)
            if (d.present && d.rom == rom)
                return &d;
        return nullptr;
    }
    const Reading& convert(Device& d)
    {
        Reading& current = m_currentOf[d.rom];
        current = d.readings.empty() ? d.steady : d.readings.front();
        if (!d.readings.empty())
            d.readings.pop_front();
        return current;
    }

    struct Scope
    {
        Scope(FakeAdapter* a, const QString& name) : m_a(a)
        {
            // The exchange sets the flag and returns its old value in one step, so of two threads
            // entering together one must see true. m_overlap is never reset, so a single overlap
            // stays on record.
            if (a->m_busy.exchange(true))
                a->m_overlap = true;
            std::lock_guard lock(a->m_mutex);
            a->m_calls << name;
        }
        ~Scope() { m_a->m_busy = false; }
        FakeAdapter* m_a;
    };

    mutable std::mutex m_mutex;
    QStringList m_calls;
    std::vector<std::array<std::uint8_t, 3>> m_writes;
    Reading m_current;
    std::map<QString, Reading> m_currentOf; // each bus device's scratchpad since its last conversion
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_overlap{false};
};

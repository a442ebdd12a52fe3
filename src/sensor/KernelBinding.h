#pragma once

#include "sensor/Adapter.h"

#include <QString>

#include <memory>

// The adapter library bound by name from a shared object file.
class KernelBinding : public Adapter
{
public:
    // The library's file name, looked for in the program's own folder.
    static QString libraryFileName();
    // Absolute path of the library beside the running program.
    static QString defaultLibraryPath();

    // Loads the library at an absolute path and binds all eight operations. On failure returns null
    // and sets error to a text naming the file and what is missing.
    static std::unique_ptr<KernelBinding> load(const QString& absolutePath, QString* error);

    ~KernelBinding() override;

    QString kpCOMPortList() override;
    std::int32_t kpInit(std::int32_t port) override;
    std::int32_t kpDone() override;
    QString kpReadSN() override;
    std::int32_t kpConvertTempDS1820() override;
    std::int32_t kpReadMemDS1820(std::uint8_t* buf8) override;
    std::int32_t kpReadScratchpadDS1820(std::uint8_t* th, std::uint8_t* tl, std::uint8_t* config) override;
    std::int32_t kpWriteScratchpadDS1820(std::uint8_t th, std::uint8_t tl, std::uint8_t config) override;
    AdapterKind kpAdapterKind() override;
    bool addressesDevices() const override;
    std::optional<QStringList> kpSearchROM() override;
    std::int32_t kpConvertAll() override;
    std::int32_t kpConvertROM(const QString& rom) override;
    std::int32_t kpReadMemROM(const QString& rom, std::uint8_t* buf8) override;
    std::int32_t kpWriteScratchpadROM(const QString& rom, std::uint8_t th, std::uint8_t tl,
                                      std::uint8_t config) override;
    PowerSupply kpPowerSupplyROM(const QString& rom) override;
    bool reachesEeprom() const override;
    std::int32_t kpCopyScratchpadROM(const QString& rom) override;
    std::int32_t kpRecallEepromROM(const QString& rom) override;

private:
    KernelBinding() = default;
    struct Functions;
    void* m_handle = nullptr;
    std::unique_ptr<Functions> m_fn;
};

// Copies a zero-terminated UTF-16 text; a null pointer reads as empty.
QString copyUtf16(const std::uint16_t* text);

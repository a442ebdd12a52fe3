#include "sensor/KernelBinding.h"

#include "core/Texts.h"

#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>

#include <string>

struct KernelBinding::Functions
{
    const std::uint16_t* (*kpCOMPortList)();
    std::int32_t (*kpInit)(std::int32_t);
    std::int32_t (*kpDone)();
    const std::uint16_t* (*kpReadSN)();
    std::int32_t (*kpConvertTempDS1820)();
    std::int32_t (*kpReadMemDS1820)(std::uint8_t*);
    std::int32_t (*kpReadScratchpadDS1820)(std::uint8_t*, std::uint8_t*, std::uint8_t*);
    std::int32_t (*kpWriteScratchpadDS1820)(std::int32_t, std::int32_t, std::int32_t);
    std::int32_t (*kpAdapterKind)(); // optional: a library may go without it
    // Optional as a group: a library has all of them or is used through the eight.
    const std::uint16_t* (*kpSearchROM)();
    std::int32_t (*kpConvertAll)();
    std::int32_t (*kpConvertROM)(const std::uint16_t*);
    std::int32_t (*kpReadMemROM)(const std::uint16_t*, std::uint8_t*);
    std::int32_t (*kpWriteScratchpadROM)(const std::uint16_t*, std::int32_t, std::int32_t, std::int32_t);
    std::int32_t (*kpPowerSupplyROM)(const std::uint16_t*);
    bool addressing = false;
    // A group of its own, so that a library of the addressing group alone still addresses a bus.
    std::int32_t (*kpCopyScratchpadROM)(const std::uint16_t*);
    std::int32_t (*kpRecallEepromROM)(const std::uint16_t*);
    bool eeprom = false;
};

QString copyUtf16(const std::uint16_t* text)
{
    if (!text)
        return {};
    qsizetype n = 0;
    while (text[n] != 0)
        ++n;
    return QString(reinterpret_cast<const QChar*>(text), n);
}

QString KernelBinding::libraryFileName()
{
    return QStringLiteral("libKP36Kernel.so");
}

QString KernelBinding::defaultLibraryPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(libraryFileName());
}

namespace {
template <typename F> void bindSymbol(void* handle, const char* name, F& target, QString* missing)
{
    target = reinterpret_cast<F>(dlsym(handle, name));
    if (!target && missing->isEmpty())
        *missing = QString::fromLatin1(name);
}
} // namespace

std::unique_ptr<KernelBinding> KernelBinding::load(const QString& absolutePath, QString* error)
{
    // Only an absolute path: a bare name would make the loader search other folders.
    if (!QDir::isAbsolutePath(absolutePath)) {
        *error = Texts::LibraryMissing.arg(absolutePath, QStringLiteral("not an absolute path"));
        return nullptr;
    }
    // Never unloaded: the library may leave a thread behind in a read the kernel does not let return, and
    // that thread would crash in unmapped code. The library asks for this itself; asked here as well,
    // it holds for any build of it.
    void* handle = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = dlerror();
        *error = Texts::LibraryMissing.arg(absolutePath, QString::fromLocal8Bit(why ? why : ""));
        return nullptr;
    }
    auto fn = std::make_unique<Functions>();
    QString missing;
    bindSymbol(handle, "kpCOMPortList", fn->kpCOMPortList, &missing);
    bindSymbol(handle, "kpInit", fn->kpInit, &missing);
    bindSymbol(handle, "kpDone", fn->kpDone, &missing);
    bindSymbol(handle, "kpReadSN", fn->kpReadSN, &missing);
    bindSymbol(handle, "kpConvertTempDS1820", fn->kpConvertTempDS1820, &missing);
    bindSymbol(handle, "kpReadMemDS1820", fn->kpReadMemDS1820, &missing);
    bindSymbol(handle, "kpReadScratchpadDS1820", fn->kpReadScratchpadDS1820, &missing);
    bindSymbol(handle, "kpWriteScratchpadDS1820", fn->kpWriteScratchpadDS1820, &missing);
    fn->kpAdapterKind = reinterpret_cast<std::int32_t (*)()>(dlsym(handle, "kpAdapterKind"));
    QString missingAddressing;
    bindSymbol(handle, "kpSearchROM", fn->kpSearchROM, &missingAddressing);
    bindSymbol(handle, "kpConvertAll", fn->kpConvertAll, &missingAddressing);
    bindSymbol(handle, "kpConvertROM", fn->kpConvertROM, &missingAddressing);
    bindSymbol(handle, "kpReadMemROM", fn->kpReadMemROM, &missingAddressing);
    bindSymbol(handle, "kpWriteScratchpadROM", fn->kpWriteScratchpadROM, &missingAddressing);
    bindSymbol(handle, "kpPowerSupplyROM", fn->kpPowerSupplyROM, &missingAddressing);
    fn->addressing = missingAddressing.isEmpty();
    QString missingEeprom;
    bindSymbol(handle, "kpCopyScratchpadROM", fn->kpCopyScratchpadROM, &missingEeprom);
    bindSymbol(handle, "kpRecallEepromROM", fn->kpRecallEepromROM, &missingEeprom);
    fn->eeprom = fn->addressing && missingEeprom.isEmpty(); // its codes come from the search
    if (!missing.isEmpty()) {
        *error = Texts::OperationMissing.arg(absolutePath, missing);
        dlclose(handle);
        return nullptr;
    }
    std::unique_ptr<KernelBinding> binding(new KernelBinding);
    binding->m_handle = handle;
    binding->m_fn = std::move(fn);
    return binding;
}

KernelBinding::~KernelBinding()
{
    // Gives up the handle only; the library stays mapped (RTLD_NODELETE).
    if (m_handle)
        dlclose(m_handle);
}

QString KernelBinding::kpCOMPortList()
{
    return copyUtf16(m_fn->kpCOMPortList());
}

std::int32_t KernelBinding::kpInit(std::int32_t port)
{
    return m_fn->kpInit(port);
}

std::int32_t KernelBinding::kpDone()
{
    return m_fn->kpDone();
}

QString KernelBinding::kpReadSN()
{
    return copyUtf16(m_fn->kpReadSN());
}

std::int32_t KernelBinding::kpConvertTempDS1820()
{
    return m_fn->kpConvertTempDS1820();
}

std::int32_t KernelBinding::kpReadMemDS1820(std::uint8_t* buf8)
{
    return m_fn->kpReadMemDS1820(buf8);
}

std::int32_t KernelBinding::kpReadScratchpadDS1820(std::uint8_t* th, std::uint8_t* tl, std::uint8_t* config)
{
    return m_fn->kpReadScratchpadDS1820(th, tl, config);
}

std::int32_t KernelBinding::kpWriteScratchpadDS1820(std::uint8_t th, std::uint8_t tl, std::uint8_t config)
{
    return m_fn->kpWriteScratchpadDS1820(th, tl, config);
}

AdapterKind KernelBinding::kpAdapterKind()
{
    if (!m_fn->kpAdapterKind)
        return AdapterKind::Unknown;
    switch (const std::int32_t kind = m_fn->kpAdapterKind()) {
    case KP36_ADAPTER_PASSIVE:
    case KP36_ADAPTER_DS2480B:
    case KP36_ADAPTER_KERNEL_BUS:
        return static_cast<AdapterKind>(kind);
    default:
        return AdapterKind::Unknown; // a code a newer library may add
    }
}

namespace {
// A ROM code as the library takes it: zero-terminated UTF-16.
std::u16string romArgument(const QString& rom)
{
    return rom.toStdU16String();
}
const std::uint16_t* utf16(const std::u16string& text)
{
    return reinterpret_cast<const std::uint16_t*>(text.c_str());
}
} // namespace

bool KernelBinding::addressesDevices() const
{
    return m_fn->addressing;
}

std::optional<QStringList> KernelBinding::kpSearchROM()
{
    if (!m_fn->addressing)
        return std::nullopt;
    const QString text = copyUtf16(m_fn->kpSearchROM());
    return text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

std::int32_t KernelBinding::kpConvertAll()
{
    return m_fn->addressing ? m_fn->kpConvertAll() : m_fn->kpConvertTempDS1820();
}

std::int32_t KernelBinding::kpConvertROM(const QString& rom)
{
    const std::u16string arg = romArgument(rom);
    return m_fn->addressing ? m_fn->kpConvertROM(utf16(arg)) : 0;
}

std::int32_t KernelBinding::kpReadMemROM(const QString& rom, std::uint8_t* buf8)
{
    const std::u16string arg = romArgument(rom);
    return m_fn->addressing ? m_fn->kpReadMemROM(utf16(arg), buf8) : 0;
}

std::int32_t KernelBinding::kpWriteScratchpadROM(const QString& rom, std::uint8_t th, std::uint8_t tl,
                                                 std::uint8_t config)
{
    const std::u16string arg = romArgument(rom);
    return m_fn->addressing ? m_fn->kpWriteScratchpadROM(utf16(arg), th, tl, config) : 0;
}

PowerSupply KernelBinding::kpPowerSupplyROM(const QString& rom)
{
    if (!m_fn->addressing)
        return PowerSupply::Unknown;
    const std::u16string arg = romArgument(rom);
    switch (const std::int32_t supply = m_fn->kpPowerSupplyROM(utf16(arg))) {
    case KP36_POWER_EXTERNAL:
    case KP36_POWER_PARASITE:
        return static_cast<PowerSupply>(supply);
    default:
        return PowerSupply::Unknown;
    }
}

bool KernelBinding::reachesEeprom() const
{
    return m_fn->eeprom;
}

std::int32_t KernelBinding::kpCopyScratchpadROM(const QString& rom)
{
    const std::u16string arg = romArgument(rom);
    return m_fn->eeprom ? m_fn->kpCopyScratchpadROM(utf16(arg)) : 0;
}

std::int32_t KernelBinding::kpRecallEepromROM(const QString& rom)
{
    const std::u16string arg = romArgument(rom);
    return m_fn->eeprom ? m_fn->kpRecallEepromROM(utf16(arg)) : 0;
}

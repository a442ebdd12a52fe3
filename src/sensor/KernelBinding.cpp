#include "sensor/KernelBinding.h"

#include "core/Texts.h"

#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>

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

// Reading, writing and searching a large settings store. A store grows past the program's own five
// sections when other programs keep their settings in the same file; a start-up must still read
// it at once. The sizes are counts of extra sections: 20 000 of them make a store of about 1 MB.
// Run with --benchmark_repetitions to get a median.
#include "settings/SettingsRules.h"
#include "settings/StoreFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {
// Extra sections in the full-size store, and the smallest size the scaling runs (up to twice the
// full size) start at.
constexpr int kFullSections = 20000;
constexpr int kSmallestSections = 2500;
// Every this many sections one holds a byte list long enough to be continued over several lines.
constexpr int kLongListEvery = 100;
constexpr int kLongListBytes = 100;

const QString kProgramKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36\\");

struct Entry
{
    QString keyPath;
    QString name;
    RegValue value;
};

// The program's own five sections with every key it keeps, then the extra sections, each with one
// to three values of the text, dword and byte-list kinds in turn.
std::vector<Entry> storeEntries(int sections)
{
    std::vector<Entry> entries;
    for (const SettingRow& k : kSettingTable) {
        RegValue value;
        switch (k.kind) {
        case SettingKind::Flag:
            value = RegValue::fromText(QStringLiteral("1"));
            break;
        case SettingKind::DwordFlag:
        case SettingKind::Byte:
        case SettingKind::Integer:
            value = RegValue::fromDword(0x00C4FFC4);
            break;
        case SettingKind::Double:
            value = RegValue::fromDouble(-55.0);
            break;
        case SettingKind::Text:
            value = RegValue::fromText(QStringLiteral("/home/user/data/t.txt"));
            break;
        }
        entries.push_back({kProgramKey + QLatin1String(k.section), QLatin1String(k.name), value});
    }
    for (int s = 0; s < sections; ++s) {
        const QString path = QStringLiteral("HKCU\\x\\S%1").arg(s);
        for (int v = 0; v <= s % 3; ++v) {
            const QString name = QStringLiteral("v%1").arg(v);
            switch ((s + v) % 3) {
            case 0:
                entries.push_back({path, name, RegValue::fromText(QStringLiteral("t%1").arg(s))});
                break;
            case 1:
                entries.push_back({path, name, RegValue::fromDword(static_cast<std::uint32_t>(s))});
                break;
            default:
                entries.push_back({path, name,
                                   RegValue::fromBinary(QByteArray(
                                       s % kLongListEvery == 0 ? kLongListBytes : 4, static_cast<char>(s)))});
                break;
            }
        }
    }
    return entries;
}

RegDocument storeDocument(const std::vector<Entry>& entries)
{
    RegDocument d;
    for (const Entry& e : entries)
        d.set(e.keyPath, e.name, e.value);
    return d;
}

void countBytes(benchmark::State& run, const QByteArray& text)
{
    run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) * text.size());
    run.counters["sections"] = static_cast<double>(run.range(0));
    run.counters["store_bytes"] = static_cast<double>(text.size());
    run.SetComplexityN(run.range(0));
}

void BM_Parse(benchmark::State& run)
{
    const QByteArray text = formatRegExport(storeDocument(storeEntries(static_cast<int>(run.range(0)))));
    for (auto _ : run) {
        RegParseResult r = parseRegExport(text);
        benchmark::DoNotOptimize(r);
    }
    countBytes(run, text);
}

void BM_Format(benchmark::State& run)
{
    const RegDocument d = storeDocument(storeEntries(static_cast<int>(run.range(0))));
    QByteArray text;
    for (auto _ : run) {
        text = formatRegExport(d);
        benchmark::DoNotOptimize(text.constData());
    }
    countBytes(run, text);
}

// Every value set again and looked up, with the names in other case, as a save after a load does
// for the program's own keys.
void BM_SetFind(benchmark::State& run)
{
    std::vector<Entry> entries = storeEntries(static_cast<int>(run.range(0)));
    RegDocument d = storeDocument(entries);
    const QByteArray text = formatRegExport(d);
    for (Entry& e : entries) {
        e.keyPath = e.keyPath.toLower();
        e.name = e.name.toUpper();
    }
    for (auto _ : run) {
        for (const Entry& e : entries) {
            d.set(e.keyPath, e.name, e.value);
            benchmark::DoNotOptimize(d.find(e.keyPath, e.name));
        }
    }
    countBytes(run, text);
}

void BM_StoreFileLoad(benchmark::State& run)
{
    const QByteArray text = formatRegExport(storeDocument(storeEntries(static_cast<int>(run.range(0)))));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.reg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        run.SkipWithError("cannot write the store file");
        return;
    }
    file.close();
    StoreFile store(path);
    for (auto _ : run) {
        if (!store.load()) {
            run.SkipWithError("cannot read the store file");
            break;
        }
        benchmark::DoNotOptimize(store.document());
    }
    countBytes(run, text);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int sections = kSmallestSections; sections <= 2 * kFullSections; sections *= 2)
        b->Arg(sections);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
} // namespace

BENCHMARK(BM_Parse)->Apply(sizes);
BENCHMARK(BM_Format)->Apply(sizes);
BENCHMARK(BM_SetFind)->Apply(sizes);
BENCHMARK(BM_StoreFileLoad)->Arg(kFullSections)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

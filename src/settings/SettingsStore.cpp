#include "settings/SettingsStore.h"

#include "core/Texts.h"
#include "platform/Folders.h"
#include "platform/MessageBoxes.h"
#include "settings/SensorSections.h"
#include "settings/StoreFile.h"

#include <QDir>

namespace {
QString sectionPath(const SettingsLocation& where, const QString& section)
{
    return where.keyPath + u'\\' + section;
}

StoredValue lookupIn(const StoreFile& store, const SettingsLocation& where)
{
    // Both references are kept, so the store and the location must outlive the returned function.
    return [&store, &where](const QString& section, const QString& name) -> std::optional<RegValue> {
        if (const RegValue* v = store.document().find(sectionPath(where, section), name))
            return *v;
        return std::nullopt;
    };
}
} // namespace

SettingsLocation SettingsLocation::standard()
{
    return {StoreFile::standardPath(),
            QStringLiteral("HKEY_CURRENT_USER\\Software\\") + Folders::programName()};
}

void applySettings(ProgramState& state, const Settings& s)
{
    for (std::size_t i = 0; i < kSettingTable.size(); ++i)
        kSettingTable[i].place.put(state, s.values[i]);
}

Settings collectSettings(const ProgramState& state)
{
    // The constructor makes one value per row, which keeps the indexing below in range.
    Settings s;
    for (std::size_t i = 0; i < kSettingTable.size(); ++i)
        s.values[i] = kSettingTable[i].place.get(state);
    return s;
}

void loadSettings(ProgramState& state, const SettingsLocation& where)
{
    StoreFile store(where.filePath);
    store.load(); // whatever could not be read gives its default
    applySettings(state, readSettings(lookupIn(store, where)));
    ExtraSettings extra = readExtraSettings(store.document(), where.keyPath);
    state.KnownSensors = std::move(extra.sensors);
    state.Units = extra.units;
}

bool saveSettings(const ProgramState& state, MessageBoxes& messages, const SettingsLocation& where)
{
    // Read the file again just before writing: whatever else it holds now is kept, and the types
    // found now decide how integers are written.
    StoreFile store(where.filePath);
    QString reason;
    bool written = false;
    if (where.filePath.isEmpty()) {
        reason = Texts::SettingsNoHome;
    } else if (!store.load()) {
        // Writing now would replace a file whose contents are unknown.
        reason = Texts::SettingsUnreadable;
    } else {
        writeSettings(collectSettings(state), lookupIn(store, where),
                      [&store, &where](const QString& section, const QString& name, const RegValue& value) {
                          store.document().set(sectionPath(where, section), name, value);
                      });
        writeExtraSettings(state, store.document(), where.keyPath);
        written = store.save(&reason);
    }
    if (!written)
        messages.show(MsgIcon::Error,
                      Texts::SettingsNotSaved.arg(QDir::toNativeSeparators(where.filePath), reason));
    return written;
}

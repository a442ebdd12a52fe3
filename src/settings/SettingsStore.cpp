#include "SettingsStore.h"

#include "Folders.h"
#include "MessageBoxes.h"
#include "StoreFile.h"
#include "Texts.h"

#include <QDir>

namespace {
QString sectionPath(const SettingsLocation& where, const QString& section)
{
    return where.keyPath + u'\\' + section;
}

StoredValue lookupIn(const StoreFile& store, const SettingsLocation& where)
{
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

void applySettings(ProgramState& state, SettingsUi& ui, const Settings& s)
{
    state.SignalUse = s.SignalUse;
    ui.setControlT(s.ControlT != 0);
    ui.setAutoScale(s.AutoScale != 0);
    state.AutoRun = s.AutoRun;
    state.Port = s.Port;
    state.TempColor = s.TempColor;
    ui.setFontColor(s.TempValueColor);
    state.NormalColor = s.NormalColor;
    state.StopColor = s.StopColor;
    state.ErrorColor = s.ErrorColor;
    state.LoTColor = s.LoTColor;
    state.HiTColor = s.HiTColor;
    state.LPTColor = s.LPTColor;
    state.HPTColor = s.HPTColor;
    state.LoT = s.LoT;
    state.HiT = s.HiT;
    state.LoL = s.LoL;
    state.HiL = s.HiL;
    state.Save = s.Save;
    state.PeriodSave = s.PeriodSave;
    state.FileType = s.FileType;
    state.FileSave = s.FileSave;
    state.HideInTray = s.HideInTray;
    state.HideForAutoRun = s.HideForAutoRun;
    state.ShowTempInTray = s.ShowTempInTray;
}

Settings collectSettings(const ProgramState& state, const SettingsUi& ui)
{
    Settings s;
    s.SignalUse = state.SignalUse;
    s.ControlT = ui.controlT() ? 1 : 0;
    s.AutoScale = ui.autoScale() ? 1 : 0;
    s.AutoRun = state.AutoRun;
    s.Port = state.Port;
    s.TempColor = state.TempColor;
    s.TempValueColor = ui.fontColor();
    s.NormalColor = state.NormalColor;
    s.StopColor = state.StopColor;
    s.ErrorColor = state.ErrorColor;
    s.LoTColor = state.LoTColor;
    s.HiTColor = state.HiTColor;
    s.LPTColor = state.LPTColor;
    s.HPTColor = state.HPTColor;
    s.LoT = state.LoT;
    s.HiT = state.HiT;
    s.LoL = state.LoL;
    s.HiL = state.HiL;
    s.Save = state.Save;
    s.PeriodSave = state.PeriodSave;
    s.FileType = state.FileType;
    s.FileSave = state.FileSave;
    s.HideInTray = state.HideInTray;
    s.HideForAutoRun = state.HideForAutoRun;
    s.ShowTempInTray = state.ShowTempInTray;
    return s;
}

void loadSettings(ProgramState& state, SettingsUi& ui, const SettingsLocation& where)
{
    StoreFile store(where.filePath);
    store.load(); // whatever could not be read gives its default
    applySettings(state, ui, readSettings(lookupIn(store, where)));
}

bool saveSettings(const ProgramState& state, const SettingsUi& ui, MessageBoxes& messages,
                  const SettingsLocation& where)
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
        writeSettings(collectSettings(state, ui), lookupIn(store, where),
                      [&store, &where](const QString& section, const QString& name, const RegValue& value) {
                          store.document().set(sectionPath(where, section), name, value);
                      });
        written = store.save(&reason);
    }
    if (!written)
        messages.show(MsgIcon::Error,
                      Texts::SettingsNotSaved.arg(QDir::toNativeSeparators(where.filePath), reason));
    return written;
}

#pragma once

#include <QCoreApplication>
#include <QString>

#include <utility>

// A text the program shows. It keeps its Russian source and gives the text in the interface's language each
// time it is read, because the translation is installed in main(), long after these constants exist.
// Sources marked with QT_TRANSLATE_NOOP("Texts", ...) are collected by lupdate into translations/;
// an unmarked source (a model name, a format such as "%1 °C") reads the same in every language.
class Text
{
public:
    static constexpr const char* kContext = "Texts";

    explicit constexpr Text(const char* source) : m_source(source) {}

    // A Text goes wherever a QString does.
    operator QString() const { return toString(); }
    QString toString() const { return QCoreApplication::translate(kContext, m_source); }

    // QString::arg on the translated text, so a translation may put the placeholders in its own order.
    template <typename... Args> QString arg(Args&&... args) const
    {
        return toString().arg(std::forward<Args>(args)...);
    }

private:
    const char* m_source;
};

// Every text the program shows, in one place.
namespace Texts {
inline constexpr Text WindowCaption{QT_TRANSLATE_NOOP("Texts", "Виртуальный термометр KP36")};

// Main window (the captions that stay put live in the window's form)
inline constexpr Text Start{QT_TRANSLATE_NOOP("Texts", "Пуск")};
inline constexpr Text Stop{QT_TRANSLATE_NOOP("Texts", "Стоп")};
inline constexpr Text NoPorts{QT_TRANSLATE_NOOP("Texts", "Доступных портов нет")};
// The "Датчики" menu and the status bar's panel of the shown sensor, with several sensors on the bus.
inline constexpr Text SensorCount{QT_TRANSLATE_NOOP("Texts", "Датчиков на шине: %1")};
inline constexpr Text SensorMenuItem{"%1 (%2)"};       // name, ROM code
inline constexpr Text SensorMenuItemFailed{"%1 — %2"}; // the item, the sensor's error
inline constexpr Text RemoveSensor{QT_TRANSLATE_NOOP("Texts", "Удалить датчик «%1»")};
inline constexpr Text SensorPanelOfMany{QT_TRANSLATE_NOOP("Texts", "%1 (%2 из %3)")}; // name, place, count
// The sensors panel beside the display, with several sensors on the bus.
inline constexpr Text PanelColumnName{QT_TRANSLATE_NOOP("Texts", "Датчик")};
inline constexpr Text PanelColumnReading{QT_TRANSLATE_NOOP("Texts", "Сейчас")};
inline constexpr Text PanelColumnMin{"MIN"};
inline constexpr Text PanelColumnMax{"MAX"};
inline constexpr Text PanelColumnState{QT_TRANSLATE_NOOP("Texts", "Состояние")};
inline constexpr Text PanelOverlayHint{QT_TRANSLATE_NOOP("Texts", "Показать кривую датчика на графике")};
inline constexpr Text PanelTemp{"%1 %2"}; // reading, unit ("°C", "°F")
inline constexpr Text PanelNoReading{"—"};
inline constexpr Text PanelStateInRange{QT_TRANSLATE_NOOP("Texts", "В норме")};
inline constexpr Text PanelStateOutOfRange{QT_TRANSLATE_NOOP("Texts", "Вне диапазона")};
inline constexpr Text PanelStateError{QT_TRANSLATE_NOOP("Texts", "Ошибка датчика")};
inline constexpr Text PanelStateUnwatched{QT_TRANSLATE_NOOP("Texts", "Без контроля")};
inline constexpr Text PanelSensorSettings{QT_TRANSLATE_NOOP("Texts", "Параметры датчика...")};
inline constexpr Text PanelRemoveSensor{QT_TRANSLATE_NOOP("Texts", "Удалить")};
inline constexpr Text PanelFindSensor{QT_TRANSLATE_NOOP("Texts", "Найти датчик")};
inline constexpr Text PanelEqualise{QT_TRANSLATE_NOOP("Texts", "Выровнять отмеченные")};
inline constexpr Text PanelHint{
    QT_TRANSLATE_NOOP("Texts", "Щелчок по строке показывает датчик; отметка рисует его кривую на графике.")};
inline constexpr Text FindPrompt{QT_TRANSLATE_NOOP(
    "Texts", "Согрейте искомый датчик в руке: его строка выделится. Щелчок заканчивает поиск.")};
inline constexpr Text FindFound{
    QT_TRANSLATE_NOOP("Texts", "Согретый датчик: «%1». Щелчок заканчивает поиск.")};
// "Выровнять": what is asked before the offsets change, and why it is refused.
inline constexpr Text EqualiseAsk{
    QT_TRANSLATE_NOOP("Texts", "Показания отмеченных датчиков станут их общим средним, %1 °C. Поправки "
                               "изменятся так:\n\n%2\n\nПрименить?")};
inline constexpr Text EqualiseLine{"«%1»: %2 °C"}; // name, signed change
inline constexpr Text EqualiseTooFew{
    QT_TRANSLATE_NOOP("Texts", "Отметьте в списке датчиков хотя бы два датчика, которые лежат вместе.")};
inline constexpr Text EqualiseNoReading{QT_TRANSLATE_NOOP(
    "Texts", "У датчика «%1» нет показаний после последнего изменения поправки: выравнивать не по чему.")};
inline constexpr Text EqualiseTooFar{QT_TRANSLATE_NOOP(
    "Texts", "Датчик «%1» расходится с общим средним на %2 °C: датчики лежат не вместе или один неисправен. "
             "Поправки не изменены.")};
inline constexpr Text EqualiseFailed{
    QT_TRANSLATE_NOOP("Texts", "Поправку датчика «%1» изменить не удалось: %2")};
inline constexpr Text CalibrationUnavailable{QT_TRANSLATE_NOOP("Texts", "калибровка недоступна")};
// The title with several sensors names the shown one.
inline constexpr Text MeasuringTitleOfMany{"%1 — %2   (%3 %4)"}; // product, sensor, reading, unit
inline constexpr Text SensorErrorTitleOfMany{"%1 — %2"};         // the error title, sensor
// The tray menu's default item, which brings the window back.
inline constexpr Text TrayOpen{QT_TRANSLATE_NOOP("Texts", "Открыть")};
inline constexpr Text VersionPrefix{QT_TRANSLATE_NOOP("Texts", "Версия: ")};
inline constexpr Text ButtonYes{QT_TRANSLATE_NOOP("Texts", "Да")};
inline constexpr Text ButtonNo{QT_TRANSLATE_NOOP("Texts", "Нет")};
inline constexpr Text ButtonOk{"OK"};
inline constexpr Text ButtonCancel{QT_TRANSLATE_NOOP("Texts", "Отмена")};

// Measuring
inline constexpr Text AskDemo{
    QT_TRANSLATE_NOOP("Texts", "Датчик не обнаружен.\n\nПродолжить работу в демонстрационном режиме?")};
inline constexpr Text SensorErrorTitle{QT_TRANSLATE_NOOP("Texts", "Ошибка датчика!")};
inline constexpr Text BalloonTitle{QT_TRANSLATE_NOOP("Texts", "Аппаратный сбой")};
// "%1   (%2 %3)": product name, reading and its unit ("°C", "°F"), three blanks between them.
inline constexpr Text MeasuringTitle{"%1   (%2 %3)"};
// "%1 (%2 %3)": sensor model, reading and its unit.
inline constexpr Text MeasuringHint{"%1 (%2 %3)"};

// A further sensor's first name: "%1" its model, "%2" the last digits of its ROM code.
inline constexpr Text FurtherSensorName{"%1 …%2"};

// Sensor models
inline constexpr Text DS1820{"DS1820"};
inline constexpr Text DS18S20{"DS18S20"};
inline constexpr Text DS18B20{"DS18B20"};
inline constexpr Text UnknownDevice{QT_TRANSLATE_NOOP("Texts", "Неизвестное устройство")};

// Sensor detection
inline constexpr Text InitSensorCaption{QT_TRANSLATE_NOOP("Texts", "Инициализация датчика")};
// "%1": the port number.
inline constexpr Text FindSensor{QT_TRANSLATE_NOOP("Texts", "Поиск датчика на порте COM%1...")};
inline constexpr Text SensorNotFound{QT_TRANSLATE_NOOP("Texts", "Датчик не обнаружен!")};
inline constexpr Text UnknownDeviceFound{QT_TRANSLATE_NOOP("Texts", "Найдено неизвестное устройство!")};
// Followed by the model's name.
inline constexpr Text SensorFoundPrefix{QT_TRANSLATE_NOOP("Texts", "Найден датчик: ")};
// Followed by the serial number.
inline constexpr Text SerialNumberPrefix{QT_TRANSLATE_NOOP("Texts", "Серийный номер: ")};
// With several devices found: how many, then one line per device, "%1" its ROM code (first, where the
// lines align), "%2" its model (or what it is not).
inline constexpr Text DevicesFound{QT_TRANSLATE_NOOP("Texts", "Найдено устройств: %1")};
inline constexpr Text DeviceLine{"%1   %2"};
// A device of a family the program has no model for: listed, never measured.
inline constexpr Text NotThermometer{QT_TRANSLATE_NOOP("Texts", "не термометр")};
// "%1": the port number.
inline constexpr Text PortUnavailable{QT_TRANSLATE_NOOP("Texts", "Порт COM%1 недоступен!")};
inline constexpr Text PortPanel{"COM%1"};
// The port panel's hint: the kind of adapter found on the port.
inline constexpr Text AdapterPassive{QT_TRANSLATE_NOOP("Texts", "Адаптер: пассивный (UART)")};
inline constexpr Text AdapterDs2480b{QT_TRANSLATE_NOOP("Texts", "Адаптер: DS2480B")};
inline constexpr Text AdapterKernelBus{QT_TRANSLATE_NOOP("Texts", "Шина 1-Wire ядра Linux")};

// "Save to the sensor": the resolution written into the sensor's EEPROM ("%1": the bits read back).
inline constexpr Text EepromSaved{QT_TRANSLATE_NOOP("Texts", "Разрешение %1 бит сохранено в датчике.")};
inline constexpr Text EepromAlreadyStored{
    QT_TRANSLATE_NOOP("Texts", "Датчик уже хранит разрешение %1 бит: записывать нечего.")};
inline constexpr Text EepromIgnored{QT_TRANSLATE_NOOP(
    "Texts", "Датчик не принимает разрешение: он читает %1 бит, что бы ни было записано (так ведут себя "
             "некоторые копии). В датчик ничего не записано.")};
inline constexpr Text EepromNotKept{QT_TRANSLATE_NOOP(
    "Texts", "Датчик не сохранил разрешение: после восстановления из EEPROM в нём прежнее. Его EEPROM, "
             "возможно, изношена.")};
inline constexpr Text EepromNotOffered{
    QT_TRANSLATE_NOOP("Texts", "Разрешение этого датчика не настраивается.")};
inline constexpr Text EepromNoCalls{
    QT_TRANSLATE_NOOP("Texts", "Библиотека адаптера не умеет записывать EEPROM датчика.")};
inline constexpr Text EepromFailed{
    QT_TRANSLATE_NOOP("Texts", "Не удалось сохранить в датчике: он не ответил как следует.")};

// The probe's procedures run on the bus between the measuring cycles.
inline constexpr Text ProbeNeedsRun{
    QT_TRANSLATE_NOOP("Texts", "Запустите измерение: датчик доступен только во время измерения.")};
inline constexpr Text ProbeRunEnded{
    QT_TRANSLATE_NOOP("Texts", "Измерение остановлено раньше, чем дошла очередь: ничего не сделано.")};
inline constexpr Text ProbeNotAddressed{
    QT_TRANSLATE_NOOP("Texts", "Библиотека адаптера не умеет обращаться к датчику по коду ROM.")};
inline constexpr Text ProbeNotAnswering{
    QT_TRANSLATE_NOOP("Texts", "Датчик не ответил: проверка не выполнена.")};

// The clone check: a verdict only where a documented behaviour was seen; what could not be seen is said.
inline constexpr Text CloneLooksGenuine{QT_TRANSLATE_NOOP("Texts", "похоже на подлинный")};
inline constexpr Text CloneNothingChecked{QT_TRANSLATE_NOOP("Texts", "не проверено")};
inline constexpr Text CloneNotApplicable{QT_TRANSLATE_NOOP("Texts", "проверка только для DS18B20")};
// Before the list of what did not match, one item a line.
inline constexpr Text CloneMismatches{QT_TRANSLATE_NOOP("Texts", "не совпало с подлинным:")};
// Before the list of checks that could not be made.
inline constexpr Text CloneNotChecked{QT_TRANSLATE_NOOP("Texts", "не проверено:")};
inline constexpr Text CloneListItem{"– %1"};
inline constexpr Text CloneRomPattern{
    QT_TRANSLATE_NOOP("Texts", "код ROM (у подлинного он вида 28-xx-xx-xx-xx-00-00-crc)")};
inline constexpr Text CloneReservedBytes{
    QT_TRANSLATE_NOOP("Texts", "байты 5 и 7 памяти (у подлинного FF и 10)")};
inline constexpr Text CloneByte6{
    QT_TRANSLATE_NOOP("Texts", "байт 6 после измерения (у подлинного 10h минус младшие 4 бита байта 0)")};
inline constexpr Text CloneConfiguration{
    QT_TRANSLATE_NOOP("Texts", "разрешение, прочитанное после записи (у подлинного — записанное)")};
inline constexpr Text ClonePowerUp{
    QT_TRANSLATE_NOOP("Texts", "значение после включения (у подлинного 85,0 °C)")};

// Start-up
inline constexpr Text LibraryMissing{
    QT_TRANSLATE_NOOP("Texts", "Не удалось загрузить библиотеку адаптера:\n%1\n\n%2")};
inline constexpr Text OperationMissing{
    QT_TRANSLATE_NOOP("Texts", "В библиотеке адаптера %1 нет операции %2.")};
// Data file ("%1" is the folder or the file)
inline constexpr Text DataFolderFailed{QT_TRANSLATE_NOOP("Texts", "Невозможно создать каталог\n\n%1")};
inline constexpr Text DataFileFailed{
    QT_TRANSLATE_NOOP("Texts", "Нет доступа к файлу\n%1\n\nДальнейшая работа программы невозможна!")};
// A line could not be written ("%1" the file, "%2" the system's reason).
inline constexpr Text DataWriteFailed{
    QT_TRANSLATE_NOOP("Texts", "Ошибка записи в файл\n%1\n\n%2\n\nИзмерение остановлено.")};
// The file or folder of a sensor other than the first could not be had ("%1" the path): measuring stops,
// the window stays.
inline constexpr Text DataSensorFileFailed{
    QT_TRANSLATE_NOOP("Texts", "Нет доступа к файлу\n%1\n\nИзмерение остановлено.")};
inline constexpr Text DataSensorFolderFailed{
    QT_TRANSLATE_NOOP("Texts", "Невозможно создать каталог\n\n%1\n\nИзмерение остановлено.")};
// The user's own file's day index could not be written ("%1" the index, "%2" the system's reason).
inline constexpr Text DataIndexFailed{QT_TRANSLATE_NOOP(
    "Texts", "Не удалось записать начало дня в %1: %2. Дни файла будут определены по времени строк.")};

// Options dialog
inline constexpr Text OptionsCaption{QT_TRANSLATE_NOOP("Texts", "Параметры")};
// The data file chosen there cannot be opened ("%1" the file); the program goes on.
inline constexpr Text DataFileNoAccess{QT_TRANSLATE_NOOP("Texts", "Нет доступа к файлу\n%1")};
// A data file path of the user's that cannot be used ("%1" the path as typed).
inline constexpr Text DataPathEmpty{QT_TRANSLATE_NOOP("Texts", "Укажите путь к файлу данных.")};
inline constexpr Text DataPathNotAbsolute{
    QT_TRANSLATE_NOOP("Texts", "Укажите полный путь к файлу данных, начиная с \"/\":\n%1")};
inline constexpr Text DataPathNoFolder{
    QT_TRANSLATE_NOOP("Texts", "Папка для файла данных не существует:\n%1")};
inline constexpr Text DataPathIsFolder{
    QT_TRANSLATE_NOOP("Texts", "Путь указывает на папку, а не на файл:\n%1")};
// The data file chooser's filter.
inline constexpr Text DataFileFilter{QT_TRANSLATE_NOOP("Texts", "Файлы CSV (*.csv);;Все файлы (*)")};
inline constexpr Text DataPathNotFile{QT_TRANSLATE_NOOP(
    "Texts", "Это не обычный файл (устройство, канал или сокет), записывать в него данные нельзя:\n%1")};

// Display
// The indicator and the readouts with nothing to show ("%1" the unit, "°C" or "°F").
inline constexpr Text IndicatorNoReading{"- - - %1"};
inline constexpr Text ReadoutNoReading{"- - - %1  "};
inline constexpr Text IndicatorSensorError{QT_TRANSLATE_NOOP("Texts", "Ошибка датчика!")};
// "%1 %2" and "%1 %2  ": the indicator's and the readouts' temperature and its unit.
inline constexpr Text IndicatorTemp{"%1 %2"};
inline constexpr Text ReadoutTemp{"%1 %2  "};

// Colour settings and About
inline constexpr Text ColorSettingsCaption{QT_TRANSLATE_NOOP("Texts", "Параметры датчика")};
// The sensor's own pages in that dialog: the place, the probe's calibration, the probe itself.
inline constexpr Text PlacePage{QT_TRANSLATE_NOOP("Texts", "Место")};
inline constexpr Text CalibrationPage{QT_TRANSLATE_NOOP("Texts", "Калибровка")};
inline constexpr Text ProbePage{QT_TRANSLATE_NOOP("Texts", "Датчик")};
inline constexpr Text PlaceName{QT_TRANSLATE_NOOP("Texts", "Название:")};
inline constexpr Text PlaceNameHint{QT_TRANSLATE_NOOP("Texts", "Пусто: название модели")};
inline constexpr Text PlaceRange{QT_TRANSLATE_NOOP("Texts", "Допустимый диапазон, °C:")};
inline constexpr Text PlaceRangeFrom{QT_TRANSLATE_NOOP("Texts", "от")};
inline constexpr Text PlaceRangeTo{QT_TRANSLATE_NOOP("Texts", "до")};
inline constexpr Text PlaceWatch{QT_TRANSLATE_NOOP("Texts", "Контролировать")};
inline constexpr Text ReplaceProbe{QT_TRANSLATE_NOOP("Texts", "Заменить датчик...")};
inline constexpr Text ReplacementChosen{
    QT_TRANSLATE_NOOP("Texts", "После OK место перейдёт к датчику\n%1; калибровка останется у прежнего.")};
inline constexpr Text NameTooLong{QT_TRANSLATE_NOOP("Texts", "Название длиннее %1 символов.")};
inline constexpr Text NameHasControls{QT_TRANSLATE_NOOP("Texts", "В названии есть управляющие символы.")};
inline constexpr Text RangeTooNarrow{
    QT_TRANSLATE_NOOP("Texts", "Нижний предел должен быть ниже верхнего хотя бы на %1 °C.")};
inline constexpr Text CalibrationNone{QT_TRANSLATE_NOOP("Texts", "Без калибровки")};
inline constexpr Text CalibrationOffset{QT_TRANSLATE_NOOP("Texts", "Поправка, °C:")};
inline constexpr Text CalibrationTwoPoints{QT_TRANSLATE_NOOP("Texts", "По двум точкам, °C:")};
inline constexpr Text CalibrationRawColumn{QT_TRANSLATE_NOOP("Texts", "показание")};
inline constexpr Text CalibrationTrueColumn{QT_TRANSLATE_NOOP("Texts", "истинная")};
inline constexpr Text CalibrationPoint{QT_TRANSLATE_NOOP("Texts", "Точка %1")};
// The probe's raw reading and what the calibration makes of it ("%1", "%2": "23.4 °C").
inline constexpr Text CalibrationNow{QT_TRANSLATE_NOOP("Texts", "Датчик: %1  →  %2")};
inline constexpr Text CalibrationNoReading{QT_TRANSLATE_NOOP("Texts", "Датчик: нет показания")};
inline constexpr Text CalibrationNoRule{QT_TRANSLATE_NOOP("Texts", "Калибровка здесь недоступна.")};
inline constexpr Text ResolutionLabel{QT_TRANSLATE_NOOP("Texts", "Разрешение:")};
// A resolution and its conversion time ("12 бит, 750 мс").
inline constexpr Text ResolutionItem{QT_TRANSLATE_NOOP("Texts", "%1 бит, %2 мс")};
inline constexpr Text ResolutionNotOffered{
    QT_TRANSLATE_NOOP("Texts", "У этой модели разрешение не задаётся (преобразование %1 мс).")};
inline constexpr Text BusConversionTime{QT_TRANSLATE_NOOP("Texts", "Преобразование на шине: %1 мс")};
inline constexpr Text SaveToProbe{QT_TRANSLATE_NOOP("Texts", "Сохранить в датчике")};
inline constexpr Text SavingToProbe{QT_TRANSLATE_NOOP("Texts", "Запись в датчик…")};
inline constexpr Text CloneCheck{QT_TRANSLATE_NOOP("Texts", "Проверить подлинность")};
inline constexpr Text CloneChecking{QT_TRANSLATE_NOOP("Texts", "Проверка…")};
// "Заменить датчик...": a probe on the bus that no place holds, for the place to move to.
inline constexpr Text ReplaceCaption{QT_TRANSLATE_NOOP("Texts", "Заменить датчик")};
inline constexpr Text ReplacePrompt{QT_TRANSLATE_NOOP("Texts", "Датчик, к которому перейдёт место «%1»:")};
inline constexpr Text ReplaceCandidate{"%1  %2"}; // ROM code, model
inline constexpr Text ReplaceNoCandidates{QT_TRANSLATE_NOOP("Texts", "На шине нет датчика без места.")};
// A place's files follow it to its new probe, or the place stays where it was.
inline constexpr Text ReplaceTargetExists{QT_TRANSLATE_NOOP(
    "Texts", "Место не перенесено: %1 уже существует, а файлы места не должны смешаться с чужими.")};
inline constexpr Text ReplaceMoveFailed{
    QT_TRANSLATE_NOOP("Texts", "Место не перенесено: не удалось переименовать %1 в %2.")};
inline constexpr Text ReplaceFilesNotMoved{
    QT_TRANSLATE_NOOP("Texts", "Место не перенесено: файлы датчика %1 нельзя назвать кодом %2.")};
inline constexpr Text ReplaceHeldByPrimary{
    QT_TRANSLATE_NOOP("Texts", "Место не перенесено: датчик %1 измеряет основное место.")};
inline constexpr Text ReplaceOtherModel{QT_TRANSLATE_NOOP(
    "Texts", "Датчик %1 — это %2, а место измерял %3.\n\nЗаменить можно только датчиком той же модели.")};
inline constexpr Text AboutCaption{QT_TRANSLATE_NOOP("Texts", "О программе")};
// The maker's notice the build sets by default (KP36_MAKER_NOTICE), listed here so that it is translated;
// a notice of a builder's own is shown as given.
inline constexpr Text DefaultMakerNotice{
    QT_TRANSLATE_NOOP("Texts", "Программа распространяется без каких-либо гарантий.")};

// Settings and version
// Shown once while closing when the settings cannot be written ("%1" the file, "%2" the reason).
inline constexpr Text SettingsNotSaved{QT_TRANSLATE_NOOP(
    "Texts",
    "Не удалось сохранить настройки в файл\n%1\n\n%2\n\nПрограмма будет закрыта без сохранения настроек.")};
inline constexpr Text SettingsNoHome{QT_TRANSLATE_NOOP("Texts", "Не найдена домашняя папка пользователя.")};
inline constexpr Text SettingsUnreadable{
    QT_TRANSLATE_NOOP("Texts", "Файл существует, но прочитать его не удалось; он оставлен без изменений.")};
// Publishing over MQTT: the status bar's connection state (the broker as host:port) and the reasons a
// broker gives for a refusal.
inline constexpr Text MqttOff{QT_TRANSLATE_NOOP("Texts", "MQTT: выключено")};
inline constexpr Text MqttConnecting{QT_TRANSLATE_NOOP("Texts", "MQTT: подключение к %1…")};
inline constexpr Text MqttConnected{QT_TRANSLATE_NOOP("Texts", "MQTT: подключено к %1")};
inline constexpr Text MqttRefusedBy{"MQTT: %1: %2"};
// "%2": why (the system's words, or MqttHostNotFound, MqttLinkLost), "%3": the wait in seconds.
inline constexpr Text MqttRetrying{QT_TRANSLATE_NOOP("Texts", "MQTT: нет связи с %1: %2; повтор через %3 с")};
// More sensors than the publishing takes ("%1" how many, "%2" the ROM code of the one left out).
inline constexpr Text MqttTooManySensors{
    QT_TRANSLATE_NOOP("Texts", "MQTT: больше %1 датчиков не публикуется; датчик %2 пропущен")};
inline constexpr Text MqttHostNotFound{QT_TRANSLATE_NOOP("Texts", "имя сервера не найдено")};
inline constexpr Text MqttLinkLost{QT_TRANSLATE_NOOP("Texts", "связь прервана")};
inline constexpr Text MqttBadProtocol{QT_TRANSLATE_NOOP("Texts", "брокер не поддерживает версию протокола")};
inline constexpr Text MqttBadClientId{QT_TRANSLATE_NOOP("Texts", "брокер отклонил идентификатор клиента")};
inline constexpr Text MqttUnavailable{QT_TRANSLATE_NOOP("Texts", "брокер недоступен")};
inline constexpr Text MqttBadLogin{QT_TRANSLATE_NOOP("Texts", "неверное имя пользователя или пароль")};
// A broker says "not authorised" for a wrong password as well as for a login it does not allow.
inline constexpr Text MqttNotAuthorized{QT_TRANSLATE_NOOP(
    "Texts", "нет доступа: неверное имя пользователя или пароль, либо этому пользователю вход запрещён")};
inline constexpr Text MqttRefused{QT_TRANSLATE_NOOP("Texts", "брокер отказал в подключении (%1)")};
// A refusal's reason, then what the program adds to it (MqttNoPasswordStored).
inline constexpr Text MqttRefusalWithNote{"%1. %2"};
// Follows a refusal when the keyring keeps no password for this login ("%1" the user).
inline constexpr Text MqttNoPasswordStored{QT_TRANSLATE_NOOP(
    "Texts", "Пароль пользователя %1 для этого брокера в хранилище паролей не найден, вход был без пароля.")};
inline constexpr Text MqttTlsFailed{
    QT_TRANSLATE_NOOP("Texts", "ошибка TLS: сертификат или настройки шифрования")};
inline constexpr Text MqttCaFileUnreadable{
    QT_TRANSLATE_NOOP("Texts", "ошибка TLS: не удалось прочитать файл %1")};
// The library that holds the broker link and the keyring could not be loaded: a refusal of the broker
// and a failure of the password store ("%1" the library's path, "%2" the loader's words).
inline constexpr Text PluginMissing{
    QT_TRANSLATE_NOOP("Texts", "не удалось загрузить модуль публикации %1: %2")};
// The program without a window: what it says on standard error.
inline constexpr Text HeadlessFound{QT_TRANSLATE_NOOP("Texts", "Найден %1, серийный номер %2")};
// Beside HeadlessFound, with several devices: one that is not measured ("%1" its ROM code), and a sensor
// that joined while measuring ("%1" its name, "%2" its ROM code).
inline constexpr Text HeadlessFoundOther{
    QT_TRANSLATE_NOOP("Texts", "Найдено устройство %1 (не термометр), не измеряется")};
inline constexpr Text HeadlessJoined{QT_TRANSLATE_NOOP("Texts", "Подключён датчик %1, серийный номер %2")};
// A journal line of one sensor's event: "%1" its name, "%2" its ROM code, "%3" the event's line.
inline constexpr Text SensorEventLine{"%1 (%2): %3"};
inline constexpr Text HeadlessNotFound{QT_TRANSLATE_NOOP(
    "Texts", "Датчик на порте COM%1 не обнаружен; без датчика работа без окна невозможна.")};
inline constexpr Text HeadlessMeasuring{
    QT_TRANSLATE_NOOP("Texts", "Измерение идёт; остановка по сигналу SIGTERM, SIGINT или SIGHUP.")};
inline constexpr Text HeadlessStopped{QT_TRANSLATE_NOOP("Texts", "Измерение остановлено.")};
inline constexpr Text EventAlarmLine{
    QT_TRANSLATE_NOOP("Texts", "Тревога: %1 °C вне допустимого диапазона %2…%3 °C")};
inline constexpr Text EventNormalLine{QT_TRANSLATE_NOOP("Texts", "Тревога окончена: %1 °C")};
inline constexpr Text EventFailureLine{QT_TRANSLATE_NOOP("Texts", "Ошибка датчика: показаний нет")};

// The status bar's panel for what goes beyond the window, and its hint's lines.
inline constexpr Text OutletConnecting{QT_TRANSLATE_NOOP("Texts", "MQTT: подключение")};
inline constexpr Text OutletConnected{QT_TRANSLATE_NOOP("Texts", "MQTT: подключено")};
inline constexpr Text OutletWaiting{QT_TRANSLATE_NOOP("Texts", "MQTT: нет связи")};
inline constexpr Text OutletRefused{QT_TRANSLATE_NOOP("Texts", "MQTT: отказ")};
inline constexpr Text OutletCommandOnly{QT_TRANSLATE_NOOP("Texts", "Команда при тревоге")};
inline constexpr Text OutletCommandStatus{QT_TRANSLATE_NOOP("Texts", "Команда при тревоге: %1")};
inline constexpr Text OutletCommandNotRun{QT_TRANSLATE_NOOP("Texts", "ещё не запускалась")};

// The publishing dialog.
inline constexpr Text MqttDialogTitle{QT_TRANSLATE_NOOP("Texts", "Публикация MQTT")};
inline constexpr Text MqttUseCaption{QT_TRANSLATE_NOOP("Texts", "Публиковать показания на брокере MQTT")};
inline constexpr Text MqttHostLabel{QT_TRANSLATE_NOOP("Texts", "Сервер:")};
inline constexpr Text MqttPortLabel{QT_TRANSLATE_NOOP("Texts", "Порт:")};
inline constexpr Text MqttTlsCaption{QT_TRANSLATE_NOOP("Texts", "Шифрование TLS")};
inline constexpr Text MqttCaFileLabel{QT_TRANSLATE_NOOP("Texts", "Сертификат CA:")};
inline constexpr Text MqttCaFilePlaceholder{QT_TRANSLATE_NOOP("Texts", "сертификаты системы")};
inline constexpr Text MqttCaFileFilter{
    QT_TRANSLATE_NOOP("Texts", "Сертификаты (*.pem *.crt);;Все файлы (*)")};
inline constexpr Text MqttUserLabel{QT_TRANSLATE_NOOP("Texts", "Пользователь:")};
inline constexpr Text MqttPasswordLabel{QT_TRANSLATE_NOOP("Texts", "Пароль:")};
inline constexpr Text MqttPasswordStored{QT_TRANSLATE_NOOP("Texts", "сохранён")};
inline constexpr Text MqttPasswordNone{QT_TRANSLATE_NOOP("Texts", "не задан")};
inline constexpr Text MqttPasswordFromFile{QT_TRANSLATE_NOOP("Texts", "из файла %1")};
inline constexpr Text MqttBaseTopicLabel{QT_TRANSLATE_NOOP("Texts", "Базовый топик:")};
inline constexpr Text MqttDiscoveryLabel{QT_TRANSLATE_NOOP("Texts", "Префикс обнаружения:")};
inline constexpr Text MqttBirthTopicLabel{QT_TRANSLATE_NOOP("Texts", "Топик статуса Home Assistant:")};
inline constexpr Text MqttCheckButton{QT_TRANSLATE_NOOP("Texts", "Проверить")};
inline constexpr Text MqttChecking{QT_TRANSLATE_NOOP("Texts", "Подключение к %1…")};
inline constexpr Text MqttCheckConnected{QT_TRANSLATE_NOOP("Texts", "Подключено к %1")};
inline constexpr Text MqttCheckNoAnswer{QT_TRANSLATE_NOOP("Texts", "Нет ответа от %1")};
inline constexpr Text MqttCheckFailed{QT_TRANSLATE_NOOP("Texts", "Не удалось подключиться к %1: %2")};
inline constexpr Text MqttNoHost{QT_TRANSLATE_NOOP("Texts", "Укажите сервер.")};
inline constexpr Text MqttBadTopic{QT_TRANSLATE_NOOP(
    "Texts", "Топик «%1» не подходит: он не может быть пустым, содержать «+», «#» или пустые уровни.")};
inline constexpr Text AlarmCommandLabel{QT_TRANSLATE_NOOP("Texts", "Команда при тревоге:")};
inline constexpr Text AlarmCommandHint{QT_TRANSLATE_NOOP(
    "Texts",
    "Программа с аргументами, запускается без оболочки при начале и конце тревоги и при сбое датчика.")};
inline constexpr Text BrowseCaption{"..."};

// The names the home automation shows for the two entities. They are part of the discovery records, which
// read the same whatever the language (a retained record that changed would rename the entities), so
// they are not translated.
inline const QString MqttTemperatureEntity = QStringLiteral("Температура");
inline const QString MqttAlarmEntity = QStringLiteral("Тревога");

// A command line that cannot be split into words.
inline constexpr Text CommandUnclosedSingleQuote{QT_TRANSLATE_NOOP("Texts", "не закрыта одинарная кавычка")};
inline constexpr Text CommandUnclosedDoubleQuote{QT_TRANSLATE_NOOP("Texts", "не закрыта двойная кавычка")};
inline constexpr Text CommandTrailingBackslash{
    QT_TRANSLATE_NOOP("Texts", "обратная косая черта в конце команды")};
// How the last run of the alarm command ended, shown as a hint: "%1" the event, "%2" the outcome, which
// may be followed by the first line the command wrote to its error output ("%1 — %2"); an outcome may
// also be one of the reasons above, when the stored command cannot be split.
inline constexpr Text AlarmCommandStatus{QT_TRANSLATE_NOOP("Texts", "Команда при тревоге (%1): %2")};
inline constexpr Text AlarmCommandEventAlarm{QT_TRANSLATE_NOOP("Texts", "тревога")};
inline constexpr Text AlarmCommandEventNormal{QT_TRANSLATE_NOOP("Texts", "норма")};
inline constexpr Text AlarmCommandEventFailure{QT_TRANSLATE_NOOP("Texts", "сбой датчика")};
inline constexpr Text AlarmCommandExitCode{QT_TRANSLATE_NOOP("Texts", "код завершения %1")};
inline constexpr Text AlarmCommandCrashed{QT_TRANSLATE_NOOP("Texts", "завершилась аварийно")};
// Ended by SIGPIPE because it wrote more error output than is read ("%1": the limit in KiB).
inline constexpr Text AlarmCommandErrorOutputCut{
    QT_TRANSLATE_NOOP("Texts", "завершена сигналом SIGPIPE: вывод ошибок читается только до %1 КиБ")};
// "%1": the limit in seconds.
inline constexpr Text AlarmCommandTimedOut{QT_TRANSLATE_NOOP("Texts", "прервана по времени (дольше %1 с)")};
// "%1": the program as given in the command.
inline constexpr Text AlarmCommandNotFound{
    QT_TRANSLATE_NOOP("Texts", "не запустилась: программа %1 не найдена")};
inline constexpr Text AlarmCommandNotStarted{
    QT_TRANSLATE_NOOP("Texts", "не запустилась: программу %1 не удалось запустить")};
inline constexpr Text AlarmCommandWithErrorLine{"%1 — %2"};
// The MQTT password: kept in the desktop's keyring, or, where there is none, in the file the variable
// KP36_MQTT_PASSWORD_FILE names. Without it the program does not connect. "%1" is the file, "%2" the
// system's reason; in PasswordKeyringNoAnswer "%1" is the wait in seconds, in PasswordKeyringFailed the
// keyring's own message (the desktop's language, often English).
inline constexpr Text PasswordKeyringNoAnswer{
    QT_TRANSLATE_NOOP("Texts", "Хранилище паролей не ответило за %1 с, пароль MQTT не получен.")};
// Follows PasswordKeyringNoAnswer where publishing waits for the keyring: "%1" the wait in seconds.
inline constexpr Text PasswordAskedAgain{
    QT_TRANSLATE_NOOP("Texts", "Хранилище паролей будет спрошено снова через %1 с.")};
inline constexpr Text PasswordKeyringMissing{
    QT_TRANSLATE_NOOP("Texts", "Хранилище паролей недоступно.\n\nПароль MQTT можно задать файлом, указав его "
                               "в переменной окружения KP36_MQTT_PASSWORD_FILE.")};
inline constexpr Text PasswordKeyringFailed{QT_TRANSLATE_NOOP(
    "Texts", "Хранилище паролей недоступно: %1\n\nПароль MQTT можно задать файлом, указав его "
             "в переменной окружения KP36_MQTT_PASSWORD_FILE.")};
inline constexpr Text PasswordKeyringDenied{
    QT_TRANSLATE_NOOP("Texts", "Хранилище паролей отказало в доступе к паролю MQTT.")};
inline constexpr Text PasswordFileMissing{QT_TRANSLATE_NOOP("Texts", "Файл пароля MQTT не найден:\n%1")};
inline constexpr Text PasswordFileNotRegular{
    QT_TRANSLATE_NOOP("Texts", "Файл пароля MQTT не является обычным файлом:\n%1")};
inline constexpr Text PasswordFileOpen{QT_TRANSLATE_NOOP(
    "Texts", "Файл пароля MQTT доступен не только владельцу, пароль из него не используется:\n%1\n\n"
             "Оставьте доступ только себе: chmod 600 \"%1\"")};
inline constexpr Text PasswordFileOtherOwner{QT_TRANSLATE_NOOP(
    "Texts", "Файл пароля MQTT принадлежит другому пользователю, пароль из него не используется:\n%1")};
// "%2": the bound in bytes.
inline constexpr Text PasswordFileTooLarge{
    QT_TRANSLATE_NOOP("Texts", "Файл пароля MQTT больше %2 байт, пароль из него не используется:\n%1")};
inline constexpr Text PasswordFileUnreadable{
    QT_TRANSLATE_NOOP("Texts", "Не удалось прочитать файл пароля MQTT:\n%1\n\n%2")};
// Why the password cannot be changed in the program, and the hint beside its disabled field.
inline constexpr Text PasswordFileManaged{
    QT_TRANSLATE_NOOP("Texts", "Пароль MQTT берётся из файла %1 (переменная KP36_MQTT_PASSWORD_FILE); "
                               "чтобы сменить его, измените этот файл.")};
// History window
inline constexpr Text HistoryCaption{QT_TRANSLATE_NOOP("Texts", "История измерений")};
inline constexpr Text HistoryHour{QT_TRANSLATE_NOOP("Texts", "1 ч")};
inline constexpr Text HistoryHalfDay{QT_TRANSLATE_NOOP("Texts", "12 ч")};
inline constexpr Text HistoryDay{QT_TRANSLATE_NOOP("Texts", "Сутки")};
inline constexpr Text HistoryWeek{QT_TRANSLATE_NOOP("Texts", "Неделя")};
inline constexpr Text HistoryMonth{QT_TRANSLATE_NOOP("Texts", "Месяц")};
inline constexpr Text HistoryFrom{QT_TRANSLATE_NOOP("Texts", "с")};
inline constexpr Text HistoryTo{QT_TRANSLATE_NOOP("Texts", "по")};
inline constexpr Text HistorySaveImage{QT_TRANSLATE_NOOP("Texts", "Сохранить изображение...")};
inline constexpr Text HistorySaveData{QT_TRANSLATE_NOOP("Texts", "Сохранить данные...")};
inline constexpr Text HistoryImageFilter{QT_TRANSLATE_NOOP("Texts", "Изображение PNG (*.png)")};
// The shapes of "Сохранить данные..." with several sensors: the chosen one's readings as with one sensor,
// or the checked ones' in one table, a line per reading or a column per sensor.
inline constexpr Text HistorySaveChosen{QT_TRANSLATE_NOOP("Texts", "Выбранный датчик...")};
inline constexpr Text HistorySaveLong{
    QT_TRANSLATE_NOOP("Texts", "Отмеченные датчики, строка на каждое показание...")};
inline constexpr Text HistorySaveWide{
    QT_TRANSLATE_NOOP("Texts", "Отмеченные датчики, столбец на каждый датчик...")};
inline constexpr Text HistoryTooManyChecked{
    QT_TRANSLATE_NOOP("Texts", "Одновременно показываются не более %1 датчиков")};
inline constexpr Text HistoryListCut{
    QT_TRANSLATE_NOOP("Texts", "Датчиков с файлами больше, чем умещается в списке: показаны %1")};
inline constexpr Text HistoryDataFilter{QT_TRANSLATE_NOOP("Texts", "Файл CSV (*.csv)")};
// "%1": the lines of the data files that could not be read.
inline constexpr Text HistorySkipped{QT_TRANSLATE_NOOP("Texts", "пропущено строк: %1")};
// "%1": the readings shown.
inline constexpr Text HistoryReadings{QT_TRANSLATE_NOOP("Texts", "показаний: %1")};
inline constexpr Text HistoryNoData{QT_TRANSLATE_NOOP("Texts", "Нет данных за выбранный период")};
inline constexpr Text HistoryReading{QT_TRANSLATE_NOOP("Texts", "Чтение файлов данных...")};
// A data file not read as it is; "%1" the file.
inline constexpr Text HistoryNotRegular{QT_TRANSLATE_NOOP("Texts", "%1 не прочитан: это не обычный файл")};
// "%2": the size read, in MiB.
inline constexpr Text HistoryTooLarge{
    QT_TRANSLATE_NOOP("Texts", "%1 больше %2 МБ: прочитаны только последние %2 МБ")};
// "%2": the system's reason.
inline constexpr Text HistoryReadFailed{QT_TRANSLATE_NOOP("Texts", "%1 не прочитан: %2")};
// "%1": the first note, "%2": how many more files have one.
inline constexpr Text HistoryMoreNotes{QT_TRANSLATE_NOOP("Texts", "%1 (и ещё файлов: %2)")};
// "%1" the file, "%2" the system's reason.
inline constexpr Text HistorySaveFailed{QT_TRANSLATE_NOOP("Texts", "Не удалось сохранить файл\n%1\n\n%2")};
// The day table's column headers ("%1" the unit, "°C" or "°F").
inline constexpr Text HistoryDayColumn{QT_TRANSLATE_NOOP("Texts", "Дата")};
inline constexpr Text HistoryLowestColumn{QT_TRANSLATE_NOOP("Texts", "Мин., %1")};
inline constexpr Text HistoryAverageColumn{QT_TRANSLATE_NOOP("Texts", "Сред., %1")};
inline constexpr Text HistoryHighestColumn{QT_TRANSLATE_NOOP("Texts", "Макс., %1")};
inline constexpr Text HistoryOutsideColumn{QT_TRANSLATE_NOOP("Texts", "Вне диапазона")};
inline constexpr Text HistoryFailuresColumn{QT_TRANSLATE_NOOP("Texts", "Сбоев")};
// Time outside the permitted range: "%1" hours, "%2" minutes with two digits.
inline constexpr Text HistoryHoursMinutes{QT_TRANSLATE_NOOP("Texts", "%1 ч %2 мин")};
// The header line of the exported readings: field names for the programs that read the file, the same in
// every language.
inline const QString HistoryCsvHeader = QStringLiteral("datetime,temperature,low_limit,high_limit");
// The same for the readings of several sensors in one table of a line per reading.
inline const QString HistoryLongCsvHeader =
    QStringLiteral("datetime,sensor,name,temperature,low_limit,high_limit");

// The command line's help and its refusals ("%1" the program's name).
inline constexpr Text HelpDescription{
    QT_TRANSLATE_NOOP("Texts", "KP36: виртуальный термометр для одного датчика температуры 1-Wire.")};
inline constexpr Text HelpHeadless{QT_TRANSLATE_NOOP(
    "Texts", "Работа без окна: измерение на сохранённом порте, запись и публикация до сигнала завершения. "
             "Код выхода 1, если датчик не найден.")};
inline constexpr Text HelpPort{QT_TRANSLATE_NOOP(
    "Texts", "С --headless: последовательный порт для этого запуска (COM1 ... COM255) вместо сохранённого.")};
inline constexpr Text HelpUsage{QT_TRANSLATE_NOOP("Texts", "Использование: %1 [параметры]")};
// "%2": the argument.
inline constexpr Text UnexpectedArgument{QT_TRANSLATE_NOOP("Texts", "%1: лишний аргумент «%2»")};
// "%2": the port as given.
inline constexpr Text PortOutOfRange{
    QT_TRANSLATE_NOOP("Texts", "%1: --port принимает COM1 ... COM255, а не «%2»")};
inline constexpr Text PortWithoutHeadless{
    QT_TRANSLATE_NOOP("Texts", "%1: --port только для запуска с --headless")};

// A sensor's calibration refused ("%1", "%2" the sensor's range, "%3" the largest shift, in °C).
inline constexpr Text CalibrationOffsetTooLarge{QT_TRANSLATE_NOOP(
    "Texts", "Поправка больше %1 °C не принимается: проверьте датчик или задайте две точки.")};
inline constexpr Text CalibrationPointOutsideRange{
    QT_TRANSLATE_NOOP("Texts", "Показания и истинные температуры точек должны лежать в диапазоне %1…%2 °C.")};
inline constexpr Text CalibrationSameReading{QT_TRANSLATE_NOOP(
    "Texts", "У двух точек одинаковые показания датчика: прямую через них провести нельзя.")};
inline constexpr Text CalibrationOutOfBand{QT_TRANSLATE_NOOP(
    "Texts", "Такая калибровка сдвинула бы края диапазона %1…%2 °C больше чем на %3 °C: проверьте точки.")};
// A resolution the sensor cannot take ("%1", "%2" the bounds in bits).
inline constexpr Text SensorResolutionRefused{
    QT_TRANSLATE_NOOP("Texts", "Разрешение задаётся от %1 до %2 бит.")};

// A sensor's permitted range refused ("%1", "%2" the sensor's range, "%3" the least gap, in °C).
inline constexpr Text SensorRangeRefused{QT_TRANSLATE_NOOP(
    "Texts", "Допустимый диапазон должен лежать в пределах %1…%2 °C, концы не ближе %3 °C друг к другу.")};
// Settings for a sensor the program does not list ("%1" its ROM code).
inline constexpr Text SensorNotListed{QT_TRANSLATE_NOOP("Texts", "Датчика %1 нет в списке.")};
// The export for Prometheus (options and its messages).
inline constexpr Text MetricsUse{QT_TRANSLATE_NOOP("Texts", "Экспорт для Prometheus")};
inline constexpr Text MetricsAddressLabel{QT_TRANSLATE_NOOP("Texts", "Адрес:")};
inline constexpr Text MetricsTextFileLabel{QT_TRANSLATE_NOOP("Texts", "Файл для node_exporter (.prom):")};
inline constexpr Text MetricsHint{QT_TRANSLATE_NOOP(
    "Texts", "Последние показания по адресу http://адрес:порт/metrics; файл, если указан, переписывается "
             "каждый цикл.")};
inline constexpr Text MetricsTextFileFilter{QT_TRANSLATE_NOOP("Texts", "Файлы Prometheus (*.prom)")};
// "%1": the address as given.
inline constexpr Text MetricsBadAddress{
    QT_TRANSLATE_NOOP("Texts", "Экспорт для Prometheus: «%1» не IP-адрес; экспорт не запущен.")};
// "%1:%2": the address and port, "%3": the reason.
inline constexpr Text MetricsListenFailed{QT_TRANSLATE_NOOP(
    "Texts", "Экспорт для Prometheus: не удалось открыть %1:%2 (%3). Программа работает без него.")};
// "%1": the file, "%2": the reason.
inline constexpr Text MetricsTextFileFailed{
    QT_TRANSLATE_NOOP("Texts", "Экспорт для Prometheus: не удалось записать файл %1 (%2).")};
// "%1": the endpoint's address.
inline constexpr Text MetricsListening{QT_TRANSLATE_NOOP("Texts", "Экспорт для Prometheus: %1")};

// A version string the program does not have.
inline constexpr Text VersionUnknown{"???"};
} // namespace Texts

#pragma once

#include <QString>

// Every text the program shows, in one place.
namespace Texts {
inline const QString WindowCaption = QStringLiteral("Виртуальный термометр KP36");

// Main window (the captions that stay put live in the window's form)
inline const QString Start = QStringLiteral("Пуск");
inline const QString Stop = QStringLiteral("Стоп");
inline const QString NoPorts = QStringLiteral("Доступных портов нет");
// The tray menu's default item, which brings the window back.
inline const QString TrayOpen = QStringLiteral("Открыть");
inline const QString VersionPrefix = QStringLiteral("Версия: ");
inline const QString ButtonYes = QStringLiteral("Да");
inline const QString ButtonNo = QStringLiteral("Нет");
inline const QString ButtonOk = QStringLiteral("OK");
inline const QString ButtonCancel = QStringLiteral("Отмена");

// Measuring
inline const QString AskDemo =
    QStringLiteral("Датчик не обнаружен.\n\nПродолжить работу в демонстрационном режиме?");
inline const QString SensorErrorTitle = QStringLiteral("Ошибка датчика!");
inline const QString BalloonTitle = QStringLiteral("Аппаратный сбой");
// "%1   (%2 °C)": product name and reading, three blanks between them.
inline const QString MeasuringTitle = QStringLiteral("%1   (%2 °C)");
// "%1 (%2 °C)": sensor model and reading.
inline const QString MeasuringHint = QStringLiteral("%1 (%2 °C)");

// Sensor models
inline const QString DS1820 = QStringLiteral("DS1820");
inline const QString DS18S20 = QStringLiteral("DS18S20");
inline const QString DS18B20 = QStringLiteral("DS18B20");
inline const QString UnknownDevice = QStringLiteral("Неизвестное устройство");

// Sensor detection
inline const QString InitSensorCaption = QStringLiteral("Инициализация датчика");
// "%1": the port number.
inline const QString FindSensor = QStringLiteral("Поиск датчика на порте COM%1...");
inline const QString SensorNotFound = QStringLiteral("Датчик не обнаружен!");
inline const QString UnknownDeviceFound = QStringLiteral("Найдено неизвестное устройство!");
// Followed by the model's name.
inline const QString SensorFoundPrefix = QStringLiteral("Найден датчик: ");
// Followed by the serial number.
inline const QString SerialNumberPrefix = QStringLiteral("Серийный номер: ");
// "%1": the port number.
inline const QString PortUnavailable = QStringLiteral("Порт COM%1 недоступен!");
inline const QString PortPanel = QStringLiteral("COM%1");
// The port panel's hint: the kind of adapter found on the port.
inline const QString AdapterPassive = QStringLiteral("Адаптер: пассивный (UART)");
inline const QString AdapterDs2480b = QStringLiteral("Адаптер: DS2480B");
inline const QString AdapterKernelBus = QStringLiteral("Шина 1-Wire ядра Linux");

// Start-up
inline const QString LibraryMissing = QStringLiteral("Не удалось загрузить библиотеку адаптера:\n%1\n\n%2");
inline const QString OperationMissing = QStringLiteral("В библиотеке адаптера %1 нет операции %2.");
// Data file ("%1" is the folder or the file)
inline const QString DataFolderFailed = QStringLiteral("Невозможно создать каталог\n\n%1");
inline const QString DataFileFailed =
    QStringLiteral("Нет доступа к файлу\n%1\n\nДальнейшая работа программы невозможна!");
// A line could not be written ("%1" the file, "%2" the system's reason).
inline const QString DataWriteFailed =
    QStringLiteral("Ошибка записи в файл\n%1\n\n%2\n\nИзмерение остановлено.");

// Options dialog
inline const QString OptionsCaption = QStringLiteral("Параметры");
// The data file chosen there cannot be opened ("%1" the file); the program goes on.
inline const QString DataFileNoAccess = QStringLiteral("Нет доступа к файлу\n%1");
// A data file path of the user's that cannot be used ("%1" the path as typed).
inline const QString DataPathEmpty = QStringLiteral("Укажите путь к файлу данных.");
inline const QString DataPathNotAbsolute =
    QStringLiteral("Укажите полный путь к файлу данных, начиная с \"/\":\n%1");
inline const QString DataPathNoFolder = QStringLiteral("Папка для файла данных не существует:\n%1");
inline const QString DataPathIsFolder = QStringLiteral("Путь указывает на папку, а не на файл:\n%1");
inline const QString DataPathNotFile =
    QStringLiteral("Это не обычный файл (устройство, канал или сокет), записывать в него данные нельзя:\n%1");

// Display
// The indicator and the readouts with nothing to show.
inline const QString IndicatorNoReading = QStringLiteral("- - - °C");
inline const QString ReadoutNoReading = QStringLiteral("- - - °C  ");
inline const QString IndicatorSensorError = QStringLiteral("Ошибка датчика!");
// "%1 °C" and "%1 °C  ": the indicator's and the readouts' temperature.
inline const QString IndicatorTemp = QStringLiteral("%1 °C");
inline const QString ReadoutTemp = QStringLiteral("%1 °C  ");

// Colour settings and About
inline const QString ColorSettingsCaption = QStringLiteral("Параметры датчика");
inline const QString AboutCaption = QStringLiteral("О программе");

// Settings and version
// Shown once while closing when the settings cannot be written ("%1" the file, "%2" the reason).
inline const QString SettingsNotSaved = QStringLiteral(
    "Не удалось сохранить настройки в файл\n%1\n\n%2\n\nПрограмма будет закрыта без сохранения настроек.");
inline const QString SettingsNoHome = QStringLiteral("Не найдена домашняя папка пользователя.");
inline const QString SettingsUnreadable =
    QStringLiteral("Файл существует, но прочитать его не удалось; он оставлен без изменений.");
// Publishing over MQTT: the status bar's connection state (the broker as host:port) and the reasons a
// broker gives for a refusal.
inline const QString MqttOff = QStringLiteral("MQTT: выключено");
inline const QString MqttConnecting = QStringLiteral("MQTT: подключение к %1…");
inline const QString MqttConnected = QStringLiteral("MQTT: подключено к %1");
inline const QString MqttRefusedBy = QStringLiteral("MQTT: %1: %2");
inline const QString MqttRetrying = QStringLiteral("MQTT: нет связи с %1, повтор через %2 с");
inline const QString MqttHostNotFound = QStringLiteral("имя сервера не найдено");
inline const QString MqttLinkLost = QStringLiteral("связь прервана");
inline const QString MqttBadProtocol = QStringLiteral("брокер не поддерживает версию протокола");
inline const QString MqttBadClientId = QStringLiteral("брокер отклонил идентификатор клиента");
inline const QString MqttUnavailable = QStringLiteral("брокер недоступен");
inline const QString MqttBadLogin = QStringLiteral("неверное имя пользователя или пароль");
inline const QString MqttNotAuthorized = QStringLiteral("нет доступа");
inline const QString MqttRefused = QStringLiteral("брокер отказал в подключении (%1)");
inline const QString MqttTlsFailed = QStringLiteral("ошибка TLS: сертификат или настройки шифрования");
inline const QString MqttCaFileUnreadable = QStringLiteral("ошибка TLS: не удалось прочитать файл %1");
// The program without a window: what it says on standard error.
inline const QString HeadlessFound = QStringLiteral("Найден %1, серийный номер %2");
inline const QString HeadlessNotFound =
    QStringLiteral("Датчик на порте COM%1 не обнаружен; без датчика работа без окна невозможна.");
inline const QString HeadlessMeasuring =
    QStringLiteral("Измерение идёт; остановка по сигналу SIGTERM, SIGINT или SIGHUP.");
inline const QString HeadlessStopped = QStringLiteral("Измерение остановлено.");
inline const QString EventAlarmLine = QStringLiteral("Тревога: %1 °C вне допустимого диапазона %2…%3 °C");
inline const QString EventNormalLine = QStringLiteral("Тревога окончена: %1 °C");
inline const QString EventFailureLine = QStringLiteral("Ошибка датчика: показаний нет");

// The status bar's panel for what goes beyond the window, and its hint's lines.
inline const QString OutletConnecting = QStringLiteral("MQTT: подключение");
inline const QString OutletConnected = QStringLiteral("MQTT: подключено");
inline const QString OutletWaiting = QStringLiteral("MQTT: нет связи");
inline const QString OutletRefused = QStringLiteral("MQTT: отказ");
inline const QString OutletCommandOnly = QStringLiteral("Команда при тревоге");
inline const QString OutletCommandStatus = QStringLiteral("Команда при тревоге: %1");
inline const QString OutletCommandNotRun = QStringLiteral("ещё не запускалась");

// The publishing dialog.
inline const QString MqttDialogTitle = QStringLiteral("Публикация MQTT");
inline const QString MqttUseCaption = QStringLiteral("Публиковать показания на брокере MQTT");
inline const QString MqttHostLabel = QStringLiteral("Сервер:");
inline const QString MqttPortLabel = QStringLiteral("Порт:");
inline const QString MqttTlsCaption = QStringLiteral("Шифрование TLS");
inline const QString MqttCaFileLabel = QStringLiteral("Сертификат CA:");
inline const QString MqttCaFilePlaceholder = QStringLiteral("сертификаты системы");
inline const QString MqttCaFileFilter = QStringLiteral("Сертификаты (*.pem *.crt);;Все файлы (*)");
inline const QString MqttUserLabel = QStringLiteral("Пользователь:");
inline const QString MqttPasswordLabel = QStringLiteral("Пароль:");
inline const QString MqttPasswordStored = QStringLiteral("сохранён");
inline const QString MqttPasswordNone = QStringLiteral("не задан");
inline const QString MqttPasswordFromFile = QStringLiteral("из файла %1");
inline const QString MqttBaseTopicLabel = QStringLiteral("Базовый топик:");
inline const QString MqttDiscoveryLabel = QStringLiteral("Префикс обнаружения:");
inline const QString MqttCheckButton = QStringLiteral("Проверить");
inline const QString MqttChecking = QStringLiteral("Подключение к %1…");
inline const QString MqttCheckConnected = QStringLiteral("Подключено к %1");
inline const QString MqttCheckNoAnswer = QStringLiteral("Нет ответа от %1");
inline const QString MqttCheckFailed = QStringLiteral("Не удалось подключиться к %1: %2");
inline const QString MqttNoHost = QStringLiteral("Укажите сервер.");
inline const QString MqttBadTopic =
    QStringLiteral("Топик «%1» не подходит: он не может быть пустым, содержать «+», «#» или пустые уровни.");
inline const QString AlarmCommandLabel = QStringLiteral("Команда при тревоге:");
inline const QString AlarmCommandHint = QStringLiteral(
    "Программа с аргументами, запускается без оболочки при начале и конце тревоги и при сбое датчика.");
inline const QString BrowseCaption = QStringLiteral("...");

// The names the home automation shows for the two entities.
inline const QString MqttTemperatureEntity = QStringLiteral("Температура");
inline const QString MqttAlarmEntity = QStringLiteral("Тревога");

// A command line that cannot be split into words.
inline const QString CommandUnclosedSingleQuote = QStringLiteral("не закрыта одинарная кавычка");
inline const QString CommandUnclosedDoubleQuote = QStringLiteral("не закрыта двойная кавычка");
inline const QString CommandTrailingBackslash = QStringLiteral("обратная косая черта в конце команды");
// How the last run of the alarm command ended, shown as a hint: "%1" the event, "%2" the outcome, which
// may be followed by the first line the command wrote to its error output ("%1 — %2"); an outcome may
// also be one of the reasons above, when the stored command cannot be split.
inline const QString AlarmCommandStatus = QStringLiteral("Команда при тревоге (%1): %2");
inline const QString AlarmCommandEventAlarm = QStringLiteral("тревога");
inline const QString AlarmCommandEventNormal = QStringLiteral("норма");
inline const QString AlarmCommandEventFailure = QStringLiteral("сбой датчика");
inline const QString AlarmCommandExitCode = QStringLiteral("код завершения %1");
inline const QString AlarmCommandCrashed = QStringLiteral("завершилась аварийно");
// "%1": the limit in seconds.
inline const QString AlarmCommandTimedOut = QStringLiteral("прервана по времени (дольше %1 с)");
// "%1": the program as given in the command.
inline const QString AlarmCommandNotFound = QStringLiteral("не запустилась: программа %1 не найдена");
inline const QString AlarmCommandNotStarted =
    QStringLiteral("не запустилась: программу %1 не удалось запустить");
inline const QString AlarmCommandWithErrorLine = QStringLiteral("%1 — %2");
// The MQTT password: kept in the desktop's keyring, or, where there is none, in the file the variable
// KP36_MQTT_PASSWORD_FILE names. Without it the program does not connect. "%1" is the file, "%2" the
// system's reason; in PasswordKeyringNoAnswer "%1" is the wait in seconds, in PasswordKeyringFailed the
// keyring's own message (the desktop's language, often English).
inline const QString PasswordKeyringNoAnswer =
    QStringLiteral("Хранилище паролей не ответило за %1 с, пароль MQTT не получен.");
inline const QString PasswordKeyringMissing =
    QStringLiteral("Хранилище паролей недоступно.\n\nПароль MQTT можно задать файлом, указав его "
                   "в переменной окружения KP36_MQTT_PASSWORD_FILE.");
inline const QString PasswordKeyringFailed =
    QStringLiteral("Хранилище паролей недоступно: %1\n\nПароль MQTT можно задать файлом, указав его "
                   "в переменной окружения KP36_MQTT_PASSWORD_FILE.");
inline const QString PasswordKeyringDenied =
    QStringLiteral("Хранилище паролей отказало в доступе к паролю MQTT.");
inline const QString PasswordFileMissing = QStringLiteral("Файл пароля MQTT не найден:\n%1");
inline const QString PasswordFileNotRegular =
    QStringLiteral("Файл пароля MQTT не является обычным файлом:\n%1");
inline const QString PasswordFileOpen =
    QStringLiteral("Файл пароля MQTT доступен не только владельцу, пароль из него не используется:\n%1\n\n"
                   "Оставьте доступ только себе: chmod 600 \"%1\"");
inline const QString PasswordFileOtherOwner =
    QStringLiteral("Файл пароля MQTT принадлежит другому пользователю, пароль из него не используется:\n%1");
inline const QString PasswordFileUnreadable =
    QStringLiteral("Не удалось прочитать файл пароля MQTT:\n%1\n\n%2");
// Why the password cannot be changed in the program, and the hint beside its disabled field.
inline const QString PasswordFileManaged =
    QStringLiteral("Пароль MQTT берётся из файла %1 (переменная KP36_MQTT_PASSWORD_FILE); "
                   "чтобы сменить его, измените этот файл.");
// History window
inline const QString HistoryCaption = QStringLiteral("История измерений");
inline const QString HistoryHour = QStringLiteral("1 ч");
inline const QString HistoryHalfDay = QStringLiteral("12 ч");
inline const QString HistoryDay = QStringLiteral("Сутки");
inline const QString HistoryWeek = QStringLiteral("Неделя");
inline const QString HistoryMonth = QStringLiteral("Месяц");
inline const QString HistoryFrom = QStringLiteral("с");
inline const QString HistoryTo = QStringLiteral("по");
inline const QString HistorySaveImage = QStringLiteral("Сохранить изображение...");
inline const QString HistorySaveData = QStringLiteral("Сохранить данные...");
inline const QString HistoryImageFilter = QStringLiteral("Изображение PNG (*.png)");
inline const QString HistoryDataFilter = QStringLiteral("Файл CSV (*.csv)");
// "%1": the lines of the data files that could not be read.
inline const QString HistorySkipped = QStringLiteral("пропущено строк: %1");
// "%1": the readings shown.
inline const QString HistoryReadings = QStringLiteral("показаний: %1");
inline const QString HistoryNoData = QStringLiteral("Нет данных за выбранный период");
// "%1" the file, "%2" the system's reason.
inline const QString HistorySaveFailed = QStringLiteral("Не удалось сохранить файл\n%1\n\n%2");
// The day table's column headers.
inline const QString HistoryDayColumn = QStringLiteral("Дата");
inline const QString HistoryLowestColumn = QStringLiteral("Мин., °C");
inline const QString HistoryAverageColumn = QStringLiteral("Сред., °C");
inline const QString HistoryHighestColumn = QStringLiteral("Макс., °C");
inline const QString HistoryOutsideColumn = QStringLiteral("Вне диапазона");
inline const QString HistoryFailuresColumn = QStringLiteral("Сбоев");
// Time outside the permitted range: "%1" hours, "%2" minutes with two digits.
inline const QString HistoryHoursMinutes = QStringLiteral("%1 ч %2 мин");
// The header line of the exported readings (field names for the programs that read the file).
inline const QString HistoryCsvHeader = QStringLiteral("datetime,temperature,low_limit,high_limit");

// A version string the program does not have.
inline const QString VersionUnknown = QStringLiteral("???");
} // namespace Texts

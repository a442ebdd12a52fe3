<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>AboutDialog</name>
    <message>
        <source>KP36</source>
        <translation>KP36</translation>
    </message>
    <message>
        <source>Виртуальный термометр</source>
        <translation>Virtual thermometer</translation>
    </message>
    <message>
        <source>Сделано для России</source>
        <translation>Made for Russia</translation>
    </message>
    <message>
        <source>Сделано в России</source>
        <translation>Made in Russia</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SensorSettingsDialog</name>
    <message>
        <source>Цвета графика</source>
        <translation>Chart colours</translation>
    </message>
    <message>
        <source>Кривая температуры</source>
        <translation>Temperature curve</translation>
    </message>
    <message>
        <source>Верхний предел</source>
        <translation>Upper limit</translation>
    </message>
    <message>
        <source>Нижний предел</source>
        <translation>Lower limit</translation>
    </message>
    <message>
        <source>Цвета индикатора</source>
        <translation>Indicator colours</translation>
    </message>
    <message>
        <source>Значение температуры</source>
        <translation>Temperature value</translation>
    </message>
    <message>
        <source>Допустимая температура</source>
        <translation>Permitted temperature</translation>
    </message>
    <message>
        <source>Пониженная температура</source>
        <translation>Low temperature</translation>
    </message>
    <message>
        <source>Повышенная температура</source>
        <translation>High temperature</translation>
    </message>
    <message>
        <source>Пассивный режим</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Серийный номер:</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Датчики</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>Текущее значение температуры</source>
        <translation>Current temperature</translation>
    </message>
    <message>
        <source>Диапазоны графика</source>
        <translation>Chart range</translation>
    </message>
    <message>
        <source>нижний</source>
        <translation>lower</translation>
    </message>
    <message>
        <source>верхний</source>
        <translation>upper</translation>
    </message>
    <message>
        <source>Автомасштабирование</source>
        <translation>Automatic scale</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Минимальное значение температуры</source>
        <translation>Lowest temperature</translation>
    </message>
    <message>
        <source>MIN:</source>
        <translation>MIN:</translation>
    </message>
    <message>
        <source>Среднее значение температуры</source>
        <translation>Average temperature</translation>
    </message>
    <message>
        <source>AVG:</source>
        <translation>AVG:</translation>
    </message>
    <message>
        <source>Максимальное значение температуры</source>
        <translation>Highest temperature</translation>
    </message>
    <message>
        <source>MAX:</source>
        <translation>MAX:</translation>
    </message>
    <message>
        <source>Допустимая температура</source>
        <translation>Permitted temperature</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>max</source>
        <translation>max</translation>
    </message>
    <message>
        <source>Контролировать</source>
        <translation>Watch</translation>
    </message>
    <message>
        <source>Действие</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>F9</source>
        <translation>F9</translation>
    </message>
    <message>
        <source>Сброс</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>F8</source>
        <translation>F8</translation>
    </message>
    <message>
        <source>История...</source>
        <translation>History...</translation>
    </message>
    <message>
        <source>F6</source>
        <translation>F6</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <translation>Alt+X</translation>
    </message>
    <message>
        <source>Аварийная сигнализация</source>
        <translation>Alarm signal</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Датчик...</source>
        <translation>Sensor...</translation>
    </message>
    <message>
        <source>F4</source>
        <translation>F4</translation>
    </message>
    <message>
        <source>Параметры...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>Публикация MQTT...</source>
        <translation>MQTT publishing...</translation>
    </message>
    <message>
        <source>Автозапуск процесса измерения</source>
        <translation>Start measuring automatically</translation>
    </message>
    <message>
        <source>Web-страница программы</source>
        <translation>Program web page</translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Период записи (сек)</source>
        <translation>Logging period (s)</translation>
    </message>
    <message>
        <source>Не сохранять данные</source>
        <translation>Do not log data</translation>
    </message>
    <message>
        <source>Файл данных</source>
        <translation>Data file</translation>
    </message>
    <message>
        <source>создаётся автоматически</source>
        <translation>created automatically</translation>
    </message>
    <message>
        <source>выбирается вручную</source>
        <translation>chosen by hand</translation>
    </message>
    <message>
        <source>Путь к файлу данных</source>
        <translation>Data file path</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Сворачивать программу при автозапуске</source>
        <translation>Minimise the program after an automatic start</translation>
    </message>
    <message>
        <source>Сворачивать в трей</source>
        <translation>Minimise to the tray</translation>
    </message>
    <message>
        <source>Отображать температуру в трее</source>
        <translation>Show the temperature in the tray</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Единицы:</source>
        <translation>Units:</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>Виртуальный термометр KP36</source>
        <translation>Virtual thermometer KP36</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Доступных портов нет</source>
        <translation>No ports available</translation>
    </message>
    <message>
        <source>Датчик</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Сейчас</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Показать кривую датчика на графике</source>
        <translation>Show the sensor's curve on the chart</translation>
    </message>
    <message>
        <source>В норме</source>
        <translation>In range</translation>
    </message>
    <message>
        <source>Вне диапазона</source>
        <translation>Out of range</translation>
    </message>
    <message>
        <source>Ошибка датчика</source>
        <translation>Sensor error</translation>
    </message>
    <message>
        <source>Без контроля</source>
        <translation>Not watched</translation>
    </message>
    <message>
        <source>Параметры датчика...</source>
        <translation>Sensor settings...</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Найти датчик</source>
        <translation>Find sensor</translation>
    </message>
    <message>
        <source>Выровнять отмеченные</source>
        <translation>Equalise the checked</translation>
    </message>
    <message>
        <source>Щелчок по строке показывает датчик; отметка рисует его кривую на графике.</source>
        <translation>Click a row to show the sensor; a check draws its curve on the chart.</translation>
    </message>
    <message>
        <source>Согрейте искомый датчик в руке: его строка выделится. Щелчок заканчивает поиск.</source>
        <translation>Warm the sensor you look for in your hand: its row will be highlighted. A click ends the search.</translation>
    </message>
    <message>
        <source>Согретый датчик: «%1». Щелчок заканчивает поиск.</source>
        <translation>The warmed sensor: “%1”. A click ends the search.</translation>
    </message>
    <message>
        <source>Показания отмеченных датчиков станут их общим средним, %1 °C. Поправки изменятся так:

%2

Применить?</source>
        <translation>The checked sensors will read their common mean, %1 °C. Their offsets change by:

%2

Apply?</translation>
    </message>
    <message>
        <source>Отметьте в списке датчиков хотя бы два датчика, которые лежат вместе.</source>
        <translation>Check at least two sensors in the list that lie together.</translation>
    </message>
    <message>
        <source>У датчика «%1» нет показаний после последнего изменения поправки: выравнивать не по чему.</source>
        <translation>Sensor “%1” has no readings since its offset last changed: there is nothing to equalise by.</translation>
    </message>
    <message>
        <source>Датчик «%1» расходится с общим средним на %2 °C: датчики лежат не вместе или один неисправен. Поправки не изменены.</source>
        <translation>Sensor “%1” is %2 °C away from the common mean: the sensors do not lie together or one is faulty. The offsets are unchanged.</translation>
    </message>
    <message>
        <source>Поправку датчика «%1» изменить не удалось: %2</source>
        <translation>The offset of sensor “%1” could not be changed: %2</translation>
    </message>
    <message>
        <source>калибровка недоступна</source>
        <translation>calibration is not available</translation>
    </message>
    <message>
        <source>Датчиков на шине: %1</source>
        <translation>Sensors on the bus: %1</translation>
    </message>
    <message>
        <source>Удалить датчик «%1»</source>
        <translation>Remove sensor “%1”</translation>
    </message>
    <message>
        <source>%1 (%2 из %3)</source>
        <translation>%1 (%2 of %3)</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Версия: </source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Датчик не обнаружен.

Продолжить работу в демонстрационном режиме?</source>
        <translation>No sensor found.

Go on in demonstration mode?</translation>
    </message>
    <message>
        <source>Ошибка датчика!</source>
        <translation>Sensor error!</translation>
    </message>
    <message>
        <source>Аппаратный сбой</source>
        <translation>Hardware failure</translation>
    </message>
    <message>
        <source>Неизвестное устройство</source>
        <translation>Unknown device</translation>
    </message>
    <message>
        <source>Инициализация датчика</source>
        <translation>Sensor initialisation</translation>
    </message>
    <message>
        <source>Поиск датчика на порте COM%1...</source>
        <translation>Searching for a sensor on COM%1...</translation>
    </message>
    <message>
        <source>Датчик не обнаружен!</source>
        <translation>No sensor found!</translation>
    </message>
    <message>
        <source>Найдено неизвестное устройство!</source>
        <translation>Unknown device found!</translation>
    </message>
    <message>
        <source>Найдено устройств: %1</source>
        <translation>Devices found: %1</translation>
    </message>
    <message>
        <source>не термометр</source>
        <translation>not a thermometer</translation>
    </message>
    <message>
        <source>Найдено устройство %1 (не термометр), не измеряется</source>
        <translation>Found device %1 (not a thermometer), not measured</translation>
    </message>
    <message>
        <source>Подключён датчик %1, серийный номер %2</source>
        <translation>Sensor %1 joined, serial number %2</translation>
    </message>
    <message>
        <source>Найден датчик: </source>
        <translation>Sensor found: </translation>
    </message>
    <message>
        <source>Серийный номер: </source>
        <translation>Serial number: </translation>
    </message>
    <message>
        <source>Порт COM%1 недоступен!</source>
        <translation>Port COM%1 is not available!</translation>
    </message>
    <message>
        <source>Не удалось загрузить библиотеку адаптера:
%1

%2</source>
        <translation>Could not load the adapter library:
%1

%2</translation>
    </message>
    <message>
        <source>В библиотеке адаптера %1 нет операции %2.</source>
        <translation>The adapter library %1 has no operation %2.</translation>
    </message>
    <message>
        <source>Невозможно создать каталог

%1</source>
        <translation>Cannot create the folder

%1</translation>
    </message>
    <message>
        <source>Нет доступа к файлу
%1

Дальнейшая работа программы невозможна!</source>
        <translation>Cannot access the file
%1

The program cannot go on!</translation>
    </message>
    <message>
        <source>Ошибка записи в файл
%1

%2

Измерение остановлено.</source>
        <translation>Could not write to the file
%1

%2

Measuring has stopped.</translation>
    </message>
    <message>
        <source>Нет доступа к файлу
%1

Измерение остановлено.</source>
        <translation>Cannot access the file
%1

Measuring has stopped.</translation>
    </message>
    <message>
        <source>Невозможно создать каталог

%1

Измерение остановлено.</source>
        <translation>Cannot create the folder

%1

Measuring has stopped.</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Нет доступа к файлу
%1</source>
        <translation>Cannot access the file
%1</translation>
    </message>
    <message>
        <source>Укажите путь к файлу данных.</source>
        <translation>Enter the path of the data file.</translation>
    </message>
    <message>
        <source>Укажите полный путь к файлу данных, начиная с &quot;/&quot;:
%1</source>
        <translation>Enter the full path of the data file, starting with &quot;/&quot;:
%1</translation>
    </message>
    <message>
        <source>Папка для файла данных не существует:
%1</source>
        <translation>The folder for the data file does not exist:
%1</translation>
    </message>
    <message>
        <source>Путь указывает на папку, а не на файл:
%1</source>
        <translation>The path names a folder, not a file:
%1</translation>
    </message>
    <message>
        <source>Файлы CSV (*.csv);;Все файлы (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Это не обычный файл (устройство, канал или сокет), записывать в него данные нельзя:
%1</source>
        <translation>This is not a regular file (a device, pipe or socket); data cannot be logged to it:
%1</translation>
    </message>
    <message>
        <source>Параметры датчика</source>
        <translation>Sensor settings</translation>
    </message>
    <message>
        <source>Место</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Датчик</source>
        <translation>Probe</translation>
    </message>
    <message>
        <source>Название:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Пусто: название модели</source>
        <translation>Empty: the model's name</translation>
    </message>
    <message>
        <source>Допустимый диапазон, °C:</source>
        <translation>Permitted range, °C:</translation>
    </message>
    <message>
        <source>от</source>
        <translation>from</translation>
    </message>
    <message>
        <source>до</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Контролировать</source>
        <translation>Watch</translation>
    </message>
    <message>
        <source>Заменить датчик...</source>
        <translation>Replace probe...</translation>
    </message>
    <message>
        <source>После OK место перейдёт к датчику
%1; калибровка останется у прежнего.</source>
        <translation>After OK the place moves to probe
%1; the calibration stays with the old one.</translation>
    </message>
    <message>
        <source>Название длиннее %1 символов.</source>
        <translation>The name is longer than %1 characters.</translation>
    </message>
    <message>
        <source>В названии есть управляющие символы.</source>
        <translation>The name holds control characters.</translation>
    </message>
    <message>
        <source>Нижний предел должен быть ниже верхнего хотя бы на %1 °C.</source>
        <translation>The lower limit must be at least %1 °C below the upper one.</translation>
    </message>
    <message>
        <source>Без калибровки</source>
        <translation>No calibration</translation>
    </message>
    <message>
        <source>Поправка, °C:</source>
        <translation>Offset, °C:</translation>
    </message>
    <message>
        <source>По двум точкам, °C:</source>
        <translation>Two points, °C:</translation>
    </message>
    <message>
        <source>показание</source>
        <translation>reading</translation>
    </message>
    <message>
        <source>истинная</source>
        <translation>true</translation>
    </message>
    <message>
        <source>Точка %1</source>
        <translation>Point %1</translation>
    </message>
    <message>
        <source>Датчик: %1  →  %2</source>
        <translation>Probe: %1  →  %2</translation>
    </message>
    <message>
        <source>Датчик: нет показания</source>
        <translation>Probe: no reading</translation>
    </message>
    <message>
        <source>Калибровка здесь недоступна.</source>
        <translation>Calibration is not available here.</translation>
    </message>
    <message>
        <source>Разрешение:</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>%1 бит, %2 мс</source>
        <translation>%1 bits, %2 ms</translation>
    </message>
    <message>
        <source>У этой модели разрешение не задаётся (преобразование %1 мс).</source>
        <translation>This model has no resolution setting (conversion %1 ms).</translation>
    </message>
    <message>
        <source>Преобразование на шине: %1 мс</source>
        <translation>Bus conversion: %1 ms</translation>
    </message>
    <message>
        <source>Сохранить в датчике</source>
        <translation>Save in the probe</translation>
    </message>
    <message>
        <source>Запись в датчик…</source>
        <translation>Writing to the probe…</translation>
    </message>
    <message>
        <source>Проверить подлинность</source>
        <translation>Check if genuine</translation>
    </message>
    <message>
        <source>Проверка…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>Заменить датчик</source>
        <translation>Replace probe</translation>
    </message>
    <message>
        <source>Датчик, к которому перейдёт место «%1»:</source>
        <translation>The probe the place “%1” moves to:</translation>
    </message>
    <message>
        <source>На шине нет датчика без места.</source>
        <translation>No probe on the bus is free of a place.</translation>
    </message>
    <message>
        <source>Датчик %1 — это %2, а место измерял %3.

Заменить можно только датчиком той же модели.</source>
        <translation>Probe %1 is a %2, and the place was measured by a %3.

Only a probe of the same model can replace it.</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Программа распространяется без каких-либо гарантий.</source>
        <translation>The program comes with no warranty of any kind.</translation>
    </message>
    <message>
        <source>Не удалось сохранить настройки в файл
%1

%2

Программа будет закрыта без сохранения настроек.</source>
        <translation>Could not save the settings to the file
%1

%2

The program will close without saving its settings.</translation>
    </message>
    <message>
        <source>Не найдена домашняя папка пользователя.</source>
        <translation>The user&apos;s home folder was not found.</translation>
    </message>
    <message>
        <source>Файл существует, но прочитать его не удалось; он оставлен без изменений.</source>
        <translation>The file exists but could not be read; it has been left unchanged.</translation>
    </message>
    <message>
        <source>MQTT: выключено</source>
        <translation>MQTT: off</translation>
    </message>
    <message>
        <source>MQTT: подключение к %1…</source>
        <translation>MQTT: connecting to %1…</translation>
    </message>
    <message>
        <source>MQTT: подключено к %1</source>
        <translation>MQTT: connected to %1</translation>
    </message>
    <message>
        <source>MQTT: нет связи с %1: %2; повтор через %3 с</source>
        <translation>MQTT: no link to %1: %2; retrying in %3 s</translation>
    </message>
    <message>
        <source>MQTT: больше %1 датчиков не публикуется; датчик %2 пропущен</source>
        <translation>MQTT: no more than %1 sensors are published; sensor %2 is left out</translation>
    </message>
    <message>
        <source>имя сервера не найдено</source>
        <translation>host name not found</translation>
    </message>
    <message>
        <source>связь прервана</source>
        <translation>connection lost</translation>
    </message>
    <message>
        <source>брокер не поддерживает версию протокола</source>
        <translation>the broker does not support the protocol version</translation>
    </message>
    <message>
        <source>брокер отклонил идентификатор клиента</source>
        <translation>the broker rejected the client identifier</translation>
    </message>
    <message>
        <source>брокер недоступен</source>
        <translation>the broker is unavailable</translation>
    </message>
    <message>
        <source>не удалось загрузить модуль публикации %1: %2</source>
        <translation>the publishing module %1 could not be loaded: %2</translation>
    </message>
    <message>
        <source>неверное имя пользователя или пароль</source>
        <translation>wrong user name or password</translation>
    </message>
    <message>
        <source>нет доступа: неверное имя пользователя или пароль, либо этому пользователю вход запрещён</source>
        <translation>not authorised: wrong user name or password, or this user may not log in</translation>
    </message>
    <message>
        <source>брокер отказал в подключении (%1)</source>
        <translation>the broker refused the connection (%1)</translation>
    </message>
    <message>
        <source>ошибка TLS: сертификат или настройки шифрования</source>
        <translation>TLS error: certificate or encryption settings</translation>
    </message>
    <message>
        <source>ошибка TLS: не удалось прочитать файл %1</source>
        <translation>TLS error: could not read the file %1</translation>
    </message>
    <message>
        <source>Найден %1, серийный номер %2</source>
        <translation>Found %1, serial number %2</translation>
    </message>
    <message>
        <source>Датчик на порте COM%1 не обнаружен; без датчика работа без окна невозможна.</source>
        <translation>No sensor found on COM%1; a run without a window needs a sensor.</translation>
    </message>
    <message>
        <source>Измерение идёт; остановка по сигналу SIGTERM, SIGINT или SIGHUP.</source>
        <translation>Measuring; SIGTERM, SIGINT or SIGHUP stops it.</translation>
    </message>
    <message>
        <source>Измерение остановлено.</source>
        <translation>Measuring stopped.</translation>
    </message>
    <message>
        <source>Тревога: %1 °C вне допустимого диапазона %2…%3 °C</source>
        <translation>Alarm: %1 °C outside the permitted range %2…%3 °C</translation>
    </message>
    <message>
        <source>Тревога окончена: %1 °C</source>
        <translation>Alarm over: %1 °C</translation>
    </message>
    <message>
        <source>Ошибка датчика: показаний нет</source>
        <translation>Sensor error: no readings</translation>
    </message>
    <message>
        <source>MQTT: подключение</source>
        <translation>MQTT: connecting</translation>
    </message>
    <message>
        <source>MQTT: подключено</source>
        <translation>MQTT: connected</translation>
    </message>
    <message>
        <source>MQTT: нет связи</source>
        <translation>MQTT: no link</translation>
    </message>
    <message>
        <source>MQTT: отказ</source>
        <translation>MQTT: refused</translation>
    </message>
    <message>
        <source>Команда при тревоге</source>
        <translation>Alarm command</translation>
    </message>
    <message>
        <source>Команда при тревоге: %1</source>
        <translation>Alarm command: %1</translation>
    </message>
    <message>
        <source>ещё не запускалась</source>
        <translation>not run yet</translation>
    </message>
    <message>
        <source>Публикация MQTT</source>
        <translation>MQTT publishing</translation>
    </message>
    <message>
        <source>Публиковать показания на брокере MQTT</source>
        <translation>Publish readings to an MQTT broker</translation>
    </message>
    <message>
        <source>Сервер:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Шифрование TLS</source>
        <translation>TLS encryption</translation>
    </message>
    <message>
        <source>Сертификат CA:</source>
        <translation>CA certificate:</translation>
    </message>
    <message>
        <source>сертификаты системы</source>
        <translation>the system&apos;s certificates</translation>
    </message>
    <message>
        <source>Сертификаты (*.pem *.crt);;Все файлы (*)</source>
        <translation>Certificates (*.pem *.crt);;All files (*)</translation>
    </message>
    <message>
        <source>Пользователь:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>сохранён</source>
        <translation>stored</translation>
    </message>
    <message>
        <source>не задан</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>из файла %1</source>
        <translation>from the file %1</translation>
    </message>
    <message>
        <source>Базовый топик:</source>
        <translation>Base topic:</translation>
    </message>
    <message>
        <source>Префикс обнаружения:</source>
        <translation>Discovery prefix:</translation>
    </message>
    <message>
        <source>Топик статуса Home Assistant:</source>
        <translation>Home Assistant status topic:</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Подключение к %1…</source>
        <translation>Connecting to %1…</translation>
    </message>
    <message>
        <source>Подключено к %1</source>
        <translation>Connected to %1</translation>
    </message>
    <message>
        <source>Нет ответа от %1</source>
        <translation>No answer from %1</translation>
    </message>
    <message>
        <source>Не удалось подключиться к %1: %2</source>
        <translation>Could not connect to %1: %2</translation>
    </message>
    <message>
        <source>Укажите сервер.</source>
        <translation>Enter the server.</translation>
    </message>
    <message>
        <source>Топик «%1» не подходит: он не может быть пустым, содержать «+», «#» или пустые уровни.</source>
        <translation>The topic &quot;%1&quot; cannot be used: it must not be empty or contain &quot;+&quot;, &quot;#&quot; or empty levels.</translation>
    </message>
    <message>
        <source>Команда при тревоге:</source>
        <translation>Alarm command:</translation>
    </message>
    <message>
        <source>Программа с аргументами, запускается без оболочки при начале и конце тревоги и при сбое датчика.</source>
        <translation>A program with arguments, run without a shell when an alarm begins and ends and when the sensor fails.</translation>
    </message>
    <message>
        <source>Экспорт для Prometheus</source>
        <translation>Export for Prometheus</translation>
    </message>
    <message>
        <source>Адрес:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Файл для node_exporter (.prom):</source>
        <translation>File for node_exporter (.prom):</translation>
    </message>
    <message>
        <source>Последние показания по адресу http://адрес:порт/metrics; файл, если указан, переписывается каждый цикл.</source>
        <translation>The latest readings at http://address:port/metrics; the file, when given, is rewritten every cycle.</translation>
    </message>
    <message>
        <source>Файлы Prometheus (*.prom)</source>
        <translation>Prometheus files (*.prom)</translation>
    </message>
    <message>
        <source>Экспорт для Prometheus: «%1» не IP-адрес; экспорт не запущен.</source>
        <translation>Export for Prometheus: &quot;%1&quot; is not an IP address; the export has not started.</translation>
    </message>
    <message>
        <source>Экспорт для Prometheus: не удалось открыть %1:%2 (%3). Программа работает без него.</source>
        <translation>Export for Prometheus: could not listen on %1:%2 (%3). The program goes on without it.</translation>
    </message>
    <message>
        <source>Экспорт для Prometheus: не удалось записать файл %1 (%2).</source>
        <translation>Export for Prometheus: could not write the file %1 (%2).</translation>
    </message>
    <message>
        <source>Экспорт для Prometheus: %1</source>
        <translation>Export for Prometheus: %1</translation>
    </message>
    <message>
        <source>не закрыта одинарная кавычка</source>
        <translation>a single quote is not closed</translation>
    </message>
    <message>
        <source>не закрыта двойная кавычка</source>
        <translation>a double quote is not closed</translation>
    </message>
    <message>
        <source>обратная косая черта в конце команды</source>
        <translation>a backslash at the end of the command</translation>
    </message>
    <message>
        <source>Команда при тревоге (%1): %2</source>
        <translation>Alarm command (%1): %2</translation>
    </message>
    <message>
        <source>тревога</source>
        <translation>alarm</translation>
    </message>
    <message>
        <source>норма</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>сбой датчика</source>
        <translation>sensor failure</translation>
    </message>
    <message>
        <source>код завершения %1</source>
        <translation>exit code %1</translation>
    </message>
    <message>
        <source>завершилась аварийно</source>
        <translation>crashed</translation>
    </message>
    <message>
        <source>завершена сигналом SIGPIPE: вывод ошибок читается только до %1 КиБ</source>
        <translation>ended by SIGPIPE: only the first %1 KiB of error output are read</translation>
    </message>
    <message>
        <source>прервана по времени (дольше %1 с)</source>
        <translation>stopped after its time limit (over %1 s)</translation>
    </message>
    <message>
        <source>не запустилась: программа %1 не найдена</source>
        <translation>did not start: program %1 not found</translation>
    </message>
    <message>
        <source>не запустилась: программу %1 не удалось запустить</source>
        <translation>did not start: program %1 could not be started</translation>
    </message>
    <message>
        <source>Хранилище паролей не ответило за %1 с, пароль MQTT не получен.</source>
        <translation>The keyring did not answer within %1 s; the MQTT password was not read.</translation>
    </message>
    <message>
        <source>Хранилище паролей недоступно.

Пароль MQTT можно задать файлом, указав его в переменной окружения KP36_MQTT_PASSWORD_FILE.</source>
        <translation>No keyring is available.

The MQTT password can be given in a file named by the environment variable KP36_MQTT_PASSWORD_FILE.</translation>
    </message>
    <message>
        <source>Хранилище паролей недоступно: %1

Пароль MQTT можно задать файлом, указав его в переменной окружения KP36_MQTT_PASSWORD_FILE.</source>
        <translation>The keyring is not available: %1

The MQTT password can be given in a file named by the environment variable KP36_MQTT_PASSWORD_FILE.</translation>
    </message>
    <message>
        <source>Хранилище паролей отказало в доступе к паролю MQTT.</source>
        <translation>The keyring refused access to the MQTT password.</translation>
    </message>
    <message>
        <source>Хранилище паролей будет спрошено снова через %1 с.</source>
        <translation>The keyring will be asked again in %1 s.</translation>
    </message>
    <message>
        <source>Пароль пользователя %1 для этого брокера в хранилище паролей не найден, вход был без пароля.</source>
        <translation>No password of user %1 for this broker is stored in the keyring; the login was made without one.</translation>
    </message>
    <message>
        <source>Файл пароля MQTT не найден:
%1</source>
        <translation>MQTT password file not found:
%1</translation>
    </message>
    <message>
        <source>Файл пароля MQTT не является обычным файлом:
%1</source>
        <translation>The MQTT password file is not a regular file:
%1</translation>
    </message>
    <message>
        <source>Файл пароля MQTT доступен не только владельцу, пароль из него не используется:
%1

Оставьте доступ только себе: chmod 600 &quot;%1&quot;</source>
        <translation>The MQTT password file can be read by others than its owner; its password is not used:
%1

Keep it to yourself: chmod 600 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Файл пароля MQTT больше %2 байт, пароль из него не используется:
%1</source>
        <translation>The MQTT password file is larger than %2 bytes; its password is not used:
%1</translation>
    </message>
    <message>
        <source>Файл пароля MQTT принадлежит другому пользователю, пароль из него не используется:
%1</source>
        <translation>The MQTT password file belongs to another user; its password is not used:
%1</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл пароля MQTT:
%1

%2</source>
        <translation>Could not read the MQTT password file:
%1

%2</translation>
    </message>
    <message>
        <source>Пароль MQTT берётся из файла %1 (переменная KP36_MQTT_PASSWORD_FILE); чтобы сменить его, измените этот файл.</source>
        <translation>The MQTT password comes from the file %1 (variable KP36_MQTT_PASSWORD_FILE); change that file to change it.</translation>
    </message>
    <message>
        <source>История измерений</source>
        <translation>Measurement history</translation>
    </message>
    <message>
        <source>1 ч</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>12 ч</source>
        <translation>12 h</translation>
    </message>
    <message>
        <source>Сутки</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Неделя</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>Месяц</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>с</source>
        <translation>from</translation>
    </message>
    <message>
        <source>по</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Сохранить изображение...</source>
        <translation>Save image...</translation>
    </message>
    <message>
        <source>Сохранить данные...</source>
        <translation>Save data...</translation>
    </message>
    <message>
        <source>Изображение PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Выбранный датчик...</source>
        <translation>Chosen sensor...</translation>
    </message>
    <message>
        <source>Отмеченные датчики, строка на каждое показание...</source>
        <translation>Checked sensors, a row per reading...</translation>
    </message>
    <message>
        <source>Отмеченные датчики, столбец на каждый датчик...</source>
        <translation>Checked sensors, a column per sensor...</translation>
    </message>
    <message>
        <source>Одновременно показываются не более %1 датчиков</source>
        <translation>At most %1 sensors are shown at a time</translation>
    </message>
    <message>
        <source>Датчиков с файлами больше, чем умещается в списке: показаны %1</source>
        <translation>More sensors have files than the list holds: %1 are shown</translation>
    </message>
    <message>
        <source>Файл CSV (*.csv)</source>
        <translation>CSV file (*.csv)</translation>
    </message>
    <message>
        <source>Не удалось записать начало дня в %1: %2. Дни файла будут определены по времени строк.</source>
        <translation>Could not note where the day begins in %1: %2. The file's days will be told by its times.</translation>
    </message>
    <message>
        <source>Чтение файлов данных...</source>
        <translation>Reading the data files...</translation>
    </message>
    <message>
        <source>%1 не прочитан: это не обычный файл</source>
        <translation>%1 not read: it is not a regular file</translation>
    </message>
    <message>
        <source>%1 больше %2 МБ: прочитаны только последние %2 МБ</source>
        <translation>%1 is larger than %2 MiB: only its last %2 MiB were read</translation>
    </message>
    <message>
        <source>%1 не прочитан: %2</source>
        <translation>%1 not read: %2</translation>
    </message>
    <message>
        <source>%1 (и ещё файлов: %2)</source>
        <translation>%1 (and %2 more files)</translation>
    </message>
    <message>
        <source>пропущено строк: %1</source>
        <translation>lines skipped: %1</translation>
    </message>
    <message>
        <source>показаний: %1</source>
        <translation>readings: %1</translation>
    </message>
    <message>
        <source>Нет данных за выбранный период</source>
        <translation>No data for the chosen period</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл
%1

%2</source>
        <translation>Could not save the file
%1

%2</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Мин., %1</source>
        <translation>Min, %1</translation>
    </message>
    <message>
        <source>Сред., %1</source>
        <translation>Avg, %1</translation>
    </message>
    <message>
        <source>Макс., %1</source>
        <translation>Max, %1</translation>
    </message>
    <message>
        <source>Вне диапазона</source>
        <translation>Out of range</translation>
    </message>
    <message>
        <source>Сбоев</source>
        <translation>Failures</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>KP36: виртуальный термометр для одного датчика температуры 1-Wire.</source>
        <translation>KP36: a virtual thermometer for one 1-Wire temperature sensor.</translation>
    </message>
    <message>
        <source>Работа без окна: измерение на сохранённом порте, запись и публикация до сигнала завершения. Код выхода 1, если датчик не найден.</source>
        <translation>Run without a window: measure on the stored port, log and publish, until a termination signal. Exits with code 1 when no sensor is found.</translation>
    </message>
    <message>
        <source>С --headless: последовательный порт для этого запуска (COM1 ... COM255) вместо сохранённого.</source>
        <translation>With --headless: the serial port for this run (COM1 ... COM255) instead of the stored one.</translation>
    </message>
    <message>
        <source>Использование: %1 [параметры]</source>
        <translation>Usage: %1 [options]</translation>
    </message>
    <message>
        <source>%1: лишний аргумент «%2»</source>
        <translation>%1: unexpected argument &apos;%2&apos;</translation>
    </message>
    <message>
        <source>%1: --port принимает COM1 ... COM255, а не «%2»</source>
        <translation>%1: --port takes COM1 ... COM255, not &apos;%2&apos;</translation>
    </message>
    <message>
        <source>%1: --port только для запуска с --headless</source>
        <translation>%1: --port is for --headless runs only</translation>
    </message>
    <message>
        <source>Адаптер: пассивный (UART)</source>
        <translation>Adapter: passive (UART)</translation>
    </message>
    <message>
        <source>Адаптер: DS2480B</source>
        <translation>Adapter: DS2480B</translation>
    </message>
    <message>
        <source>Шина 1-Wire ядра Linux</source>
        <translation>The Linux kernel&apos;s 1-Wire bus</translation>
    </message>
    <message>
        <source>Разрешение %1 бит сохранено в датчике.</source>
        <translation>The sensor now stores a resolution of %1 bits.</translation>
    </message>
    <message>
        <source>Датчик уже хранит разрешение %1 бит: записывать нечего.</source>
        <translation>The sensor already stores a resolution of %1 bits: nothing to write.</translation>
    </message>
    <message>
        <source>Датчик не принимает разрешение: он читает %1 бит, что бы ни было записано (так ведут себя некоторые копии). В датчик ничего не записано.</source>
        <translation>The sensor does not take the resolution: it reads %1 bits whatever is written (as some clones do). Nothing was written to the sensor.</translation>
    </message>
    <message>
        <source>Датчик не сохранил разрешение: после восстановления из EEPROM в нём прежнее. Его EEPROM, возможно, изношена.</source>
        <translation>The sensor did not keep the resolution: recalled from its EEPROM, the old one is back. Its EEPROM may be worn out.</translation>
    </message>
    <message>
        <source>Разрешение этого датчика не настраивается.</source>
        <translation>This sensor's resolution cannot be set.</translation>
    </message>
    <message>
        <source>Библиотека адаптера не умеет записывать EEPROM датчика.</source>
        <translation>The adapter library cannot write a sensor's EEPROM.</translation>
    </message>
    <message>
        <source>Не удалось сохранить в датчике: он не ответил как следует.</source>
        <translation>Could not save to the sensor: it did not answer properly.</translation>
    </message>
    <message>
        <source>Запустите измерение: датчик доступен только во время измерения.</source>
        <translation>Start measuring: the sensor can be reached only while measuring.</translation>
    </message>
    <message>
        <source>Измерение остановлено раньше, чем дошла очередь: ничего не сделано.</source>
        <translation>Measuring stopped before its turn came: nothing was done.</translation>
    </message>
    <message>
        <source>Библиотека адаптера не умеет обращаться к датчику по коду ROM.</source>
        <translation>The adapter library cannot address a sensor by its ROM code.</translation>
    </message>
    <message>
        <source>Датчик не ответил: проверка не выполнена.</source>
        <translation>The sensor did not answer: nothing was checked.</translation>
    </message>
    <message>
        <source>Место не перенесено: %1 уже существует, а файлы места не должны смешаться с чужими.</source>
        <translation>The place was not moved: %1 exists already, and the place's files must not mix with another's.</translation>
    </message>
    <message>
        <source>Место не перенесено: не удалось переименовать %1 в %2.</source>
        <translation>The place was not moved: %1 could not be renamed to %2.</translation>
    </message>
    <message>
        <source>Место не перенесено: файлы датчика %1 нельзя назвать кодом %2.</source>
        <translation>The place was not moved: the files of sensor %1 cannot be named by the code %2.</translation>
    </message>
    <message>
        <source>Место не перенесено: датчик %1 измеряет основное место.</source>
        <translation>The place was not moved: sensor %1 measures the main place.</translation>
    </message>
    <message>
        <source>похоже на подлинный</source>
        <translation>looks genuine</translation>
    </message>
    <message>
        <source>не проверено</source>
        <translation>not checked</translation>
    </message>
    <message>
        <source>проверка только для DS18B20</source>
        <translation>checked for the DS18B20 only</translation>
    </message>
    <message>
        <source>не совпало с подлинным:</source>
        <translation>does not match a genuine chip:</translation>
    </message>
    <message>
        <source>не проверено:</source>
        <translation>not checked:</translation>
    </message>
    <message>
        <source>код ROM (у подлинного он вида 28-xx-xx-xx-xx-00-00-crc)</source>
        <translation>ROM code (a genuine chip's reads 28-xx-xx-xx-xx-00-00-crc)</translation>
    </message>
    <message>
        <source>байты 5 и 7 памяти (у подлинного FF и 10)</source>
        <translation>scratchpad bytes 5 and 7 (a genuine chip's are FF and 10)</translation>
    </message>
    <message>
        <source>байт 6 после измерения (у подлинного 10h минус младшие 4 бита байта 0)</source>
        <translation>byte 6 after a conversion (a genuine chip's is 10h minus the low 4 bits of byte 0)</translation>
    </message>
    <message>
        <source>разрешение, прочитанное после записи (у подлинного — записанное)</source>
        <translation>resolution read back after a write (a genuine chip's is the one written)</translation>
    </message>
    <message>
        <source>значение после включения (у подлинного 85,0 °C)</source>
        <translation>value at power-up (a genuine chip's is 85.0 °C)</translation>
    </message>
    <message>
        <source>Поправка больше %1 °C не принимается: проверьте датчик или задайте две точки.</source>
        <translation>An offset of more than %1 °C is refused: check the sensor or give two points.</translation>
    </message>
    <message>
        <source>Показания и истинные температуры точек должны лежать в диапазоне %1…%2 °C.</source>
        <translation>The points' readings and true temperatures must lie within %1…%2 °C.</translation>
    </message>
    <message>
        <source>У двух точек одинаковые показания датчика: прямую через них провести нельзя.</source>
        <translation>The two points have the same sensor reading: no line runs through them.</translation>
    </message>
    <message>
        <source>Такая калибровка сдвинула бы края диапазона %1…%2 °C больше чем на %3 °C: проверьте точки.</source>
        <translation>This calibration would move the ends of the range %1…%2 °C by more than %3 °C: check the points.</translation>
    </message>
    <message>
        <source>Разрешение задаётся от %1 до %2 бит.</source>
        <translation>The resolution is set from %1 to %2 bits.</translation>
    </message>
    <message>
        <source>Допустимый диапазон должен лежать в пределах %1…%2 °C, концы не ближе %3 °C друг к другу.</source>
        <translation>The permitted range must lie within %1…%2 °C, its ends at least %3 °C apart.</translation>
    </message>
    <message>
        <source>Датчика %1 нет в списке.</source>
        <translation>Sensor %1 is not listed.</translation>
    </message>
</context>
</TS>

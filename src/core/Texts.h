#pragma once

#include <QString>

// Every text the program shows, in one place.
namespace Texts {
inline const QString WindowCaption = QStringLiteral("Виртуальный термометр KP36");

// Main menu
inline const QString mAction = QStringLiteral("Действие");
inline const QString Start = QStringLiteral("Пуск");
inline const QString Stop = QStringLiteral("Стоп");
inline const QString mReset = QStringLiteral("Сброс");
inline const QString mExit = QStringLiteral("Выход");
inline const QString btnExit = QStringLiteral("&Выход");
inline const QString mOptions = QStringLiteral("Настройки");
inline const QString mAS = QStringLiteral("Аварийная сигнализация");
inline const QString mSensor = QStringLiteral("Датчик...");
inline const QString mPort = QStringLiteral("Порт");
inline const QString mParams = QStringLiteral("Параметры...");
inline const QString mAutoRun = QStringLiteral("Автозапуск процесса измерения");
inline const QString mHelp = QStringLiteral("?");
inline const QString mWeb = QStringLiteral("Web-страница программы");
inline const QString mAbout = QStringLiteral("О программе...");
inline const QString NoPorts = QStringLiteral("Доступных портов нет");

// Tray menu
inline const QString PM_MinRes = QStringLiteral("Открыть");

// Window controls
inline const QString GB1 = QStringLiteral("Диапазоны графика");
inline const QString LoD = QStringLiteral("нижний");
inline const QString HiD = QStringLiteral("верхний");
inline const QString AutoScale = QStringLiteral("Автомасштабирование");
inline const QString GB2 = QStringLiteral("Допустимая температура");
inline const QString MinT = QStringLiteral("min");
inline const QString MaxT = QStringLiteral("max");
inline const QString ControlT = QStringLiteral("Контролировать");
inline const QString HintCurrent = QStringLiteral("Текущее значение температуры");
inline const QString HintMin = QStringLiteral("Минимальное значение температуры");
inline const QString HintAvg = QStringLiteral("Среднее значение температуры");
inline const QString HintMax = QStringLiteral("Максимальное значение температуры");
inline const QString LabelMin = QStringLiteral("MIN:");
inline const QString LabelAvg = QStringLiteral("AVG:");
inline const QString LabelMax = QStringLiteral("MAX:");
inline const QString VersionPrefix = QStringLiteral("Версия: ");

// Measuring
inline const QString AskDemo =
    QStringLiteral("Датчик не обнаружен.") + QStringLiteral("\r\r\n") +
    QStringLiteral("Продолжить работу в демонстрационном режиме?");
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

// Start-up
inline const QString LibraryMissing = QStringLiteral("Не удалось загрузить библиотеку адаптера:\r\n%1\r\n\r\n%2");
inline const QString OperationMissing = QStringLiteral("В библиотеке адаптера %1 нет операции %2.");
} // namespace Texts

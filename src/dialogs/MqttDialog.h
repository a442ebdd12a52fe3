#pragma once

#include "core/MqttSettings.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class MqttConnection;
class PasswordStore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct ProgramState;

// "Публикация MQTT": where the readings are published (broker, TLS, login, topics). OK stores the settings
// into the program state; a password typed into its field is handed to whoever showed the dialog
// (typedPassword) to be kept in the password store, never in the settings. Cancel stores nothing. "Проверить"
// connects once with what the fields say (the typed password, or the one kept) and shows what happened; the
// dialog stays usable meanwhile.
class MqttDialog : public QDialog
{
    Q_OBJECT
public:
    // A check that has had no answer after this long says so.
    static constexpr int kCheckTimeoutMs = 10000;

    MqttDialog(ProgramState& state, PasswordStore& passwords, Clock& clock, QWidget* parent = nullptr);
    ~MqttDialog() override;

    // The settings as the fields show them.
    MqttSettings fieldSettings() const;
    // The password typed into the field, when it was changed (empty: remove the one kept).
    std::optional<QString> typedPassword() const;

public slots:
    // Stays open, saying why, when a field cannot be used.
    void accept() override;
    void check();

signals:
    // A check has ended with this text.
    void checked(const QString& text);

private:
    void build();
    void showSettings();
    void onTlsToggled(bool on);
    void showCaFileEnabled(bool tls);
    void onBrowseCaFile();
    // `refusalNote` follows the broker's reason when it refuses.
    void checkWith(const MqttSettings& settings, const QString& password, int generation,
                   const QString& refusalNote = {});
    void finishCheck(const QString& text);
    // What the broker's fields say that cannot be used, or empty.
    QString fieldProblem() const;

    ProgramState& m_state;
    PasswordStore& m_passwords;
    Clock& m_clock;

    QCheckBox* m_use = nullptr;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QCheckBox* m_tls = nullptr;
    QLineEdit* m_caFile = nullptr;
    QPushButton* m_caBrowse = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_baseTopic = nullptr;
    QLineEdit* m_discoveryPrefix = nullptr;
    QLineEdit* m_birthTopic = nullptr;
    // Under the password field: why the keyring could not say whether a password is kept, in full.
    QLabel* m_passwordNote = nullptr;
    QPushButton* m_checkButton = nullptr;
    QLabel* m_result = nullptr;

    // The check's link while it runs; bumped per check, so a late answer of an earlier one is ignored.
    std::unique_ptr<MqttConnection> m_checkLink;
    int m_checkGeneration = 0;
};

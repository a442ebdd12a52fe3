#include "dialogs/MqttDialog.h"

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "mqtt/PluginMqttConnection.h"
#include "secrets/PasswordStore.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kFieldWidth = 260;
} // namespace

MqttDialog::MqttDialog(ProgramState& state, PasswordStore& passwords, Clock& clock, QWidget* parent)
    : QDialog(parent), m_state(state), m_passwords(passwords), m_clock(clock)
{
    build();
    showSettings();
}

MqttDialog::~MqttDialog() = default;

void MqttDialog::build()
{
    setWindowTitle(Texts::MqttDialogTitle);
    setObjectName(QStringLiteral("mqttDialog"));

    m_use = new QCheckBox(Texts::MqttUseCaption, this);
    m_use->setObjectName(QStringLiteral("useCheckBox"));
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("hostEdit"));
    m_host->setMinimumWidth(kFieldWidth);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("portSpinBox"));
    m_port->setRange(1, MqttSettings::kMaxTcpPort);
    m_tls = new QCheckBox(Texts::MqttTlsCaption, this);
    m_tls->setObjectName(QStringLiteral("tlsCheckBox"));
    m_caFile = new QLineEdit(this);
    m_caFile->setObjectName(QStringLiteral("caFileEdit"));
    m_caFile->setPlaceholderText(Texts::MqttCaFilePlaceholder);
    m_caBrowse = new QPushButton(Texts::BrowseCaption, this);
    m_caBrowse->setObjectName(QStringLiteral("caFileBrowseButton"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("userEdit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_baseTopic = new QLineEdit(this);
    m_baseTopic->setObjectName(QStringLiteral("baseTopicEdit"));
    m_discoveryPrefix = new QLineEdit(this);
    m_discoveryPrefix->setObjectName(QStringLiteral("discoveryPrefixEdit"));
    m_birthTopic = new QLineEdit(this);
    m_birthTopic->setObjectName(QStringLiteral("birthTopicEdit"));
    m_passwordNote = new QLabel(this);
    m_passwordNote->setObjectName(QStringLiteral("passwordNoteLabel"));
    // A keyring's message is long and comes in its own words: it wraps rather than being cut.
    m_passwordNote->setWordWrap(true);
    m_passwordNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_passwordNote->hide();
    m_checkButton = new QPushButton(Texts::MqttCheckButton, this);
    m_checkButton->setObjectName(QStringLiteral("checkButton"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("checkResultLabel"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_port);
    portRow->addWidget(m_tls);
    portRow->addStretch();
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile);
    caRow->addWidget(m_caBrowse);
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(m_checkButton);
    checkRow->addWidget(m_result, 1);

    auto* form = new QFormLayout;
    form->addRow(Texts::MqttHostLabel, m_host);
    form->addRow(Texts::MqttPortLabel, portRow);
    form->addRow(Texts::MqttCaFileLabel, caRow);
    form->addRow(Texts::MqttUserLabel, m_user);
    form->addRow(Texts::MqttPasswordLabel, m_password);
    form->addRow(QString(), m_passwordNote);
    form->addRow(Texts::MqttBaseTopicLabel, m_baseTopic);
    form->addRow(Texts::MqttDiscoveryLabel, m_discoveryPrefix);
    form->addRow(Texts::MqttBirthTopicLabel, m_birthTopic);
    form->addRow(checkRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Texts::ButtonOk);
    buttons->button(QDialogButtonBox::Cancel)->setText(Texts::ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_use);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_tls, &QCheckBox::toggled, this, &MqttDialog::onTlsToggled);
    connect(m_caBrowse, &QPushButton::clicked, this, &MqttDialog::onBrowseCaFile);
    connect(m_checkButton, &QPushButton::clicked, this, &MqttDialog::check);
    connect(buttons, &QDialogButtonBox::accepted, this, &MqttDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MqttDialog::reject);
}

void MqttDialog::showSettings()
{
    const MqttSettings& s = m_state.Mqtt;
    m_use->setChecked(s.Use);
    m_host->setText(s.Host);
    m_tls->setChecked(s.TLS);
    m_port->setValue(s.Port);
    showCaFileEnabled(s.TLS);
    m_caFile->setText(s.CAFile);
    m_user->setText(s.User);
    m_baseTopic->setText(s.BaseTopic);
    m_discoveryPrefix->setText(s.DiscoveryPrefix);
    m_birthTopic->setText(s.BirthTopic);
    // The password itself is never shown: the field says only whether one is kept.
    if (m_passwords.isFileManaged()) {
        m_password->setEnabled(false);
        m_password->setPlaceholderText(Texts::MqttPasswordFromFile.arg(m_passwords.passwordFile()));
        m_password->setToolTip(Texts::PasswordFileManaged.arg(m_passwords.passwordFile()));
        return;
    }
    m_passwords.read(mqttPasswordAccount(s.User, s.Host, s.Port), this, [this](const PasswordRead& r) {
        using Outcome = PasswordRead::Outcome;
        m_password->setPlaceholderText(r.Result == Outcome::Found       ? Texts::MqttPasswordStored
                                       : r.Result == Outcome::NotStored ? Texts::MqttPasswordNone
                                                                        : QString());
        m_passwordNote->setText(r.Result == Outcome::Failed ? r.Reason : QString());
        m_passwordNote->setVisible(r.Result == Outcome::Failed);
    });
}

std::optional<QString> MqttDialog::typedPassword() const
{
    if (!m_password->isModified() || m_passwords.isFileManaged())
        return std::nullopt;
    return m_password->text();
}

MqttSettings MqttDialog::fieldSettings() const
{
    MqttSettings s;
    s.Use = m_use->isChecked();
    s.Host = m_host->text().trimmed();
    s.Port = m_port->value();
    s.TLS = m_tls->isChecked();
    s.CAFile = m_caFile->text().trimmed();
    s.User = m_user->text();
    s.BaseTopic = m_baseTopic->text().trimmed();
    s.DiscoveryPrefix = m_discoveryPrefix->text().trimmed();
    s.BirthTopic = m_birthTopic->text().trimmed();
    return s;
}

void MqttDialog::onTlsToggled(bool on)
{
    // The port follows the choice while it is the other choice's usual one.
    if (m_port->value() == MqttSettings::defaultPort(!on))
        m_port->setValue(MqttSettings::defaultPort(on));
    showCaFileEnabled(on);
}

void MqttDialog::showCaFileEnabled(bool tls)
{
    // A certificate authority matters only for TLS.
    m_caFile->setEnabled(tls);
    m_caBrowse->setEnabled(tls);
}

void MqttDialog::onBrowseCaFile()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), m_caFile->text(), Texts::MqttCaFileFilter);
    if (!file.isEmpty())
        m_caFile->setText(file);
}

QString MqttDialog::fieldProblem() const
{
    const MqttSettings s = fieldSettings();
    if (s.Use && s.Host.isEmpty())
        return Texts::MqttNoHost;
    for (const QString& topic : {s.BaseTopic, s.DiscoveryPrefix, s.BirthTopic})
        if (!MqttSettings::isPublishableTopic(topic))
            return Texts::MqttBadTopic.arg(topic);
    return {};
}

void MqttDialog::accept()
{
    const QString problem = fieldProblem();
    if (!problem.isEmpty()) {
        m_result->setText(problem);
        return;
    }
    m_state.Mqtt = fieldSettings();
    QDialog::accept();
}

void MqttDialog::check()
{
    MqttSettings s = fieldSettings();
    if (s.Host.isEmpty()) {
        finishCheck(Texts::MqttNoHost);
        return;
    }
    const int generation = ++m_checkGeneration;
    m_result->setText(Texts::MqttChecking.arg(s.address()));
    // A password typed here is tried before it is kept; otherwise the one kept, if a user is named.
    if (const std::optional<QString> typed = typedPassword(); typed || s.User.isEmpty()) {
        checkWith(s, typed.value_or(QString()), generation);
        return;
    }
    readPasswordWithin(m_passwords, mqttPasswordAccount(s.User, s.Host, s.Port), this, m_clock,
                       kKeyringTimeoutMs, [this, s, generation](const PasswordRead& r) {
                           if (generation != m_checkGeneration)
                               return;
                           if (r.Result == PasswordRead::Outcome::Failed)
                               finishCheck(Texts::MqttCheckFailed.arg(s.address(), r.Reason));
                           else if (r.Result == PasswordRead::Outcome::NotStored)
                               checkWith(s, QString(), generation, Texts::MqttNoPasswordStored.arg(s.User));
                           else
                               checkWith(s, r.Password, generation);
                       });
}

void MqttDialog::checkWith(const MqttSettings& s, const QString& password, int generation,
                           const QString& refusalNote)
{
    const MqttConnectParams params = MqttConnectParams::from(s, password);
    m_checkLink = std::make_unique<PluginMqttConnection>();
    const QString at = s.address();
    connect(m_checkLink.get(), &MqttConnection::connected, this,
            [this, at] { finishCheck(Texts::MqttCheckConnected.arg(at)); });
    connect(m_checkLink.get(), &MqttConnection::connectionLost, this,
            [this, at](const QString& reason) { finishCheck(Texts::MqttCheckFailed.arg(at, reason)); });
    connect(
        m_checkLink.get(), &MqttConnection::refused, this, [this, at, refusalNote](const QString& reason) {
            finishCheck(Texts::MqttCheckFailed.arg(
                at, refusalNote.isEmpty() ? reason : Texts::MqttRefusalWithNote.arg(reason, refusalNote)));
        });
    m_clock.singleShot(kCheckTimeoutMs, this, [this, generation, at] {
        if (generation == m_checkGeneration && m_checkLink)
            finishCheck(Texts::MqttCheckNoAnswer.arg(at));
    });
    m_checkLink->open(params);
}

void MqttDialog::finishCheck(const QString& text)
{
    // Closed later, not inside the link's own signal.
    if (m_checkLink) {
        m_checkLink->disconnect(this);
        QMetaObject::invokeMethod(
            this, [link = std::shared_ptr<MqttConnection>(m_checkLink.release())] { link->close(); },
            Qt::QueuedConnection);
    }
    m_result->setText(text);
    emit checked(text);
}

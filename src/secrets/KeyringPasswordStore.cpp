#include "secrets/KeyringPasswordStore.h"

#include "core/Texts.h"

#include <qt6keychain/keychain.h>

namespace {
// The user's message for a job that ended in an error other than a missing entry.
QString failure(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return Texts::PasswordKeyringDenied;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return Texts::PasswordKeyringMissing;
    default:
        return Texts::PasswordKeyringFailed.arg(job.errorString());
    }
}

// Starts a job whose end is handed to `finish` on context's thread. The job deletes itself once
// finished; when context is gone by then, the connection is gone with it and nobody is called.
template <typename Job, typename Finish>
void start(Job* job, const QString& account, QObject* context, Finish finish)
{
    job->setAutoDelete(true);
    job->setKey(account);
    QObject::connect(
        job, &QKeychain::Job::finished, context,
        [finish = std::move(finish)](QKeychain::Job* ended) { finish(*static_cast<Job*>(ended)); });
    job->start();
}
} // namespace

void KeyringPasswordStore::read(const QString& account, QObject* context, ReadDone done)
{
    start(new QKeychain::ReadPasswordJob(m_service), account, context,
          [done = std::move(done)](const QKeychain::ReadPasswordJob& job) {
              if (job.error() == QKeychain::NoError)
                  done({PasswordRead::Outcome::Found, job.textData(), {}});
              else if (job.error() == QKeychain::EntryNotFound)
                  done({PasswordRead::Outcome::NotStored, {}, {}});
              else
                  done({PasswordRead::Outcome::Failed, {}, failure(job)});
          });
}

void KeyringPasswordStore::write(const QString& account, const QString& password, QObject* context,
                                 ChangeDone done)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setTextData(password);
    start(job, account, context, [done = std::move(done)](const QKeychain::WritePasswordJob& ended) {
        if (ended.error() == QKeychain::NoError)
            done({true, {}});
        else
            done({false, failure(ended)});
    });
}

void KeyringPasswordStore::remove(const QString& account, QObject* context, ChangeDone done)
{
    start(new QKeychain::DeletePasswordJob(m_service), account, context,
          [done = std::move(done)](const QKeychain::DeletePasswordJob& job) {
              if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
                  done({true, {}});
              else
                  done({false, failure(job)});
          });
}

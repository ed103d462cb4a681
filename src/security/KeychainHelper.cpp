#include "security/KeychainHelper.h"

#include <qt6keychain/keychain.h>

#include <QtCore/QLoggingCategory>

#include <functional>

Q_LOGGING_CATEGORY(lcKeychain, "kx.security.keychain")

namespace {

// Jobs delete themselves once finished. The library runs them one at a time
// in the order they were started.
template <typename Job> Job* newJob(const QString& key)
{
    auto* job = new Job(QString::fromLatin1(KeychainHelper::kServiceName));
    job->setAutoDelete(true);
    // Never fall back to a plain file: a secret that cannot go to the
    // keychain is not stored at all.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeychainHelper::KeychainHelper(QObject* parent) : QObject(parent) {}

KeychainHelper::~KeychainHelper() = default;

// The helper is the context of the answer: a job that finishes after the
// helper is gone reports to nobody.
static void whenFinished(KeychainHelper* helper, QKeychain::Job* job, const char* what,
                         std::function<void()> onSuccess, std::function<void(QString)> onError)
{
    QObject::connect(job, &QKeychain::Job::finished, helper,
                     [job, what, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
                         if (job->error() == QKeychain::NoError) {
                             onSuccess();
                             return;
                         }
                         qCDebug(lcKeychain).noquote()
                             << what << job->key() << "failed:" << job->errorString();
                         onError(job->errorString());
                     });
    job->start();
}

void KeychainHelper::readKeyBinary(const QString& key)
{
    auto* job = newJob<QKeychain::ReadPasswordJob>(key);
    whenFinished(
        this, job, "read", [this, job, key] { emit keyRestoredBinary(key, job->binaryData()); },
        [this, job, key](const QString& text) {
            if (job->error() == QKeychain::EntryNotFound)
                emit keyMissing(key);
            emit error(tr("Read key failed: %1").arg(text));
        });
}

void KeychainHelper::writeKeyBinary(const QString& key, const QByteArray& value)
{
    auto* job = newJob<QKeychain::WritePasswordJob>(key);
    job->setBinaryData(value);
    whenFinished(
        this, job, "write", [this, key] { emit keyStored(key); },
        [this](const QString& text) { emit error(tr("Write key failed: %1").arg(text)); });
}

void KeychainHelper::deleteKey(const QString& key)
{
    auto* job = newJob<QKeychain::DeletePasswordJob>(key);
    whenFinished(
        this, job, "delete", [this, key] { emit keyDeleted(key); },
        [this](const QString& text) { emit error(tr("Delete key failed: %1").arg(text)); });
}

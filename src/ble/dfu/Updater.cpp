#include "Updater.h"

Updater::Updater(QObject* parent) : QObject(parent) {}

Updater::~Updater() = default;

void Updater::setFileName(const QString& fileName)
{
    Q_UNUSED(fileName)
}

void Updater::start()
{
    if (mState != FileLoaded)
        return;
    action();
}

void Updater::setState(State state)
{
    if (mState == state)
        return;
    mState = state;
    emit stateChanged(state);
}

void Updater::action() {}

void Updater::handleUpdateFinished(BleUpdaterError::Error error)
{
    mProgress = 100;
    emit progressChanged(mProgress);
    if (mError != error) {
        mError = error;
        emit errorChanged(error);
    }
    setState(Idle);
    emit updateFinished(error == BleUpdaterError::NoError);
}

void Updater::setService(KxService* service)
{
    mKxService = service;
}

void Updater::setService(DfuService* service)
{
    mDfuService = service;
}

void Updater::deviceDisconnected()
{
    mKxService = nullptr;
    mDfuService = nullptr;
}

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>

// Base of every failure of the log converter: one message, in UTF-8, that the
// user will see as it stands. `<<` replaces the message (it does not append),
// so a throw site reads `throw Kind() << tr("...")`.
class AnnotatedException : public std::exception
{
public:
    AnnotatedException() = default;
    AnnotatedException(const AnnotatedException& other) = default;
    AnnotatedException& operator=(const AnnotatedException& other) = default;
    ~AnnotatedException() override;

    const char* what() const noexcept override;
    virtual QString toString() const;

    AnnotatedException& operator<<(const QString& text);

protected:
    void setMessage(const QString& text);

private:
    QByteArray mMessage;
};

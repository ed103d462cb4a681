/*
 * Converts the text to bytes when it is set, so what() only returns a pointer into them, which
 * holds until the message is replaced.
 */
#include "tools/AnnotatedException.h"

AnnotatedException::~AnnotatedException() = default;

const char* AnnotatedException::what() const noexcept
{
    return mMessage.constData();
}

QString AnnotatedException::toString() const
{
    return QString::fromUtf8(mMessage);
}

AnnotatedException& AnnotatedException::operator<<(const QString& text)
{
    setMessage(text);
    return *this;
}

void AnnotatedException::setMessage(const QString& text)
{
    mMessage = text.toUtf8();
}

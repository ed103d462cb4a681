#pragma once

#include "tools/AnnotatedException.h"

// The converter's failures. Handlers catch the base and use only its message;
// the kinds only say at the throw site what went wrong.
namespace PRAVIKSQLiteQueueToXLSExceptions {

class PRAVIKSQLiteQueueToXLSException : public AnnotatedException
{
public:
    PRAVIKSQLiteQueueToXLSException& operator<<(const QString& text)
    {
        setMessage(text);
        return *this;
    }
};

class FileIOError : public PRAVIKSQLiteQueueToXLSException
{
};
class DeviceTypesException : public PRAVIKSQLiteQueueToXLSException
{
};
class ParseError : public PRAVIKSQLiteQueueToXLSException
{
};
class DataAttributesException : public PRAVIKSQLiteQueueToXLSException
{
};
class SqLiteException : public PRAVIKSQLiteQueueToXLSException
{
};

} // namespace PRAVIKSQLiteQueueToXLSExceptions

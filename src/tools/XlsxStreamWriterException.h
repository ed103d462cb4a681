#pragma once

#include "tools/AnnotatedException.h"

// A failure of the XLSX writer: the archive or a sheet's temporary file could
// not be created, written or closed.
class XlsxStreamWriterException : public AnnotatedException
{
public:
    XlsxStreamWriterException& operator<<(const QString& text)
    {
        setMessage(text);
        return *this;
    }
};

#include "transport/kxdirect/engine/MemBufferStream.h"

MemBufferStream::membuf::membuf(const char* begin, const char* end)
{
    // The get area only reads; the const_cast is the streambuf API's.
    char* first = const_cast<char*>(begin);
    setg(first, first, const_cast<char*>(end));
}

// The buffer is a member, constructed after the stream base: the base starts
// without one and takes it once it exists.
MemBufferStream::MemBufferStream(const char* first, const char* last)
    : std::istream(nullptr), mBuffer(first, last)
{
    rdbuf(&mBuffer);
}

MemBufferStream::~MemBufferStream() = default;

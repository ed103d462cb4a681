#pragma once

#include <istream>
#include <streambuf>

// An input stream over a byte block that stays the caller's: nothing is
// copied, so the block must outlive the stream. Reads once, front to back.
class MemBufferStream : public std::istream
{
public:
    class membuf : public std::streambuf
    {
    public:
        membuf(const char* begin, const char* end);
    };

    MemBufferStream(const char* first, const char* last);
    ~MemBufferStream() override;

private:
    membuf mBuffer;
};

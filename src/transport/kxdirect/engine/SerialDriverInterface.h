#pragma once

#include <cstdint>
#include <string>

namespace kxdirect {

class ZcmSerial;

// The byte pipe under one engine endpoint. The engine calls these from its
// worker thread and blocks until they return; an implementation hands
// every byte it receives to the endpoint given to openSerial.
class SerialDriverInterface
{
public:
    virtual bool openSerial(ZcmSerial& serial) = 0;
    virtual void closeSerial() = 0;
    virtual bool setBaudRate(std::uint32_t baud) = 0;
    // False when the link is not open or a write failed.
    virtual bool txData(const std::string& bytes) = 0;

protected:
    ~SerialDriverInterface() = default;
};

} // namespace kxdirect

#pragma once

#include <QtCore/QtGlobal>

#include <string>

// The outcome of reading a .xup file or of updating a device from one: a
// code of the table below (0 = success) and a detail text.
namespace Xup {

enum Code : quint16 {
    Successful = 0,
    GenericFailure = 50,
    InvalidUpdaterState = 51,
    NoProductId = 52,
    NoBaudRates = 53,
    NoFormatVersion = 54,
    NoMinUpdaterVersion = 55,
    NoFirmwareVersion = 56,
    NoInstanceBlob = 57,
    InvalidInstanceAttribute = 58,
    InstanceDefinedTwice = 60,
    NoInstanceVersion = 61,
    NotXml = 62,
    NoInstanceFirmware = 63,
    FormatNotSupported = 64,
    UpdaterTooOld = 65,
    WrongProduct = 66,
    NoCallbackHandler = 67,
    AckError = 68,
    UnexpectedAck = 69,
    InstanceUnreachable = 70,
    MinVersionCheckFailed = 71,
    BeginFailed = 72,
    InvalidDataAck = 73,
    InvalidDataSequence = 74,
    InvalidDataInstance = 75,
    InvalidFinalDataAck = 76,
    InvalidFwVersionAck = 77,
    InvalidUdfVersionAck = 78,
    InvalidMinVersionInstance = 79,
    InvalidFwVersionInstance = 80,
    InvalidUdfVersionInstance = 81,
    MinVersionVerifyFailed = 82,
    FwVersionVerifyFailed = 83,
    UdfVersionVerifyFailed = 84,
    MinVersionVerifyMismatch = 85,
    FwVersionVerifyMismatch = 86,
    StillInBootloader = 87,
    AckTimeout = 88,
    NoProduct = 89,
    CommPortError = 90,
    BaudRateFailed = 91,
    UpdateElsewhere = 92,
    InvalidAckInstance = 93,
    AckInvalidInstance = 94,
    AckErrorGeneric = 95,
    InvalidNetworkAddress = 96,
    NoActivity = 97,
};

struct Result
{
    quint16 code = Successful;
    std::string message;

    bool ok() const { return code == Successful; }
    // "ERROR (<code>): <short text> (<message>)"; "Successful" for success.
    std::string str() const;
};

// The short text of a code, or null for a code the table lacks.
const char* shortText(quint16 code);

// Detail texts: a register, product id or 16-bit acknowledgement value as
// "0x" and four upper-case digits; an acknowledgement code with two.
std::string hex16(quint16 number);
std::string hex8(quint8 number);
std::string to_string(unsigned number);

} // namespace Xup

#pragma once

#include "registers/support/Cbor.h"

class QDataStream;

// Writes CBOR values the one way the program sends them: definite lengths,
// the shortest head, map keys in Cbor's order, so that equal values give
// equal bytes.
class CborWriter
{
public:
    static void write(QDataStream& stream, const Cbor& item);
    // The head of an item: the shortest form of the argument.
    static void writeHead(QDataStream& stream, Cbor::MajorType majorType, quint64 argument);
};

#include "tests/kxbus/KxbusLineWiring.h"

#include "tests/sim/KxbusSimulator.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <iterator>

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

KxbusSimulator* lineSim = nullptr;
QStringList lineCalls;

// The C library's own definition, found past this program's.
template <typename Fn> Fn libc(const char* symbol)
{
    static_assert(sizeof(Fn) == sizeof(void*));
    void* address = dlsym(RTLD_NEXT, symbol);
    if (!address)
        qFatal("no %s in the C library", symbol);
    Fn fn;
    memcpy(&fn, &address, sizeof fn);
    return fn;
}

quint32 rateOf(speed_t speed)
{
    static const std::pair<speed_t, quint32> rates[] = {
        {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
        {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
        {B230400, 230400}, {B460800, 460800}, {B500000, 500000}, {B921600, 921600}};
    for (const auto& [code, rate] : rates) {
        if (code == speed)
            return rate;
    }
    return 0;
}

} // namespace

// The serial line sets a break through these two requests, its rate by
// tcsetattr, and lets go of its descriptor by close.
extern "C" int ioctl(int fd, unsigned long request, ...) __THROW
{
    using Fn = int (*)(int, unsigned long, void*);
    static const Fn real = libc<Fn>("ioctl");
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (request == TIOCSBRK || request == TIOCCBRK) {
        const bool set = request == TIOCSBRK;
        lineCalls.append(set ? QStringLiteral("break") : QStringLiteral("clear"));
        if (lineSim)
            lineSim->setLineBreak(set);
    }
    return real(fd, request, argument);
}

// Descriptors set up since they were opened: the first setting of a line is
// its opening, at the rate of the line at rest.
std::atomic<bool> lineSetUp[4096];

extern "C" int tcsetattr(int fd, int action, const struct termios* tio) __THROW
{
    using Fn = int (*)(int, int, const struct termios*);
    static const Fn real = libc<Fn>("tcsetattr");
    // Only the changes of a line already set up count, as the bus layers'
    // own port hook sees them.
    termios now = {};
    const bool known = fd >= 0 && fd < int(std::size(lineSetUp));
    if (known && lineSetUp[fd].exchange(true) && tcgetattr(fd, &now) == 0 &&
        cfgetospeed(&now) != cfgetospeed(tio)) {
        const quint32 rate = rateOf(cfgetospeed(tio));
        lineCalls.append(QString::number(rate));
        if (lineSim)
            lineSim->setBaud(rate);
    }
    return real(fd, action, tio);
}

extern "C" int close(int fd)
{
    using Fn = int (*)(int);
    static const Fn real = libc<Fn>("close");
    if (fd >= 0 && fd < int(std::size(lineSetUp)))
        lineSetUp[fd] = false;
    return real(fd);
}

namespace kxbusline {

void setSimulator(KxbusSimulator* sim)
{
    lineSim = sim;
}

const QStringList& calls()
{
    return lineCalls;
}

void clearCalls()
{
    lineCalls.clear();
}

} // namespace kxbusline

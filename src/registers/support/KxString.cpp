#include "registers/support/KxString.h"

#include <cstring>

extern "C" {

size_t kx_strcat(char* destination, size_t, const char* source)
{
    std::strcat(destination, source);
    return std::strlen(destination);
}

size_t kx_strcpy(char* destination, size_t, const char* source)
{
    std::strcpy(destination, source);
    return std::strlen(destination);
}

} // extern "C"

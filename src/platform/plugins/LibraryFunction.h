#pragma once

#include <QtCore/QString>

#include <functional>
#include <initializer_list>

// Functions of a library the program does not link but loads by name with
// their first use, so that a start that needs none of them does not map it.
namespace LibraryFunction {

// One function to bind: its name in the library and where it goes.
struct Binding
{
    template <typename F>
    Binding(const char* functionName, F& function)
        : name(functionName),
          set([&function](QFunctionPointer found) { function = reinterpret_cast<F>(found); })
    {
    }

    const char* name;
    std::function<void(QFunctionPointer)> set;
};

// Loads the library `file` (a name the dynamic linker finds, such as
// "libz.so.1"; it stays loaded) and binds every function of `functions`.
// False, with `error` set, when the library or any of them cannot be had.
bool bindAll(const char* file, std::initializer_list<Binding> functions, QString* error);

} // namespace LibraryFunction

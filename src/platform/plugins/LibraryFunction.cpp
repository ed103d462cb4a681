/*
 * Looks up each requested function in one library and stores its address through the binding,
 * stopping at the first that is missing.
 */
#include "platform/plugins/LibraryFunction.h"

#include <QtCore/QLibrary>

namespace LibraryFunction {

bool bindAll(const char* file, std::initializer_list<Binding> functions, QString* error)
{
    QLibrary library(QString::fromLatin1(file));
    for (const Binding& binding : functions) {
        const QFunctionPointer found = library.resolve(binding.name);
        if (!found) {
            *error = library.errorString();
            // Bindings handled before this one stay set.
            return false;
        }
        binding.set(found);
    }
    return true;
}

} // namespace LibraryFunction

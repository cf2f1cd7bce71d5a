#include "platform/LoadableModule.h"

#include <QFile>

#include <dlfcn.h>

namespace quillon {

void* loadModule(const QString& path, QString* error)
{
    // dlopen itself: a loader that tries other names would look in the hardware sub-folders
    // (haswell/, ...) of the program folder first and run what it found there.
    void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module && error) *error = QString::fromLocal8Bit(::dlerror());
    return module;
}

void* loadLinkedLibrary(const QString& name, QString* error)
{
    // By its soname, through the loader's own search (its cache, the run path).
    return loadModule(name, error);
}

void* moduleEntry(void* module, const char* name)
{
    return ::dlsym(module, name);
}

void unloadModule(void* module)
{
    ::dlclose(module);
}

} // namespace quillon
